#pragma once

#include "cvmime10/IFile.h"

#include <QList>
#include <QString>

namespace cvmime10 {

// The attachments of a message in the order the parse found them, keyed by file name without
// regard to the case of ASCII letters.
class TW_EXPORT IFiles : public virtual platform::com::Object {
public:
    // The number of files.
    virtual int Count() const = 0;
    // The file named IndexKey, looked up in key form as Contains makes it. A missing key raises
    // error 5; test with Contains first. The default member.
    virtual FilePtr Item(const QString& IndexKey) const = 0;
    // The files in collection order (a snapshot for range-for loops).
    virtual QList<FilePtr> NewEnum() const = 0;
    // True when a file is held under Key. Puts Key in key form in the caller's variable first:
    // ASCII letters in lower case, outside RFC 2047 encoded words.
    virtual bool Contains(QString& Key) const = 0;
    // Decodes every file that still waits, in collection order, so that no later read of
    // FileData has to.
    virtual void DecodeAll() = 0;
};

using FilesPtr = std::shared_ptr<IFiles>;

} // namespace cvmime10
