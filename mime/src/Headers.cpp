#include "Headers.h"

#include "HeaderBlock.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

namespace cvmime10 {

using platform::com::ComError;
namespace err = platform::com::err;
using platform::codepage::charOf;

namespace {

// A key in the bytes of the names, or a null array when it holds a character the code page
// lacks (no name holds one).
QByteArray keyBytes(const QString& key) {
    const QString lower = key.toLower();
    QByteArray bytes = platform::codepage::toAnsi(lower);
    for (qsizetype i = 0; i < lower.size(); ++i)
        if (charOf(static_cast<unsigned char>(bytes[i])) != lower[i].unicode()) return QByteArray();
    return bytes;
}

} // namespace

bool operator==(Headers::NameKey a, Headers::NameKey b) {
    if (a.bytes.size() != b.bytes.size()) return false;
    for (qsizetype i = 0; i < a.bytes.size(); ++i)
        if (Header::lowerByte(a.bytes[i]) != Header::lowerByte(b.bytes[i])) return false;
    return true;
}

size_t qHash(Headers::NameKey key, size_t seed) {
    size_t h = seed ^ size_t(key.bytes.size());
    for (const char c : key.bytes)
        h = h * 1099511628211u ^ static_cast<unsigned char>(Header::lowerByte(c));
    return h;
}

int Headers::Count() const {
    return int(items_.size());
}

qsizetype Headers::indexOf(const QString& key) const {
    const QByteArray bytes = keyBytes(key);
    if (bytes.isNull()) return -1;
    return index_.value(NameKey{bytes}, -1);
}

HeaderPtr Headers::Item(const QString& IndexKey) const {
    const qsizetype i = indexOf(IndexKey);
    if (i < 0)
        throw ComError(err::InvalidCall, QStringLiteral("There is no header named \"%1\".").arg(IndexKey),
                       QStringLiteral("Headers.Item"));
    return items_.at(i);
}

QList<HeaderPtr> Headers::NewEnum() const {
    QList<HeaderPtr> out;
    out.reserve(items_.size());
    for (const auto& h : items_)
        out.append(h);
    return out;
}

bool Headers::Contains(QString& Key) const {
    Key = Key.toLower();
    return indexOf(Key) >= 0;
}

const Header* Headers::find(const QString& key) const {
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : items_.at(i).get();
}

void Headers::Add(const QString& sName, const QString& sValue) {
    pAdd(std::make_shared<Header>(platform::codepage::toAnsi(sName.toLower()),
                                  platform::codepage::toAnsi(sValue)));
}

void Headers::pAdd(std::shared_ptr<Header> header) {
    const NameKey key{header->nameBytes()};
    if (index_.contains(key))
        throw ComError(err::KeyAlreadyAssociated, platform::com::RuntimeErrorText(err::KeyAlreadyAssociated),
                       QStringLiteral("Headers.Add"));
    index_.insert(key, items_.size());
    items_.append(std::move(header));
}

void Headers::Clear() {
    // Fields a client still holds stay valid; only our references go.
    items_ = {};
    index_ = {};
}

void Headers::Remove(const QString& key) {
    const qsizetype at = indexOf(key);
    if (at < 0)
        throw ComError(err::InvalidCall, QStringLiteral("There is no header named \"%1\".").arg(key),
                       QStringLiteral("Headers.Remove"));
    items_.removeAt(at);
    index_.clear();
    for (qsizetype i = 0; i < items_.size(); ++i)
        index_.insert(NameKey{items_.at(i)->nameBytes()}, i);
}

// Names are lower case, values stay as written. A name seen again, and a continuation line, join
// the entry's value with one blank. A line without ": " (an empty line at the start of a block
// too) names a field with an empty value: kept rather than refused, so nothing of the block is
// lost. Fields keep the block's bytes: a field costs its own size once.
void Headers::AddMultiple(QByteArrayView sHeaders) {
    const QByteArray own = sHeaders.toByteArray();
    AddMultiple(own, own);
}

void Headers::AddMultiple(const QByteArray& text, QByteArrayView sHeaders) {
    qsizetype current = -1;
    readHeaderBlock(
        sHeaders,
        [&](QByteArrayView name, QByteArrayView value) {
            current = index_.value(NameKey{name}, -1);
            if (current < 0) {
                current = items_.size();
                pAdd(std::make_shared<Header>(text, name, value));
            } else {
                items_.at(current)->appendToValue(value);
            }
        },
        [&](QByteArrayView rest) {
            if (current < 0) return false;
            if (!items_.at(current)->extendByFold(rest)) items_.at(current)->appendToValue(rest);
            return true;
        });
}

} // namespace cvmime10
