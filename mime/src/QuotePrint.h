#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace cvmime10 {

// Quoted-printable decoding in one left-to-right pass: "=" and two hexadecimal digits (either
// case) give that byte; "=" with optional blanks or TABs and a line break (CR LF, or LF alone)
// is a soft line break and disappears; anything else stays as it is. Decoded bytes are never looked at again,
// so "=3D41" gives "=41", and an encoded blank before a line break stays.
class QuotePrint {
public:
    QByteArray Decode(QByteArrayView sQP) const;

    // The value of a hexadecimal digit in either case, or -1 (percent escapes use it too).
    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
};

} // namespace cvmime10
