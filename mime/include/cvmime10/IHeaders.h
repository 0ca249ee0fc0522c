#pragma once

#include "cvmime10/IHeader.h"

#include <QList>

namespace cvmime10 {

// The header fields of a message, in the order each name first occurred, keyed by name
// without regard to case.
class TW_EXPORT IHeaders : public virtual platform::com::Object {
public:
    // Returns the number of objects in a collection.
    virtual int Count() const = 0;
    // Returns a specific item of a Collection object by key.
    // A missing key raises error 5; test with Contains first. The default member.
    virtual HeaderPtr Item(const QString& IndexKey) const = 0;
    // The fields in collection order (a snapshot for range-for loops).
    virtual QList<HeaderPtr> NewEnum() const = 0;
    // Returns a True/False value representing if an object exists in the collection based on a key.
    // Lower-cases Key in the caller's variable first.
    virtual bool Contains(QString& Key) const = 0;
};

using HeadersPtr = std::shared_ptr<IHeaders>;

} // namespace cvmime10
