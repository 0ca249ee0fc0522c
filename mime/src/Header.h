#pragma once

#include "cvmime10/IHeader.h"

#include <QByteArray>
#include <QByteArrayView>

namespace cvmime10 {

// A field keeps the message's bytes and reads them through the ANSI code page when asked. A field
// parsed out of a message points into a share of the message text, so even a huge field costs
// nothing beyond the text until a client reads it.
class Header : public IHeader {
public:
    Header() = default;
    // A field of texts of its own.
    Header(QByteArray name, QByteArray value) : name_(std::move(name)), value_(std::move(value)) {}
    // A field whose name and value lie in text: it keeps a share of text and copies neither.
    Header(const QByteArray& text, QByteArrayView name, QByteArrayView value);

    QString Name() const override;
    QString Value() const override;

    // The name as written and the value, as bytes, as the parse reads them.
    const QByteArray& nameBytes() const { return name_; }
    const QByteArray& valueBytes() const { return value_; }

    // Library-internal settable forms.
    void setName(const QString& name);
    void setValue(const QString& value);

    // The parse joins repeats and folded lines onto the value it already holds.
    void appendToValue(QByteArrayView more);

    // The byte of a byte's character in lower case, or the byte itself when the code page has no
    // such character: QString's lowering, byte by byte.
    static char lowerByte(char byte);

private:
    QByteArray text_; // keeps the text alive that name_ and value_ may point into
    QByteArray name_;
    QByteArray value_;
};

} // namespace cvmime10
