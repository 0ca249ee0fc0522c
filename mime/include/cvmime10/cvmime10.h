#pragma once

// The published interfaces of the MIME parser library. Create the root object with
//   platform::com::CreateObjectAs<cvmime10::IMessage>("cvmime10.Message")
#include "cvmime10/DecodeMethod.h"
#include "cvmime10/IFile.h"
#include "cvmime10/IFiles.h"
#include "cvmime10/IHeader.h"
#include "cvmime10/IHeaders.h"
#include "cvmime10/IMessage.h"
#include "cvmime10/TypeLibrary.h"
