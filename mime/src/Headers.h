#pragma once

#include "Header.h"
#include "cvmime10/IHeaders.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>

namespace cvmime10 {

// The header fields of a message or a body part. Keys compare without regard to case; the order
// is the order of adding.
class Headers : public IHeaders {
public:
    int Count() const override;
    HeaderPtr Item(const QString& IndexKey) const override;
    QList<HeaderPtr> NewEnum() const override;
    bool Contains(QString& Key) const override;

    // Library-internal.
    void Add(const QString& sName, const QString& sValue);
    // Reads a header block of its own (copied once; the fields point into the copy).
    void AddMultiple(QByteArrayView sHeaders);
    // Reads a header block that lies in text, whose fields keep a share of text and copy nothing.
    void AddMultiple(const QByteArray& text, QByteArrayView sHeaders);
    void Clear();
    void Remove(const QString& key);

    // The field under a key, or null; for the parse, which asks often and must not raise.
    const Header* find(const QString& key) const;

    // A name as bytes, hashed and compared in lower case, so that no lowered copy of a (possibly
    // huge) name is made to key it.
    struct NameKey {
        QByteArrayView bytes;
        friend bool operator==(NameKey a, NameKey b);
        friend size_t qHash(NameKey key, size_t seed);
    };

private:
    // The position of the field under a key, or -1.
    qsizetype indexOf(const QString& key) const;
    void pAdd(std::shared_ptr<Header> header);

    QList<std::shared_ptr<Header>> items_;
    QHash<NameKey, qsizetype> index_; // name (the field's own bytes) -> position in items_
};

} // namespace cvmime10
