#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace cvmime10 {

// Base64 of RFC 2045 on bytes. Decoding skips line breaks (CR, LF) and blanks (space, TAB)
// wherever they stand; any other character outside the alphabet, "=" inside the text included,
// decodes as 0. A text that is then empty or not a multiple of four long cannot be decoded.
class Base64 {
public:
    static constexpr char ErrDecode[] = "_ERRDECODE";

    // The decoded bytes, or "_ERRDECODE" when the text cannot be decoded.
    QByteArray Decode(QByteArrayView sBase64) const;
    // The decoded bytes with *ok true, or an empty array with *ok false.
    QByteArray Decode(QByteArrayView sBase64, bool* ok) const;
    QByteArray Encode(QByteArrayView sData) const; // one line; the empty text gives the empty text

    // Library-internal: whether decoding may use the processor's wide instructions where it has
    // them (on by default). Tests switch them off to hold the plain path to the same rules.
    static void SetWideSteps(bool on);
};

} // namespace cvmime10
