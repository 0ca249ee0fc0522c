// A component built without hidden visibility: the code page functions it calls are exported
// beside its factory.
#include "platform/codepage/CodePage.h"
#include "platform/com/Object.h"

extern "C" TW_EXPORT bool twCreateObject(const char* className, platform::com::ObjectPtr* out) {
    if (out) out->reset();
    return platform::codepage::fromAnsi(className).isEmpty();
}
