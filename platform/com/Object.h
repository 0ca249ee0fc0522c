#pragma once

#include <QString>
#include <memory>

// Symbols that cross a component boundary (published interfaces, factories) keep default
// visibility; the components themselves build with hidden visibility.
#define TW_EXPORT __attribute__((visibility("default")))

namespace platform::com {

// Root of every object a component hands out. Objects are reference counted through
// std::shared_ptr; a published interface derives from Object (virtually, so a class may
// implement several interfaces).
class TW_EXPORT Object {
public:
    virtual ~Object();
};

using ObjectPtr = std::shared_ptr<Object>;

// The factory every component library exports under the name "twCreateObject".
// It creates the class named `className` (without the component prefix) and stores it in
// *out; it returns false, leaving *out empty, when the library has no creatable class of
// that name.
using ComponentFactory = bool (*)(const char* className, ObjectPtr* out);

} // namespace platform::com
