#pragma once

#include "File.h"
#include "_Files.h"

#include <QHash>
#include <QList>

namespace cvmime10 {

// The attachments of a message in the order found, keyed by file name without regard to case.
// A file added with an empty key is counted and enumerated but cannot be looked up.
class Files : public _Files {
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

private:
    void reindex();

    QList<std::shared_ptr<File>> m_items;
    QList<QString> m_keys;             // lower-case key per item, empty for none
    QHash<QString, qsizetype> m_index; // lower-case key -> position
};

} // namespace cvmime10
