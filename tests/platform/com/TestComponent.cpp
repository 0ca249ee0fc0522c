/*
 * Creates the objects of a test library by class name: letter case counts, Thrower raises an
 * exception, and an unknown name returns false.
 */
#include "TestComponent.h"

#include <cstring>

namespace {
class Greeter : public ITestGreeter {
public:
    int Answer() const override { return 42; }
};
} // namespace

extern "C" TW_EXPORT bool twCreateObject(const char* className, platform::com::ObjectPtr* out) {
    if (std::strcmp(className, "Greeter") == 0) {
        *out = std::make_shared<Greeter>();
        return true;
    }
    if (std::strcmp(className, "Thrower") == 0) throw std::runtime_error("component failed to start");
    return false;
}
