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

} // namespace

Header::Header(const QByteArray& text, QByteArrayView name, QByteArrayView value)
    : text_(text), name_(inside(name)), value_(inside(value)) {}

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
    return platform::codepage::fromAnsi(value_);
}

void Header::setName(const QString& name) {
    name_ = platform::codepage::toAnsi(name);
}

void Header::setValue(const QString& value) {
    value_ = platform::codepage::toAnsi(value);
}

void Header::appendToValue(QByteArrayView more) {
    // Plain appends let the value grow geometrically: a header of many folded or repeated lines
    // costs linear time, where reserving the exact size for each join would reallocate every time.
    // The first one copies a value that points into the text.
    value_ += ' ';
    value_ += more;
}

} // namespace cvmime10
