#pragma once

#include "platform/com/Object.h"

// A published interface of the test component.
class TW_EXPORT ITestGreeter : public virtual platform::com::Object {
public:
    virtual int Answer() const = 0;
};
