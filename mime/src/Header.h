#pragma once

#include "cvmime10/IHeader.h"

#include <QByteArray>
#include <QByteArrayView>

namespace cvmime10 {

// A field keeps the message's bytes and reads them through the ANSI code page when asked. A field
// parsed out of a message points into a share of the message text, its folded lines included, so
// even a huge field costs nothing beyond the text until a client reads it.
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
    QByteArray valueBytes() const;

    // Library-internal settable forms.
    void setName(const QString& name);
    void setValue(const QString& value);

    // The parse joins repeats and folded lines onto the value it already holds.
    void appendToValue(QByteArrayView more);
    // Takes in a folded line (its text after the leading blank) that follows the value in the
    // text, by letting the value span it; the value is unfolded when read. False, changing
    // nothing, when the value does not point into the text or the line does not follow it there.
    bool extendByFold(QByteArrayView rest);

    // The byte of a byte's character in lower case, or the byte itself when the code page has no
    // such character: QString's lowering, byte by byte.
    static char lowerByte(char byte);

private:
    QByteArray text_; // keeps the text alive that name_ and value_ may point into
    QByteArray name_;
    QByteArray value_;
    bool inText_ = false; // value_ points into text_
    bool folded_ = false; // value_ spans line breaks, each with the blank after it read as one blank
};

} // namespace cvmime10
