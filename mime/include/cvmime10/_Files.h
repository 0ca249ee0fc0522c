#pragma once

#include "cvmime10/_File.h"

#include <QList>
#include <QString>

namespace cvmime10 {

// The attachments of a message in the order the parse found them, keyed by file name without
// regard to case.
class TW_EXPORT _Files : public virtual platform::com::Object {
public:
    virtual int Count() const = 0;

    // The file under IndexKey (any case). A missing key raises error 5; test with Contains first.
    virtual FilePtr Item(const QString& IndexKey) const = 0;

    // The files in collection order (a snapshot for range-for loops).
    virtual QList<FilePtr> NewEnum() const = 0;

    // Lower-cases Key in the caller's variable, then tells whether a file of that name exists.
    virtual bool Contains(QString& Key) const = 0;

    // Decodes every file that still waits, in collection order.
    virtual void DecodeAll() = 0;
};

using FilesPtr = std::shared_ptr<_Files>;

} // namespace cvmime10
