#include "console/frozen/FrozenQueue.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace {

// The size the server lists for a frozen message: any white space before it, no exponent,
// halves away from zero, and the 32-bit limits for a size beyond them.
TEST(FrozenQueue, SizeIsTheLeadingNumberRoundedHalfAwayFromZero) {
    const std::pair<const char*, qint32> cases[] = {
        {"1234", 1234},
        {"1234 bytes", 1234},
        {"\r\n 2.5", 3},
        {"-2.5", -3},
        {"1.49", 1},
        {"1e3", 1},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"abc", 0},
        {"", 0},
    };
    for (const auto& [text, size] : cases)
        EXPECT_EQ(FrozenQueue::SizeOf(QString::fromLatin1(text)), size) << '"' << text << '"';
}

// The server keeps a message as SMTP carried it: one "." comes off each line that begins with
// one, whichever line end it has, and the last line without one too.
TEST(FrozenQueue, UnstuffedTakesOneDotOffEachLineThatBeginsWithOne) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"..\r\n...two\r\n..NET\r\n", ".\r\n..two\r\n.NET\r\n"},
        {"a\n..b\n.\n", "a\n.b\n\n"},                 // LF alone
        {"a\r\n..last", "a\r\n.last"},                // the last line without its end
        {"..first", ".first"},                        // the text begins with a line
        {"a.b\r\n x\r..y\r\n", "a.b\r\n x\r..y\r\n"}, // a "." within a line, after CR alone
        {"\r\n.\r\n", "\r\n\r\n"},
        {"", ""},
    };
    for (const auto& [stored, sent] : cases)
        EXPECT_EQ(FrozenQueue::Unstuffed(stored), sent) << '"' << stored.constData() << '"';
}

} // namespace
