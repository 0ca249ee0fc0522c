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
    void AddMultiple(QByteArrayView sHeaders);
    void Clear();
    void Remove(const QString& key);

    // The field under a key, or null; for the parse, which asks often and must not raise.
    const Header* find(const QString& key) const;

private:
    void pAdd(const QString& Name, const QString& Value);

    QList<std::shared_ptr<Header>> items_;
    QHash<QString, qsizetype> index_; // lower-case key -> position in items_
};

} // namespace cvmime10
