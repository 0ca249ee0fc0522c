// The component's entry point: platform::com::CreateObject("cvcomm121.<class>") loads
// libcvcomm121.so and calls this. Only the root object can be created; every other class of the
// library is reached through it.
#include "ZARivovi.h"

#include <strings.h>

extern "C" TW_EXPORT bool twCreateObject(const char* className, platform::com::ObjectPtr* out) {
    if (!className || !out) return false;
    // Class names compare without regard to letter case, as class names do everywhere else.
    if (strcasecmp(className, "ZARivovi") == 0) {
        *out = std::make_shared<cvcomm121::ZARivovi>();
        return true;
    }
    return false;
}
