/*
 * Checks through tables of text and expected number how LeadingNumber reads the start of a string,
 * rounds fractions and treats values that do not fit 32 bits.
 */
#include "platform/widgets/LeadingNumber.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    qint32 expected;
};

// Hand-edited files put blanks, signs, fractions and trailing words around their numbers.
TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    // Reading stops at the first character that cannot continue the number, so "0x1F" gives the 0
    // before the x. Leading blanks and tabs are skipped, but a line break is not.
    const Case cases[] = {
        {"42", 42},
        {"  42 mailboxes", 42},
        {"\t-7", -7},
        {"+3", 3},
        {"5.", 5},
        {"1e3", 1000},
        {"1.5E1x", 15},
        {"0x1F", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"--1", 0},
        {"", 0},
        {"abc", 0},
        {"\n5", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(LeadingNumber, RoundsHalvesToTheEvenNeighbour) {
    const Case cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"-3.5", -4}, {".5", 0}, {"1.49", 1}, {"1.51", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(LeadingNumber, GivesZeroOutsideTheThirtyTwoBitRange) {
    // Rounding comes before the range check: 2147483647.4 rounds down to the largest value and is
    // kept.
    const Case cases[] = {
        {"2147483648", 0}, {"-2147483649", 0}, {"1e10", 0}, {"1e999", 0}, {"2147483647.4", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

} // namespace
