/*
 * Checks how a connector's option string, such as "APOP,STLS,Leave", is turned into the choices of
 * Pop3Options and back, without a server or a window. The server version picks an edition, and the
 * edition decides which tokens are written and understood. Choices are written and read back
 * first, then strings from elsewhere are read, and last the exact lookup of a single item is
 * tried. Each test walks a table whose failing row is named by its string.
 */
#include "console/foundation/Pop3Options.h"

#include <gtest/gtest.h>

namespace {

using Edition = Pop3Options::Edition;

// The tables below fix the numbers: authentication 0 is APOP, 1 is FAPOP and 2 is CLR; security 0
// is STLS and 1 is FSTLS. Security 2 is POPS in Edition125 but writes no token in Edition124,
// where Edition125 uses 3 for that.
Pop3Options options(qint32 authentication, qint32 security, bool leave = false, QString outBind = {}) {
    Pop3Options o;
    o.authentication = authentication;
    o.security = security;
    o.leave = leave;
    o.outBind = std::move(outBind);
    return o;
}

} // namespace

// The bounds are tried from both sides: 123 is still Oldest, 124 stands alone, and 125 as well as
// the later 130 give Edition125.
TEST(Pop3Options, EditionsFollowTheServerVersion) {
    EXPECT_EQ(Pop3Options::EditionFor(120), Edition::Oldest);
    EXPECT_EQ(Pop3Options::EditionFor(123), Edition::Oldest);
    EXPECT_EQ(Pop3Options::EditionFor(124), Edition::Edition124);
    EXPECT_EQ(Pop3Options::EditionFor(125), Edition::Edition125);
    EXPECT_EQ(Pop3Options::EditionFor(130), Edition::Edition125);
    EXPECT_EQ(Pop3Options::SecurityEntries(Edition::Edition125).size(), 4);
    EXPECT_EQ(Pop3Options::SecurityEntries(Edition::Edition124).size(), 3);
    EXPECT_TRUE(Pop3Options::SecurityEntries(Edition::Oldest).isEmpty());
}

// What each edition writes for a choice, and what it reads back from that string.
TEST(Pop3Options, WrittenStringsReadBackToTheSameChoices) {
    struct Case {
        Edition edition;
        Pop3Options chosen;
        const char* written;
    };
    const Case cases[] = {
        {Edition::Edition125, options(0, 0), "APOP,STLS"},
        {Edition::Edition125, options(1, 2, true, QStringLiteral(" 10.0.0.1 ")),
         "FAPOP,POPS,Leave,OutBind=10.0.0.1"},
        {Edition::Edition125, options(2, 1, true), "CLR,FSTLS,Leave"},
        {Edition::Edition125, options(0, 3), "APOP"},
        {Edition::Edition125, options(2, 3, false, QStringLiteral("192.168.1.20")),
         "CLR,OutBind=192.168.1.20"},
        {Edition::Edition124, options(0, 0), "APOP,STLS"},
        {Edition::Edition124, options(1, 1, true), "FAPOP,FSTLS,Leave"},
        {Edition::Edition124, options(2, 2, false, QStringLiteral("10.1.2.3")), "CLR,OutBind=10.1.2.3"},
        {Edition::Oldest, options(0, 0), "APOP"},
        {Edition::Oldest, options(2, 0), "CLR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(c.chosen.Write(c.edition), c.written);
        Pop3Options expected = c.chosen;
        expected.outBind = expected.outBind.trimmed();
        // The oldest edition stores the authentication alone; the other choices come back as their
        // defaults, with security 0.
        if (c.edition == Edition::Oldest) expected = options(c.chosen.authentication, 0);
        EXPECT_EQ(Pop3Options::Read(c.edition, QString::fromLatin1(c.written)), expected);
    }
}

// Strings stored by other editions, by hand or by other programs.
TEST(Pop3Options, ReadingFindsTokensAnywhereTheLongerFirst) {
    struct Case {
        Edition edition;
        const char* stored;
        Pop3Options read;
    };
    const Case cases[] = {
        {Edition::Edition125, "apop,stls,leave", options(0, 0, true)},
        {Edition::Edition125, "FSTLS", options(2, 1)},
        {Edition::Edition125, "CLR", options(2, 3)},
        {Edition::Edition125, "", options(2, 3)},
        {Edition::Edition125, "FAPOP", options(1, 3)},
        {Edition::Edition125, "APOP,OutBind", options(0, 3)},
        {Edition::Edition125, "APOP,OutBind=10.0.0.1=x,OutBind=10.0.0.2", options(0, 3, false, "10.0.0.1")},
        {Edition::Edition125, "APOP,XOutBind=10.0.0.9", options(0, 3)},
        {Edition::Edition125, "POPS,outbind=host.example", options(2, 2, false, "HOST.EXAMPLE")},
        // 1.24 has no fully secured entry: "POPS" opens as the unencrypted one.
        {Edition::Edition124, "APOP,POPS", options(0, 2)},
        {Edition::Edition124, "fapop,fstls", options(1, 1)},
        // The oldest edition compares the whole string, letter case included.
        {Edition::Oldest, "APOP", options(0, 0)},
        {Edition::Oldest, "apop", options(2, 0)},
        {Edition::Oldest, "APOP,STLS", options(2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Pop3Options::Read(c.edition, QString::fromLatin1(c.stored)), c.read);
    }
}

// A missing item and an item without a value read alike into the dialog, but not for the lookup.
TEST(Pop3Options, LookupTellsAMissingItemFromAnEmptyOne) {
    struct Case {
        const char* text;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"APOP,STLS", std::nullopt},
        {"APOP,OUTBIND", QString()},
        {"OUTBIND=", QString()},
        {"APOP,OUTBIND=10.0.0.5", QStringLiteral("10.0.0.5")},
        {"OUTBIND=10.0.0.1=X,OUTBIND=10.0.0.2", QStringLiteral("10.0.0.1")},
        {"XOUTBIND=10.0.0.9,OUTBINDX=1", std::nullopt},
        // Items that another tool left empty match nothing and do not end the search.
        {",,APOP,,OUTBIND=10.0.0.3,", QStringLiteral("10.0.0.3")},
        {"OutBind=10.0.0.4", std::nullopt}, // the name is compared exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An engaged optional holding an empty string differs from nullopt, so "OUTBIND=" and a
        // string without the item cannot pass for each other.
        EXPECT_EQ(Pop3Options::Lookup(QString::fromLatin1(c.text), u"OUTBIND"), c.value);
    }
}
