#pragma once

// The published interfaces of the MIME parser library. Create the root object with
//   platform::com::CreateObjectAs<cvmime10::_Message>("cvmime10.Message")
#include "cvmime10/DecodeMethod.h"
#include "cvmime10/TypeLibrary.h"
#include "cvmime10/_File.h"
#include "cvmime10/_Files.h"
#include "cvmime10/_Header.h"
#include "cvmime10/_Headers.h"
#include "cvmime10/_Message.h"
