/*
 * Checks the conversion between single bytes and Unicode, for whole strings and for single
 * characters, in both directions.
 */
#include "platform/codepage/CodePage.h"

#include <gtest/gtest.h>

using namespace platform::codepage;

TEST(CodePage, EveryByteRoundTrips) {
    // Zero is included, so the conversion must go by length and not stop at a NUL.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toAnsi(text), all);
}

TEST(CodePage, MapsTheWindowsCharacters) {
    // Bytes 81, 8D, 8F, 90 and 9D have no printable character and map to the control code of the
    // same number, which keeps the round trip complete.
    struct Case {
        unsigned char byte;
        char16_t ch;
    } cases[] = {{0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
                 {0x90, 0x0090}, {0x9D, 0x009D}, {0x92, 0x2019}, {0x9F, 0x0178}, {0xA0, 0x00A0},
                 {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000}};
    for (const auto& c : cases) {
        EXPECT_EQ(charOf(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(byteOf(c.ch)), c.byte) << int(c.byte);
    }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(toAnsi(u"a\u0100b"), QByteArray("a?b"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y")); // one '?' per character
    EXPECT_EQ(toAnsi(u"\u0085"), QByteArray("?")); // a C1 control the code page has no byte for
    EXPECT_EQ(toAnsi(u"\u20AC"), QByteArray("\x80"));
}
