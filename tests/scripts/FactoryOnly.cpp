// A component that exports its factory and nothing else.
#include "platform/com/Object.h"

extern "C" TW_EXPORT bool twCreateObject(const char*, platform::com::ObjectPtr* out) {
    if (out) out->reset();
    return false;
}
