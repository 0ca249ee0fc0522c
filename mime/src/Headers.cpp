#include "Headers.h"

#include "HeaderBlock.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

namespace cvmime10 {

using platform::com::ComError;
namespace err = platform::com::err;

int Headers::Count() const {
    return int(items_.size());
}

HeaderPtr Headers::Item(const QString& IndexKey) const {
    const auto it = index_.constFind(IndexKey.toLower());
    if (it == index_.cend())
        throw ComError(err::InvalidCall, QStringLiteral("There is no header named \"%1\".").arg(IndexKey),
                       QStringLiteral("Headers.Item"));
    return items_.at(*it);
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
    return index_.contains(Key);
}

const Header* Headers::find(const QString& key) const {
    const auto it = index_.constFind(key.toLower());
    return it == index_.cend() ? nullptr : items_.at(*it).get();
}

void Headers::Add(const QString& sName, const QString& sValue) {
    pAdd(sName, sValue);
}

void Headers::pAdd(const QString& Name, const QString& Value) {
    const QString key = Name.toLower();
    if (index_.contains(key))
        throw ComError(err::KeyAlreadyAssociated, platform::com::RuntimeErrorText(err::KeyAlreadyAssociated),
                       QStringLiteral("Headers.Add"));
    index_.insert(key, items_.size());
    items_.append(std::make_shared<Header>(Name, Value));
}

void Headers::Clear() {
    // Fields a client still holds stay valid; only our references go.
    items_ = {};
    index_ = {};
}

void Headers::Remove(const QString& key) {
    const auto it = index_.constFind(key.toLower());
    if (it == index_.cend())
        throw ComError(err::InvalidCall, QStringLiteral("There is no header named \"%1\".").arg(key),
                       QStringLiteral("Headers.Remove"));
    items_.removeAt(*it);
    index_.clear();
    for (qsizetype i = 0; i < items_.size(); ++i)
        index_.insert(items_.at(i)->Name().toLower(), i);
}

// Names are lower case, values stay as written. A name seen again, and a continuation line, join
// the entry's value with one blank. A line without ": " (an empty line at the start of a block
// too) names a field with an empty value: kept rather than refused, so nothing of the block is
// lost.
void Headers::AddMultiple(QByteArrayView sHeaders) {
    QString current;
    readHeaderBlock(
        sHeaders,
        [&](QByteArrayView name, QByteArrayView value) {
            current = platform::codepage::fromAnsi(name);
            const QString text = platform::codepage::fromAnsi(value);
            if (!Contains(current)) // lower-cases current
                pAdd(current, text);
            else
                items_.at(index_.value(current))->appendToValue(text);
        },
        [&](QByteArrayView rest) {
            const auto it = index_.constFind(current);
            if (it == index_.cend()) return false;
            items_.at(*it)->appendToValue(platform::codepage::fromAnsi(rest));
            return true;
        });
}

} // namespace cvmime10
