#include "QuotePrint.h"
#include "MimeTestUtil.h"

using cvmime10::QuotePrint;

TEST(QuotePrint, DecodesInOnePass) {
    struct Case {
        QByteArray encoded;
        QByteArray decoded;
    } cases[] = {
        {"=3D", "="},
        {"=3d", "="}, // lower-case digits decode too
        {"caf=E9 =c3=a9", "caf\xE9 \xC3\xA9"},
        {"=3D41", "=41"}, // a decoded "=" is not decoded again
        {"soft=\r\nbreak", "softbreak"},
        {"soft= \t\r\nbreak", "softbreak"},     // blanks between "=" and the line break
        {"blank=20\r\nnext", "blank \r\nnext"}, // an encoded blank before a line break stays
        {"end=", "end="},
        {"=4", "=4"},
        {"=G1 and =1G", "=G1 and =1G"},
        {"=\r", "=\r"},
        {"lone=\nLF", "loneLF"}, // a soft break before LF alone
        {"lone= \t\nLF", "loneLF"},
        {"hard\nbreak", "hard\nbreak"},
        {"=\n", ""},
        {"= x", "= x"},
        {"==41", "=A"},
        {"", ""},
        {"plain text", "plain text"},
    };
    const QuotePrint qp;
    for (const auto& c : cases)
        EXPECT_EQ(qp.Decode(c.encoded), c.decoded) << c.encoded.constData();
}

TEST(QuotePrint, EveryByteComesBack) {
    QByteArray encoded;
    for (int i = 0; i < 256; ++i)
        encoded += QByteArray("=") + QByteArray::number(i, 16).rightJustified(2, '0').toUpper();
    EXPECT_EQ(QuotePrint().Decode(encoded), mimetest::allBytes());
}
