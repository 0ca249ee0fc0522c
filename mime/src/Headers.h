#pragma once

#include "Header.h"
#include "_Headers.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>

namespace cvmime10 {

// The header fields of a message or a body part. Keys compare without regard to case; the order
// is the order of adding.
class Headers : public _Headers {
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

    QList<std::shared_ptr<Header>> m_items;
    QHash<QString, qsizetype> m_index; // lower-case key -> position in m_items
};

} // namespace cvmime10
