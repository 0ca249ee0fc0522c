// The component entry point of libcvmime10.so: clients create "cvmime10.Message" through
// platform::com::CreateObject; the other classes are handed out by a Message.
#include "Message.h"

#include <cstring>

extern "C" TW_EXPORT bool twCreateObject(const char* className, platform::com::ObjectPtr* out) {
    if (!className || !out || std::strcmp(className, "Message") != 0) return false;
    *out = std::make_shared<cvmime10::Message>();
    return true;
}
