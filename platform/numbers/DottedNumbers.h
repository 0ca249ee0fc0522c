#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>

// Whether a part of a dotted text may begin with a 0 that is not the whole part ("010").
enum class LeadingZeros {
    Allowed, // "010" stands for 10
    Refused, // "010" is no part; "0" is
};

// How the four parts of a dotted text are read: an IPv4 address ("192.168.0.1") by default, or
// other numbers written the same way (a file's version stamp, "1.26.0.3"). A part is digits 0 to 9
// alone: no blank, no sign.
struct DottedRule {
    int digits = 3;        // a part has one to this many digits (nine at the most)
    quint32 highest = 255; // and a value no larger than this
    LeadingZeros zeros = LeadingZeros::Allowed;
};

// A file version as the build stamps it and the file's version reader writes it: four parts of
// one to six digits up to 65535 ("1.3.0.180").
inline constexpr DottedRule VersionStamp{.digits = 6, .highest = 0xFFFF};

// Four parts read from the start of a text, and the number of characters they take.
struct DottedNumbers {
    std::array<quint32, 4> parts{};
    qsizetype length = 0;
};

// The four parts, joined by single dots, that a text begins with; nothing when it does not begin
// so. What follows the fourth part is the caller's to judge: a further digit stands there when the
// fourth part has more digits than the rule allows.
std::optional<DottedNumbers> LeadingDotted(QStringView text, const DottedRule& rule = {});
std::optional<DottedNumbers> LeadingDotted(QByteArrayView text, const DottedRule& rule = {});

// The IPv4 address that a whole text is, in host order ("1.2.3.4" is 0x01020304): four parts of
// one to three digits and 0 to 255, nothing before or after them. Nothing for any other text.
std::optional<quint32> DottedAddress(QStringView text, LeadingZeros zeros = LeadingZeros::Allowed);

// A text cut at its dots as it stands, for a reader that takes any text as an address and reads
// each part by a rule of its own (a number the part begins with, a number with blanks and
// exponent): the first four fields, a missing one empty, and how many fields there are ("" and
// "5" have one, "1.2.3.4." five).
struct DottedFields {
    std::array<QStringView, 4> fields{};
    qsizetype count = 0;
};
DottedFields SplitDotted(QStringView text);
