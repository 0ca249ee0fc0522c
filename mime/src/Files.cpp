#include "Files.h"

#include "platform/com/ComError.h"

namespace cvmime10 {

using platform::com::ComError;
namespace err = platform::com::err;

int Files::Count() const {
    return int(m_items.size());
}

FilePtr Files::Item(const QString& IndexKey) const {
    const auto it = m_index.constFind(IndexKey.toLower());
    if (IndexKey.isEmpty() || it == m_index.cend())
        throw ComError(err::InvalidCall, QStringLiteral("There is no file named \"%1\".").arg(IndexKey),
                       QStringLiteral("Files.Item"));
    return m_items.at(*it);
}

QList<FilePtr> Files::NewEnum() const {
    QList<FilePtr> out;
    out.reserve(m_items.size());
    for (const auto& f : m_items)
        out.append(f);
    return out;
}

bool Files::Contains(QString& Key) const {
    Key = Key.toLower();
    return !Key.isEmpty() && m_index.contains(Key);
}

void Files::DecodeAll() {
    for (const auto& f : m_items)
        if (!f->Decoded()) f->Decode64();
}

void Files::Add(const std::shared_ptr<File>& oFile, const QString& sKey) {
    const QString key = sKey.toLower();
    if (!key.isEmpty()) {
        if (m_index.contains(key))
            throw ComError(err::KeyAlreadyAssociated,
                           platform::com::RuntimeErrorText(err::KeyAlreadyAssociated),
                           QStringLiteral("Files.Add"));
        m_index.insert(key, m_items.size());
    }
    m_items.append(oFile);
    m_keys.append(key);
}

void Files::Clear() {
    m_items = {};
    m_keys = {};
    m_index = {};
}

void Files::Remove(const QString& key) {
    const QString k = key.toLower();
    const auto it = m_index.constFind(k);
    if (k.isEmpty() || it == m_index.cend())
        throw ComError(err::InvalidCall, QStringLiteral("There is no file named \"%1\".").arg(key),
                       QStringLiteral("Files.Remove"));
    m_items.removeAt(*it);
    m_keys.removeAt(*it);
    reindex();
}

void Files::reindex() {
    m_index.clear();
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (!m_keys.at(i).isEmpty()) m_index.insert(m_keys.at(i), i);
}

} // namespace cvmime10
