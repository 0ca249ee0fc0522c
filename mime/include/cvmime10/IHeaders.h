#pragma once

#include "cvmime10/IHeader.h"

#include <QList>

namespace cvmime10 {

// The header fields of a message, in the order each name first occurred, keyed by name
// without regard to case.
class TW_EXPORT IHeaders : public virtual platform::com::Object {
public:
    // The number of fields, a name that repeats counted once.
    virtual int Count() const = 0;
    // The field named IndexKey, compared without regard to case. A missing key raises error 5;
    // test with Contains first. The default member.
    virtual HeaderPtr Item(const QString& IndexKey) const = 0;
    // The fields in collection order (a snapshot for range-for loops).
    virtual QList<HeaderPtr> NewEnum() const = 0;
    // True when a field named Key is held. Lower-cases Key in the caller's variable first.
    virtual bool Contains(QString& Key) const = 0;
};

using HeadersPtr = std::shared_ptr<IHeaders>;

} // namespace cvmime10
