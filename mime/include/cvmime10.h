#pragma once

// The published interfaces of the MIME parser library. Create the root object with
//   platform::com::CreateObjectAs<cvmime10::_Message>("cvmime10.Message")
#include "DecodeMethod.h"
#include "TypeLibrary.h"
#include "_File.h"
#include "_Files.h"
#include "_Header.h"
#include "_Headers.h"
#include "_Message.h"
