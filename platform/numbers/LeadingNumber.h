#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

// How a text's leading number is read. The defaults are the rule of the hand-edited files: blanks
// and tabs skipped, a sign, digits, a fraction and an exponent, rounded half to even, and no
// number at all where it does not fit. Each field names one way in which a reader differs.
struct LeadingNumberRule {
    enum class Blanks {
        SpacesAndTabs,     // spaces and tabs before the number are passed over
        Spaces,            // spaces alone; a tab is no number
        AnyWhiteSpace,     // so are line breaks, vertical tabs and form feeds
        UnicodeWhiteSpace, // every white space character the toolkit trims (no-break spaces too)
        None,              // the number starts the text
        Dropped,           // spaces and tabs are taken out of the whole text first ("1 2" reads 12)
    };
    enum class Signs {
        PlusAndMinus, // "+3" is 3, "-3" is -3
        Minus,        // "-3" is -3; "+3" is no number
        None,         // digits alone; "-3" is no number
    };
    enum class Digits {
        Ascii,      // 0 to 9; any other character ends the number
        AnyDecimal, // the decimal digits of any script are the number's too, and a number holding
                    // one that is not 0 to 9 reads 0, as the toolkit's conversion refuses it
    };
    enum class Rounding {
        HalfToEven,       // 2.5 is 2, 3.5 is 4
        HalfAwayFromZero, // 2.5 is 3, -2.5 is -3
    };
    enum class OutOfRange {
        Zero,     // a number too large for the result reads 0
        Clamped,  // it reads as the result's limit: the 32-bit limits, or an infinity for a value
        NoNumber, // a number too large or too small for a double is no number at all (reads 0)
    };
    enum class After {
        Nothing,          // WholeValue takes nothing after the number
        BlanksAndLineEnd, // the blanks the rule passes over may follow it too, and one line feed
                          // may end the text ("25 " and "25\n" are whole)
    };
    Blanks blanks = Blanks::SpacesAndTabs;
    Signs signs = Signs::PlusAndMinus;
    Digits digits = Digits::Ascii;
    int mostDigits = 0;   // the number ends after this many digits before its point; 0: no limit
    bool fraction = true; // "2.5" is 2.5; without it the number is whole and ends at the point
    bool exponent = true; // "1e3" is 1000; without it, 1
    Rounding rounding = Rounding::HalfToEven;
    OutOfRange outOfRange = OutOfRange::Zero;
    After after = After::Nothing;
    // "1,234" is 1234: commas between groups of three digits before the point, the first group
    // of one to three digits, as the C locale writes thousands; any other comma ends the number.
    bool groups = false;
};

// Digits 0 to 9 and nothing else, leading zeros allowed ("0025"): no blank, sign, point or
// exponent, and a value past the result's limits reads as the limit. For a text that must be a
// count of digits alone, read through WholeValue (a relay server's port, a delay's seconds).
inline constexpr LeadingNumberRule DigitsAlone{.blanks = LeadingNumberRule::Blanks::None,
                                               .signs = LeadingNumberRule::Signs::None,
                                               .fraction = false,
                                               .exponent = false,
                                               .outOfRange = LeadingNumberRule::OutOfRange::Clamped};

// DigitsAlone after any white space the toolkit trims (no-break spaces too): the port boxes'
// reading of what they hold (PortBox).
inline constexpr LeadingNumberRule DigitsAfterWhiteSpace{
    .blanks = LeadingNumberRule::Blanks::UnicodeWhiteSpace,
    .signs = LeadingNumberRule::Signs::None,
    .fraction = false,
    .exponent = false,
    .outOfRange = LeadingNumberRule::OutOfRange::Clamped};

// Digits 0 to 9 with a sign before them and nothing else, as the toolkit's whole-number conversion
// takes a trimmed text: the port the connect dialog keeps in its profile.
inline constexpr LeadingNumberRule SignedDigits{.blanks = LeadingNumberRule::Blanks::None,
                                                .fraction = false,
                                                .exponent = false,
                                                .outOfRange = LeadingNumberRule::OutOfRange::Clamped};

// The hand-edited files' number with the blanks before it also after it, and a line feed ending
// the text: the number checks of the settings editor (its number boxes' spin buttons, the parts
// of an address, a blocked network's code), which have always taken "25 " as a number.
inline constexpr LeadingNumberRule NumberAmidBlanks{.after = LeadingNumberRule::After::BlanksAndLineEnd};

// The hand-edited files' number after any white space, line breaks too: the figures of a
// mailbox's statistics.
inline constexpr LeadingNumberRule NumberAfterAnyWhiteSpace{.blanks =
                                                                LeadingNumberRule::Blanks::AnyWhiteSpace};

// A number as the C locale's conversion takes a trimmed text: a sign, digits in groups of three
// by commas or not, a fraction and an exponent, and no number when it is out of a double's range:
// a preference stored as text.
inline constexpr LeadingNumberRule LocaleNumber{.blanks = LeadingNumberRule::Blanks::None,
                                                .outOfRange = LeadingNumberRule::OutOfRange::NoNumber,
                                                .groups = true};

// The number a text begins with, as it stands. No number reads 0.
double LeadingValue(QStringView text, const LeadingNumberRule& rule = {});

// The number a whole text is, read as LeadingValue reads it: nothing when the text holds no number
// or anything after it. The blanks the rule passes over may stand before the number, none after
// it unless the rule's `after` says so, so a box or field that must hold a number and nothing else
// asks here ("0025" is 25, "25 " and "" are nothing).
std::optional<double> WholeValue(QStringView text, const LeadingNumberRule& rule = {});

// The number a text begins with, rounded to a whole number. No number reads 0.
qint32 LeadingNumber(QStringView text, const LeadingNumberRule& rule = {});
