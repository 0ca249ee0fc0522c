#include "Headers.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

#include <cstring>

namespace cvmime10 {

using platform::com::ComError;
namespace err = platform::com::err;

int Headers::Count() const {
    return int(m_items.size());
}

HeaderPtr Headers::Item(const QString& IndexKey) const {
    const auto it = m_index.constFind(IndexKey.toLower());
    if (it == m_index.cend())
        throw ComError(err::InvalidCall, QStringLiteral("There is no header named \"%1\".").arg(IndexKey),
                       QStringLiteral("Headers.Item"));
    return m_items.at(*it);
}

QList<HeaderPtr> Headers::NewEnum() const {
    QList<HeaderPtr> out;
    out.reserve(m_items.size());
    for (const auto& h : m_items)
        out.append(h);
    return out;
}

bool Headers::Contains(QString& Key) const {
    Key = Key.toLower();
    return m_index.contains(Key);
}

const Header* Headers::find(const QString& key) const {
    const auto it = m_index.constFind(key.toLower());
    return it == m_index.cend() ? nullptr : m_items.at(*it).get();
}

void Headers::Add(const QString& sName, const QString& sValue) {
    pAdd(sName, sValue);
}

void Headers::pAdd(const QString& Name, const QString& Value) {
    const QString key = Name.toLower();
    if (m_index.contains(key))
        throw ComError(err::KeyAlreadyAssociated, platform::com::RuntimeErrorText(err::KeyAlreadyAssociated),
                       QStringLiteral("Headers.Add"));
    m_index.insert(key, m_items.size());
    m_items.append(std::make_shared<Header>(Name, Value));
}

void Headers::Clear() {
    // Fields a client still holds stay valid; only our references go.
    m_items = {};
    m_index = {};
}

void Headers::Remove(const QString& key) {
    const auto it = m_index.constFind(key.toLower());
    if (it == m_index.cend())
        throw ComError(err::InvalidCall, QStringLiteral("There is no header named \"%1\".").arg(key),
                       QStringLiteral("Headers.Remove"));
    m_items.removeAt(*it);
    m_index.clear();
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_index.insert(m_items.at(i)->Name().toLower(), i);
}

// Lines are separated by CR LF exactly; a lone CR or LF is part of a line. Names are lower case,
// values stay as written. A name seen again, and a continuation line, join the entry's value
// with one blank.
void Headers::AddMultiple(QByteArrayView sHeaders) {
    if (sHeaders.endsWith("\r\n")) sHeaders.chop(2);
    if (sHeaders.isEmpty()) return;

    QString current;
    qsizetype pos = 0;
    const qsizetype n = sHeaders.size();
    while (pos <= n) {
        qsizetype end = sHeaders.indexOf("\r\n", pos);
        if (end < 0) end = n;
        const QByteArrayView line = sHeaders.sliced(pos, end - pos);
        pos = end + 2;

        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            const auto it = m_index.constFind(current);
            if (it == m_index.cend())
                throw ComError(err::InvalidCall,
                               QStringLiteral("A folded header line has no header line before it."),
                               QStringLiteral("Headers.AddMultiple"));
            m_items.at(*it)->appendToValue(platform::codepage::fromAnsi(line.sliced(1)));
            continue;
        }

        QString name;
        QString value;
        const qsizetype colon = line.indexOf(": ");
        if (colon >= 0) {
            name = platform::codepage::fromAnsi(line.first(colon));
            value = platform::codepage::fromAnsi(line.sliced(colon + 2));
        } else {
            // No ": " (an empty line at the start of a block too): the whole line names a field
            // with an empty value. Kept rather than refused so that nothing of the block is lost.
            name = platform::codepage::fromAnsi(line);
        }
        if (!Contains(name)) {
            pAdd(name, value);
        } else {
            m_items.at(m_index.value(name))->appendToValue(value);
        }
        current = name;
    }
}

} // namespace cvmime10
