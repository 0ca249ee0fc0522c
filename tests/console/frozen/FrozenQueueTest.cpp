#include "console/frozen/FrozenQueue.h"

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

} // namespace
