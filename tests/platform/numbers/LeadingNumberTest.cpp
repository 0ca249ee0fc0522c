#include "platform/numbers/LeadingNumber.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace {

struct Case {
    const char* text;
    qint32 expected;
};

// Hand-edited files put blanks, signs, fractions and trailing words around their numbers.
TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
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
    const Case cases[] = {
        {"2147483648", 0}, {"-2147483649", 0}, {"1e10", 0}, {"1e999", 0}, {"2147483647.4", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

} // namespace

// Each reader of leading numbers in the console, the designer and the control client library
// differs from the hand-edited files' rule in a few named ways; every row shows the text where that
// way shows.
using Rule = LeadingNumberRule;
using Blanks = LeadingNumberRule::Blanks;
using Signs = LeadingNumberRule::Signs;
using Digits = LeadingNumberRule::Digits;
using Rounding = LeadingNumberRule::Rounding;
using OutOfRange = LeadingNumberRule::OutOfRange;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kHighest = 2147483647.0;
constexpr double kLowest = -2147483648.0;

struct Reader {
    const char* who;
    Rule rule;
    bool whole; // rounded to a whole number, or the value as it stands
};

const Reader kHandEdited{"hand-edited files", {}, true};
const Reader kServerTable{"server tables", {}, false};
const Reader kImportSize{"import sizes", {}, false};
const Reader kVersionFile{
    "update versions", {.blanks = Blanks::None, .exponent = false, .outOfRange = OutOfRange::Clamped}, true};
const Reader kFrozenSize{"frozen sizes",
                         {.blanks = Blanks::AnyWhiteSpace,
                          .exponent = false,
                          .rounding = Rounding::HalfAwayFromZero,
                          .outOfRange = OutOfRange::Clamped},
                         true};
const Reader kColourBox{
    "colour boxes", {.blanks = Blanks::Dropped, .exponent = false, .outOfRange = OutOfRange::Clamped}, false};
const Reader kFillValue{"fill values", {.blanks = Blanks::Dropped, .exponent = false}, true};
const Reader kListedSize{"listed file sizes", {.exponent = false, .outOfRange = OutOfRange::Clamped}, false};
const Reader kVersionPart{"server version parts", {.outOfRange = OutOfRange::Clamped}, false};
const Reader kAddressPart{"address box parts",
                          {.blanks = Blanks::Spaces,
                           .signs = Signs::Minus,
                           .fraction = false,
                           .exponent = false,
                           .outOfRange = OutOfRange::Clamped},
                          false};
const Reader kPortBox{"port boxes", DigitsAfterWhiteSpace, false};
const Reader kFilterPrefix{"filter prefixes",
                           {.blanks = Blanks::UnicodeWhiteSpace,
                            .signs = Signs::None,
                            .digits = Digits::AnyDecimal,
                            .mostDigits = 9,
                            .fraction = false,
                            .exponent = false},
                           true};

struct Reading {
    const Reader* reader;
    std::string text;
    double expected;
};

TEST(LeadingNumber, EachRuleKeepsItsReadersWay) {
    const std::string nines(400, '9');
    const Reading readings[] = {
        // Blanks: spaces and tabs, spaces alone, white space (ASCII or any), none at all, or taken out
        // of the whole text.
        {&kHandEdited, " \t12", 12},
        {&kHandEdited, "\r\n12", 0},
        {&kServerTable, "  -.5 kB", -0.5},
        {&kImportSize, "\t12", 12},
        {&kVersionFile, " 4", 0},
        {&kVersionFile, "\t4", 0},
        {&kFrozenSize, "\r\n\v\f 12", 12},
        {&kFrozenSize, "\u00a012", 0},
        {&kColourBox, " 1 2\t5", 125},
        {&kColourBox, "- 5.5", -5.5},
        {&kColourBox, "\n5", 0},
        {&kFillValue, "2 .5", 2},
        {&kListedSize, "  -.5", -0.5},
        {&kVersionPart, " \t25", 25},
        {&kVersionPart, "\n25", 0},
        {&kAddressPart, "  7", 7},
        {&kAddressPart, "\t7", 0},
        {&kPortBox, "\u00a0\u3000\r\n 80", 80},
        {&kFilterPrefix, "\u2003 24", 24},
        // Signs: plus and minus, a minus alone, or none.
        {&kHandEdited, "+7", 7},
        {&kAddressPart, "-7", -7},
        {&kAddressPart, "+7", 0},
        {&kPortBox, "-1", 0},
        {&kPortBox, "+1", 0},
        {&kFilterPrefix, "+8", 0},
        // Digits: 0 to 9, or those of any script, a number holding one of them reading 0; and
        // how many of them are read.
        {&kPortBox, "8\u0664", 8},
        {&kFilterPrefix, "2\u0664", 0},
        {&kFilterPrefix, "\u0662\u0664", 0},
        {&kFilterPrefix, "123456789", 123456789},
        {&kFilterPrefix, "1234567890", 123456789},
        {&kFilterPrefix, "0000000024", 2},
        // Fraction: read, or the number is whole and ends at the point.
        {&kAddressPart, "5.9", 5},
        {&kPortBox, "80.5", 80},
        {&kFilterPrefix, "24.9", 24},
        // Exponent: read, or the number ends before it; an "e" without digits is not one.
        {&kHandEdited, "1.5E1x", 15},
        {&kServerTable, "2e-1", 0.2},
        {&kImportSize, "12.5e2 kB", 1250},
        {&kImportSize, "5e+", 5},
        {&kVersionFile, "1e3", 1},
        {&kFrozenSize, "1e3", 1},
        {&kColourBox, "1e3", 1},
        {&kFillValue, "1e3", 1},
        {&kListedSize, "12.5e2", 12.5},
        {&kVersionPart, "2.5e1x", 25},
        {&kVersionPart, "5E", 5},
        {&kPortBox, "1e3", 1},
        // Rounding: halves to the even neighbour, or away from zero.
        {&kHandEdited, "2.5", 2},
        {&kVersionFile, "6.5", 6},
        {&kVersionFile, "5.5", 6},
        {&kVersionFile, "-2.5", -2},
        {&kFrozenSize, "2.5", 3},
        {&kFrozenSize, "-2.5", -3},
        {&kFrozenSize, "1.49", 1},
        {&kFillValue, "3.5", 4},
        {&kFillValue, "2.5", 2},
        {&kColourBox, "2.5", 2.5},
        // Out of range: nothing, or the limit of the result.
        {&kHandEdited, "2147483648", 0},
        {&kServerTable, "1e999", 0},
        {&kServerTable, nines, 0},
        {&kImportSize, "1e999", 0},
        {&kImportSize, "-1e999", 0},
        {&kVersionFile, "99999999999", kHighest},
        {&kVersionFile, "-99999999999", kLowest},
        {&kVersionFile, nines, kHighest},
        {&kFrozenSize, "2147483647.5", kHighest},
        {&kFrozenSize, "-2147483648.5", kLowest},
        {&kColourBox, nines, kInfinity},
        {&kColourBox, "-" + nines, -kInfinity},
        {&kFillValue, "99999999999", 0},
        {&kFillValue, nines, 0},
        {&kListedSize, nines, kInfinity},
        {&kListedSize, "99999999999", 99999999999.0},
        {&kVersionPart, "1e999", kInfinity},
        {&kVersionPart, "-1e999", -kInfinity},
        {&kAddressPart, "-2147483649", -2147483649.0},
        {&kAddressPart, nines, kInfinity},
        {&kAddressPart, "-" + nines, -kInfinity},
        {&kPortBox, "99999999999", 99999999999.0},
        {&kFilterPrefix, "99999999999", 999999999},
        // What every reader shares: a sign, digits and one fraction, ASCII digits only.
        {&kServerTable, "1.2.3", 1.2},
        {&kImportSize, "..5", 0},
        {&kVersionFile, "+.", 0},
        {&kFrozenSize, "\u06635", 0},
        {&kColourBox, "5.", 5},
        {&kListedSize, "1.2.3", 1.2},
        {&kVersionPart, "\u06635", 0},
        {&kAddressPart, "1.2", 1},
        {&kPortBox, "\u06635", 0},
    };
    for (const Reading& r : readings) {
        const QString text = QString::fromUtf8(r.text.data(), qsizetype(r.text.size()));
        const double read = r.reader->whole ? double(LeadingNumber(text, r.reader->rule))
                                            : LeadingValue(text, r.reader->rule);
        EXPECT_EQ(read, r.expected) << r.reader->who << ": \"" << r.text.substr(0, 20) << '"';
    }
}

// A box that must hold a number and nothing else (a relay's port, a delay in seconds) reads its
// whole text: whatever stands after the number, or no number at all, is nothing.
TEST(LeadingNumber, AWholeTextIsANumberOnlyWithNothingAfterIt) {
    const Rule digitsAlone{.blanks = Blanks::None,
                           .signs = Signs::None,
                           .fraction = false,
                           .exponent = false,
                           .outOfRange = OutOfRange::Clamped};
    const std::string nines(400, '9');
    const std::pair<std::string, std::optional<double>> digitsOnly[] = {
        {"25", 25},
        {"0025", 25},
        {"0000000000000000000065535", 65535}, // past the short way's fifteen digits
        {nines, kInfinity},
        {"", std::nullopt},
        {" 25", std::nullopt},
        {"25 ", std::nullopt},
        {"+25", std::nullopt},
        {"-1", std::nullopt},
        {"2.5", std::nullopt},
        {"2e3", std::nullopt},
        {"0x19", std::nullopt},
        {"8\u0664", std::nullopt},
        {"\u0664", std::nullopt},
    };
    for (const auto& [text, expected] : digitsOnly)
        EXPECT_EQ(WholeValue(QString::fromStdString(text), digitsAlone), expected)
            << '"' << text.substr(0, 20) << '"';

    // Under the default rule blanks may lead, and a fraction and an exponent belong to the number.
    const std::pair<const char*, std::optional<double>> handEdited[] = {
        {" \t-2.5e1", -25}, {"1e", std::nullopt}, {"5.", 5}, {".", std::nullopt}, {"1e999", 0}};
    for (const auto& [text, expected] : handEdited)
        EXPECT_EQ(WholeValue(QString::fromLatin1(text)), expected) << '"' << text << '"';
}

// The checks that have always taken blanks after a number (the settings editor's), the connect
// dialog's port and a preference stored as text each read a whole text under a rule of their own.
TEST(LeadingNumber, WholeTextsUnderTheirCallersRules) {
    struct WholeCase {
        const char* who;
        const LeadingNumberRule& rule;
        const char* text;
        std::optional<double> expected;
    };
    const WholeCase cases[] = {
        {"settings checks", NumberAmidBlanks, " 25 \t", 25},
        {"settings checks", NumberAmidBlanks, "-2.5e1 \n", -25},
        {"settings checks", NumberAmidBlanks, "25\n\n", std::nullopt},
        {"settings checks", NumberAmidBlanks, "25\n ", std::nullopt},
        {"settings checks", NumberAmidBlanks, "25 x", std::nullopt},
        {"settings checks", NumberAmidBlanks, " ", std::nullopt},
        {"settings checks", NumberAmidBlanks, "1e999", 0},
        {"connect port", SignedDigits, "+80", 80},
        {"connect port", SignedDigits, "0080", 80},
        {"connect port", SignedDigits, "-1", -1},
        {"connect port", SignedDigits, " 80", std::nullopt},
        {"connect port", SignedDigits, "80.0", std::nullopt},
        {"connect port", SignedDigits, "8e1", std::nullopt},
        {"stored preference", LocaleNumber, "1,234", 1234},
        {"stored preference", LocaleNumber, "-12,345,678.5", -12345678.5},
        {"stored preference", LocaleNumber, "02,480.", 2480},
        {"stored preference", LocaleNumber, "1,234e3", 1234000},
        {"stored preference", LocaleNumber, "1,23", std::nullopt},
        {"stored preference", LocaleNumber, "1,2345", std::nullopt},
        {"stored preference", LocaleNumber, "1234,567", std::nullopt},
        {"stored preference", LocaleNumber, "1.234,5", std::nullopt},
        {"stored preference", LocaleNumber, "1e999", std::nullopt},
        {"stored preference", LocaleNumber, "9e-3234", std::nullopt},
        {"stored preference", LocaleNumber, " 5", std::nullopt},
    };
    for (const WholeCase& c : cases)
        EXPECT_EQ(WholeValue(QString::fromLatin1(c.text), c.rule), c.expected)
            << c.who << ": \"" << c.text << '"';

    // A mailbox's statistics read the number after any white space, line breaks too.
    EXPECT_EQ(LeadingValue(QStringLiteral("\r\n\v 1.5e3 bytes"), NumberAfterAnyWhiteSpace), 1500);
    EXPECT_EQ(LeadingValue(QStringLiteral("\u00a05"), NumberAfterAnyWhiteSpace), 0);
}
