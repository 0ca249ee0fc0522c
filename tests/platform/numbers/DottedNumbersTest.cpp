#include "platform/numbers/DottedNumbers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

enum class Read {
    Address,       // DottedAddress, leading zeros allowed
    StrictAddress, // DottedAddress, leading zeros refused
    Stamp,         // LeadingDotted with a version stamp's parts: six digits, up to 65535
    Fields,        // SplitDotted
};

struct Case {
    Read read;
    const char* text; // UTF-8
    const char* expected;
};

// What a reader makes of a text, written out: an address in hex, the parts read and the characters
// they took, the field count and the four fields; "none" for a text the reader refuses.
std::string Reading(Read read, const QString& text) {
    QString out;
    switch (read) {
    case Read::Address:
    case Read::StrictAddress: {
        const auto address =
            DottedAddress(text, read == Read::Address ? LeadingZeros::Allowed : LeadingZeros::Refused);
        out =
            address ? QStringLiteral("0x%1").arg(*address, 8, 16, QLatin1Char('0')) : QStringLiteral("none");
        break;
    }
    case Read::Stamp: {
        const DottedRule stamp{.digits = 6, .highest = 0xFFFF};
        const auto parts = LeadingDotted(text, stamp);
        out = parts ? QStringLiteral("%1.%2.%3.%4 (%5)")
                          .arg(parts->parts[0])
                          .arg(parts->parts[1])
                          .arg(parts->parts[2])
                          .arg(parts->parts[3])
                          .arg(parts->length)
                    : QStringLiteral("none");
        // Bytes read as the text does.
        const QByteArray bytes = text.toUtf8();
        const auto fromBytes = LeadingDotted(QByteArrayView(bytes), stamp);
        if (fromBytes.has_value() != parts.has_value() ||
            (parts && (fromBytes->parts != parts->parts || fromBytes->length != parts->length)))
            out += QStringLiteral(", bytes differ");
        break;
    }
    case Read::Fields: {
        const DottedFields split = SplitDotted(text);
        QStringList fields;
        for (QStringView field : split.fields)
            fields << field.toString();
        out = QStringLiteral("%1: %2").arg(split.count).arg(fields.join(QLatin1Char('|')));
        break;
    }
    }
    return out.toStdString();
}

// Every reader of dotted addresses and stamps in the tree reads with one of these.
TEST(DottedNumbers, ReadsTheFourPartsOfAnAddressOrStamp) {
    const Case cases[] = {
        // Four parts of one to three digits, 0 to 255, in host order.
        {Read::Address, "1.2.3.4", "0x01020304"},
        {Read::Address, "0.0.0.0", "0x00000000"},
        {Read::Address, "255.255.255.255", "0xffffffff"},
        {Read::Address, "192.168.0.10", "0xc0a8000a"},
        {Read::Address, "256.1.1.1", "none"},
        {Read::Address, "1.2.3.300", "none"},
        {Read::Address, "010.0.0.001", "0x0a000001"},
        {Read::Address, "0010.0.0.1", "none"},
        {Read::Address, "1.2.3.1000", "none"},
        // Exactly four parts with single dots, and nothing else: no blank, sign, bracket or other digit.
        {Read::Address, "", "none"},
        {Read::Address, "1.2.3", "none"},
        {Read::Address, "1.2.3.4.5", "none"},
        {Read::Address, "1.2.3.4.", "none"},
        {Read::Address, ".1.2.3.4", "none"},
        {Read::Address, "1..2.3", "none"},
        {Read::Address, "1.2..3.4", "none"},
        {Read::Address, " 1.2.3.4", "none"},
        {Read::Address, "1.2.3.4 ", "none"},
        {Read::Address, "1. 2.3.4", "none"},
        {Read::Address, "+1.2.3.4", "none"},
        {Read::Address, "1.2.3.-0", "none"},
        {Read::Address, "[1.2.3.4]", "none"},
        {Read::Address, "1.2.3.\u0664", "none"},
        {Read::Address, "1.2.3.99999999999999999999", "none"},
        // Without leading zeros: a part of two or three digits does not begin with 0.
        {Read::StrictAddress, "10.0.0.1", "0x0a000001"},
        {Read::StrictAddress, "255.255.255.0", "0xffffff00"},
        {Read::StrictAddress, "010.0.0.1", "none"},
        {Read::StrictAddress, "1.2.3.00", "none"},
        {Read::StrictAddress, "1.2.3.256", "none"},
        // A stamp: the parts its text begins with; what follows is the caller's.
        {Read::Stamp, "1.26.0.3", "1.26.0.3 (8)"},
        {Read::Stamp, "65535.0.0.1x", "65535.0.0.1 (11)"},
        {Read::Stamp, "000001.02.3.4", "1.2.3.4 (13)"},
        {Read::Stamp, "1.2.3.0000012", "1.2.3.1 (12)"},
        {Read::Stamp, "65536.0.0.1", "none"},
        {Read::Stamp, "0000001.2.3.4", "none"},
        {Read::Stamp, "1.2.3", "none"},
        {Read::Stamp, "1.2.3.", "none"},
        {Read::Stamp, "1.2.3.x", "none"},
        {Read::Stamp, "1.2.\u00e9.4", "none"},
        // Fields as they stand, for readers with a rule of their own per part.
        {Read::Fields, "", "1: |||"},
        {Read::Fields, "5", "1: 5|||"},
        {Read::Fields, "1.2", "2: 1|2||"},
        {Read::Fields, "1.2.3.4", "4: 1|2|3|4"},
        {Read::Fields, "1.2.3.4.", "5: 1|2|3|4"},
        {Read::Fields, "1.2.3.4.5.6", "6: 1|2|3|4"},
        {Read::Fields, "....", "5: |||"},
        {Read::Fields, " 1 .x..-3", "4:  1 |x||-3"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Reading(c.read, text), c.expected) << int(c.read) << ": \"" << c.text << '"';
    }
}

} // namespace
