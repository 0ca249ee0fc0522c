#pragma once

#include "cvmime10/_Header.h"

#include <QList>

namespace cvmime10 {

// The header fields of a message, in the order each name first occurred, keyed by name
// without regard to case.
class TW_EXPORT _Headers : public virtual platform::com::Object {
public:
    virtual int Count() const = 0;

    // The field under IndexKey (any case). A missing key raises error 5; test with Contains first.
    virtual HeaderPtr Item(const QString& IndexKey) const = 0;

    // The fields in collection order (a snapshot for range-for loops).
    virtual QList<HeaderPtr> NewEnum() const = 0;

    // Lower-cases Key in the caller's variable, then tells whether a field of that name exists.
    virtual bool Contains(QString& Key) const = 0;
};

using HeadersPtr = std::shared_ptr<_Headers>;

} // namespace cvmime10
