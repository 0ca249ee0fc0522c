#pragma once

#include "File.h"
#include "cvmime10/IFiles.h"

#include <QHash>
#include <QList>

namespace cvmime10 {

// The attachments of a message in the order found, keyed by file name without regard to case.
// A file added with an empty key is counted and enumerated but cannot be looked up.
//
// Keys fold ASCII letters only: a name's other bytes (UTF-8 sequences read one character per
// byte) and its RFC 2047 encoded words, whose Base64 is case-sensitive, stay as written, so the
// name can still be decoded.
class Files : public IFiles {
public:
    int Count() const override;
    FilePtr Item(const QString& IndexKey) const override;
    QList<FilePtr> NewEnum() const override;
    bool Contains(QString& Key) const override;
    void DecodeAll() override;

    // Library-internal.
    void Add(const std::shared_ptr<File>& oFile, const QString& sKey);
    void Clear();
    void Remove(const QString& key);

    // The key form of a name: ASCII letters lower-cased outside encoded words.
    static QString KeyForm(const QString& name);

private:
    QList<std::shared_ptr<File>> items_;
    QHash<QString, qsizetype> index_; // key form -> position
};

} // namespace cvmime10
