#include "Header.h"

#include "platform/codepage/CodePage.h"

#include <array>

namespace cvmime10 {

using platform::codepage::byteOf;
using platform::codepage::charOf;

namespace {

const std::array<char, 256>& lowerTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char16_t lower = QChar(charOf(static_cast<unsigned char>(b))).toLower().unicode();
            const char lb = byteOf(lower);
            t[size_t(b)] = charOf(static_cast<unsigned char>(lb)) == lower ? lb : char(b);
        }
        return t;
    }();
    return table;
}

// Bytes that point into text, which the caller keeps alive.
QByteArray inside(QByteArrayView view) {
    return view.isEmpty() ? QByteArray("") : QByteArray::fromRawData(view.data(), view.size());
}

// A folded value as it reads: each line break with the blank after it becomes one blank.
template <class Out, class Put> Out unfolded(QByteArrayView v, Put put) {
    Out out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == '\r' && i + 2 < v.size() && v[i + 1] == '\n' && (v[i + 2] == ' ' || v[i + 2] == '\t')) {
            put(out, ' ');
            i += 2;
        } else {
            put(out, v[i]);
        }
    }
    return out;
}

} // namespace

Header::Header(const QByteArray& text, QByteArrayView name, QByteArrayView value)
    : text_(text), name_(inside(name)), value_(inside(value)), inText_(!value.isEmpty()) {}

char Header::lowerByte(char byte) {
    return lowerTable()[static_cast<unsigned char>(byte)];
}

QString Header::Name() const {
    QString out(name_.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : name_)
        *to++ = QChar(charOf(static_cast<unsigned char>(lowerByte(c))));
    return out;
}

QString Header::Value() const {
    if (!folded_) return platform::codepage::fromAnsi(value_);
    // Straight to text: a huge folded value is not unfolded into bytes first.
    return unfolded<QString>(
        value_, [](QString& out, char c) { out += QChar(charOf(static_cast<unsigned char>(c))); });
}

QByteArray Header::valueBytes() const {
    if (!folded_) return value_;
    return unfolded<QByteArray>(value_, [](QByteArray& out, char c) { out += c; });
}

bool Header::extendByFold(QByteArrayView rest) {
    if (!inText_) return false;
    const char* const end = value_.constData() + value_.size();
    if (rest.data() != end + 3 || end[0] != '\r' || end[1] != '\n') return false;
    value_ = QByteArray::fromRawData(value_.constData(), rest.data() + rest.size() - value_.constData());
    folded_ = true;
    return true;
}

void Header::setName(const QString& name) {
    name_ = platform::codepage::toAnsi(name);
}

void Header::setValue(const QString& value) {
    value_ = platform::codepage::toAnsi(value);
    inText_ = folded_ = false;
}

void Header::appendToValue(QByteArrayView more) {
    // Plain appends let the value grow geometrically: a header of many folded or repeated lines
    // costs linear time, where reserving the exact size for each join would reallocate every time.
    // The first one copies a value that points into the text.
    if (folded_) value_ = valueBytes();
    inText_ = folded_ = false;
    value_ += ' ';
    value_ += more;
}

} // namespace cvmime10
