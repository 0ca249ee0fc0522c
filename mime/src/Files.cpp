/*
 * Keeps files in a list in the order of adding, with a hash from folded name to list position.
 * Adding, lookup and removal all pass names through KeyForm, so they agree on what counts as the
 * same name. The stored positions must match the list, so every change to one is mirrored in the
 * other.
 */
#include "Files.h"

#include "platform/com/ComError.h"

#include <algorithm>

namespace cvmime10 {

using platform::com::ComError;
namespace err = platform::com::err;

namespace {

// RFC 2047 caps an encoded word at 75 characters, which also keeps the search for one short.
constexpr qsizetype kLongestEncodedWord = 75;

// Length of the encoded word ("=?" charset "?" B or Q "?" text "?=", no blanks) at s[i], or 0.
qsizetype encodedWordAt(QStringView s, qsizetype i) {
    if (!s.sliced(i).startsWith(u"=?")) return 0;
    const QStringView w = s.sliced(i, std::min(kLongestEncodedWord, s.size() - i));
    const qsizetype q1 = w.indexOf(u'?', 2);
    // A q1 of 2 or less covers both a missing "?" (-1) and an empty charset (2). In
    // "=?utf-8?B?QUJD?=" q1 is 7, the closing "?=" is found at 14 and the result is 16.
    if (q1 <= 2 || q1 + 2 >= w.size() || w[q1 + 2] != u'?' || !QStringView(u"BbQq").contains(w[q1 + 1]))
        return 0;
    const qsizetype close = w.indexOf(u"?=", q1 + 3);
    if (close < 0) return 0;
    for (qsizetype k = 0; k < close; ++k)
        if (w[k] == u' ' || w[k] == u'\t') return 0;
    return close + 2;
}

} // namespace

QString Files::KeyForm(const QString& name) {
    QString key = name;
    for (qsizetype i = 0; i < key.size();) {
        // Jumps over a whole encoded word, so "A=?utf-8?B?QUJD?=.TXT" becomes
        // "a=?utf-8?B?QUJD?=.txt".
        if (const qsizetype word = encodedWordAt(key, i)) {
            i += word;
            continue;
        }
        const char16_t c = key[i].unicode();
        if (c >= u'A' && c <= u'Z') key[i] = QChar(c + (u'a' - u'A'));
        ++i;
    }
    return key;
}

int Files::Count() const {
    return int(items_.size());
}

FilePtr Files::Item(const QString& IndexKey) const {
    const auto it = index_.constFind(KeyForm(IndexKey));
    if (IndexKey.isEmpty() || it == index_.cend())
        throw ComError(err::InvalidCall, QStringLiteral("There is no file named \"%1\".").arg(IndexKey),
                       QStringLiteral("Files.Item"));
    return items_.at(*it);
}

QList<FilePtr> Files::NewEnum() const {
    QList<FilePtr> out;
    out.reserve(items_.size());
    for (const auto& f : items_)
        out.append(f);
    return out;
}

bool Files::Contains(QString& Key) const {
    // The caller's string is overwritten with the key form, whether or not a file is found.
    Key = KeyForm(Key);
    return !Key.isEmpty() && index_.contains(Key);
}

void Files::DecodeAll() {
    for (const auto& f : items_)
        if (!f->Decoded()) f->Decode64();
}

void Files::Add(const std::shared_ptr<File>& oFile, const QString& sKey) {
    const QString key = KeyForm(sKey);
    if (!key.isEmpty()) {
        // Checked before either container changes, so a refused duplicate leaves the collection as
        // it was.
        if (index_.contains(key))
            throw ComError(err::KeyAlreadyAssociated,
                           platform::com::RuntimeErrorText(err::KeyAlreadyAssociated),
                           QStringLiteral("Files.Add"));
        // The size before the append is the position the new file is about to take.
        index_.insert(key, items_.size());
    }
    items_.append(oFile);
}

void Files::Clear() {
    items_ = {};
    index_ = {};
}

void Files::Remove(const QString& key) {
    const QString k = KeyForm(key);
    const auto it = index_.constFind(k);
    if (k.isEmpty() || it == index_.cend())
        throw ComError(err::InvalidCall, QStringLiteral("There is no file named \"%1\".").arg(key),
                       QStringLiteral("Files.Remove"));
    // Copied out because the erase below invalidates the iterator, while the loop still needs the
    // position.
    const qsizetype removed = *it;
    items_.removeAt(removed);
    index_.erase(it);
    // The files after it move up by one.
    for (auto& position : index_)
        if (position > removed) --position;
}

} // namespace cvmime10
