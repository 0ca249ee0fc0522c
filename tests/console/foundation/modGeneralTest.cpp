/*
 * Checks the text validators by running tables of sample text and expected verdicts through them.
 * The rows are mostly UTF-8 literals that q turns into a QString, and a failing row prints its own
 * text, so a new rule usually needs just a new row. The user and host name validators also change
 * the string they are given, so their tests pass a named variable and look at it afterwards. No
 * state is shared between the tests.
 */
#include "console/foundation/modGeneral.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace modGeneral;

namespace {

// One row of the user name, domain and e-mail tables, which test validators with a wildcards
// switch.
struct Case {
    const char* text; // UTF-8
    // Passed on to the validator: "jo*" is a valid user name with true and an invalid one with
    // false.
    bool wildcards;
    bool valid;
};

// Decodes the bytes as UTF-8, so "j\xc3\xb6hn" arrives as four characters, one of them outside
// ASCII, and not as five.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(Validators, UserNames) {
    // A dot or hyphen may stand inside a name, even two dots together, but not at either end,
    // while "_" may stand anywhere. Spaces around the name are forgiven and tabs are not: "  bob
    // " passes, "\tbob" fails.
    const Case cases[] = {
        {"john", false, true},         {"john.doe", false, true},
        {"a..b", false, true},         {"_x_", false, true},
        {"a-b", false, true},          {"  bob  ", false, true},
        {"jo*", true, true},           {"?x", true, true},
        {"jo*", false, false},         {"", false, false},
        {"   ", false, false},         {".a", false, false},
        {"a.", false, false},          {"-a", false, false},
        {"a-", false, false},          {"@a", false, false},
        {"a@b", false, false},         {"a b", false, false},
        {"j\xc3\xb6hn", false, false}, {"\tbob", false, false},
        {"bob\t", false, false},
    };
    for (const Case& c : cases) {
        // The validator may rewrite its argument, so it gets a variable; the failure message
        // prints the untouched literal.
        QString text = q(c.text);
        EXPECT_EQ(IsValidUserName(text, c.wildcards), c.valid) << c.text << " wildcards " << c.wildcards;
    }
}

TEST(Validators, UserAndHostNamesLeaveTheCallersTextTrimmed) {
    // Spaces at the ends go even when the name is refused, as with " a b ". Text made of spaces
    // alone comes back unchanged, not emptied, and a tab stays: "\tbob " loses just its last
    // character.
    const std::pair<const char*, const char*> cases[] = {
        {"  bob  ", "bob"}, {" a b ", "a b"}, {"   ", "   "}, {"", ""}, {"\tbob ", "\tbob"}, {" -x", "-x"},
    };
    for (const auto& [in, out] : cases) {
        // Each validator gets its own copy, or the trimming done by the first would hide a second
        // that does none.
        QString user = q(in), host = q(in);
        IsValidUserName(user, false);
        IsValidHostName(host);
        EXPECT_EQ(user, q(out)) << '"' << in << '"';
        EXPECT_EQ(host, q(out)) << '"' << in << '"';
    }
}

TEST(Validators, DomainNames) {
    // A name without a dot, such as "localhost" or "*", passes only when wildcards are allowed.
    // The switch relaxes nothing about empty labels or blank text: "a..b" and "   " fail with it
    // too.
    const Case cases[] = {
        {"example.com", false, true},
        {" example.com ", false, true},
        {"a_b.c", false, true},
        {"*", true, true},
        {"*.example.com", true, true},
        {"ex?mple.com", true, true},
        {"localhost", true, true},
        {"localhost", false, false},
        {"*.com", false, false},
        {"a..b", false, false},
        {"a..b", true, false},
        {".a.b", false, false},
        {"a.b.", false, false},
        {"-a.b", false, false},
        {"a.b-", false, false},
        {"a@b.c", false, false},
        {"a b.c", false, false},
        {"ex\xc3\xa4mple.com", false, false},
        {"", false, false},
        {"   ", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidDomainName(q(c.text), c.wildcards), c.valid)
            << c.text << " wildcards " << c.wildcards;
}

// The DNS carries labels of up to 63 characters and names of up to 253; the spaces around the
// name are not part of it.
TEST(Validators, DomainNamesTheDnsCanCarry) {
    const QString label63(63, u'a');
    // Sits exactly on the limit. One more character makes 254 while the last label grows to just
    // 62, so the total length alone decides that row.
    const QString name253 = QStringList(3, label63).join(u'.') + u'.' + QString(61, u'b'); // 3*63+2+1+61
    // The long label is tried both first and later in the name, so checking one label is not
    // enough. The padded row has 257 characters and still fits, because its four spaces do not
    // count.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("example.com"), true},
        {label63 + QStringLiteral(".example.com"), true},
        {label63 + QStringLiteral("a.example.com"), false},
        {QStringLiteral("mail.") + label63 + QStringLiteral("a"), false},
        {name253, true},
        {QStringLiteral("  ") + name253 + QStringLiteral("  "), true},
        {name253 + QStringLiteral("c"), false},
        {QString(250, u'a') + QStringLiteral(".example.com"), false},
        {QStringList(64, QStringLiteral("abc")).join(u'.'), false}, // 255 characters, short labels
    };
    // The boundary rows are built on this length; with any other they would test nothing useful,
    // so the test stops here.
    ASSERT_EQ(name253.size(), 253);
    for (const auto& [text, fits] : cases) {
        EXPECT_EQ(FitsDns(text), fits) << text.size() << " characters: " << text.left(70).toStdString();
        // Every one is a valid domain name otherwise: the lengths are the only test.
        EXPECT_TRUE(IsValidDomainName(text, false)) << text.left(70).toStdString();
    }
}

TEST(Validators, EmailAddresses) {
    const Case cases[] = {
        {"a@b.com", false, true},
        {" a@b.com ", false, true},
        {"a..b@c.com", false, true},
        {"first.last@sub.example.com", false, true},
        {"*@example.com", true, true},
        {"a@*", true, true},
        {"a@@b.com", false, false},
        {"a@b@c.com", false, false},
        {"a.@b.com", false, false},
        {"ab.com", false, false},
        {"@b.com", false, false},
        {"a@b", false, false},
        {"a@b..com", false, false},
        {"a b@c.com", false, false},
        {"a@b.com.", false, false},
        {"\xc3\xa1@b.com", false, false},
        {"*@example.com", false, false},
        {"", false, false},
        {"a@-b.com", false, false},
        {"a-@b.com", false, false},
        // A space beside the "@" is inside the address.
        {"a @b.com", false, false},
        {"a@ b.com", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidEmailAddress(q(c.text), c.wildcards), c.valid)
            << c.text << " wildcards " << c.wildcards;
}

TEST(Validators, HostNames) {
    // Text of digits and dots passes only as a complete IPv4 address, so "10.0.0" fails although
    // "a..b" and "1host" are accepted as names.
    const std::pair<const char*, bool> cases[] = {
        {"mail", true},
        {"mail.example.com", true},
        {"a..b", true},
        {"10.0.0.1", true},
        {" mx1 ", true},
        {"1host", true},
        {"10.0.0", false},
        {"10.0.0.256", false},
        {"10.00.0.1", false},
        {"1.2.3.4.", false},
        {"mail*", false},
        {"a@b", false},
        {".mail", false},
        {"mail-", false},
        {"", false},
        {"   ", false},
        {"m\xc3\xa4il", false},
        {"mail host", false},
    };
    for (const auto& [text, valid] : cases) {
        QString host = q(text);
        EXPECT_EQ(IsValidHostName(host), valid) << text;
    }
}

TEST(Validators, IPv4Addresses) {
    // Nothing is trimmed here, unlike in host names, and a part may not have a leading zero. The
    // twenty-digit part is too large even for a 64-bit integer, so it must be refused without
    // relying on a wrapped value.
    const std::pair<const char*, bool> cases[] = {
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"192.168.1.10", true},
        {"1.2.3.4.", false},
        {"1..2.3", false},
        {"1.2.3.4.5", false},
        {"01.2.3.4", false},
        {"1.2.3.00", false},
        {"1.2.3.1234567890", false},
        {"256.1.1.1", false},
        {" 1.2.3.4", false},
        {"1.2.3.4 ", false},
        {"1.2.3", false},
        {"", false},
        {"a.b.c.d", false},
        {"1.2.3.-4", false},
        {"....", false},
        {"99999999999999999999.1.1.1", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidIPAddress(q(text)), valid) << text;
}

TEST(Validators, PatternsUrlsAndPlainText) {
    // A mask takes "*" but not "?", which the wildcards switch of the other validators does allow.
    const std::pair<const char*, bool> masks[] = {
        {"*@example.com", true}, {"192.168.*", true}, {"a_b-c.d", true},   {"", false},
        {"a b", false},          {"a/b", false},      {"\xc3\xa4", false}, {"a?", false},
    };
    for (const auto& [text, valid] : masks)
        EXPECT_EQ(IsValidAddressMask(q(text)), valid) << text;

    const std::pair<const char*, bool> urls[] = {
        {"www.example.com/path?a=1&b=2%20+x_y-z", true},
        {"", false},
        {"http://x", false},
        {"a b", false},
        {"\xc3\xa4", false},
        {"a*", false},
    };
    for (const auto& [text, valid] : urls)
        EXPECT_EQ(IsValidUrlText(q(text)), valid) << text;

    // Collects the 93 printable ASCII characters other than the space and the double quote, since
    // each of those two has a switch of its own.
    QString printable;
    for (char16_t u = 33; u <= 126; ++u)
        if (u != u'"') printable += QChar(u);
    EXPECT_TRUE(IsPlainText(printable, false, false));
    // Empty text counts as plain, whereas the other validators in these tests refuse it.
    EXPECT_TRUE(IsPlainText(QString(), false, false));
    // The second argument admits spaces and the third admits quotes. Each row turns on the wrong
    // switch or the right one, so swapped arguments would be noticed.
    EXPECT_FALSE(IsPlainText(QStringLiteral("a b"), false, true));
    EXPECT_TRUE(IsPlainText(QStringLiteral("a b"), true, false));
    EXPECT_FALSE(IsPlainText(QStringLiteral("a\"b"), true, false));
    EXPECT_TRUE(IsPlainText(QStringLiteral("a\"b"), false, true));
    // Control characters and anything beyond ASCII fail even with both switches on.
    for (const char* bad : {"\t", "a\nb", "\x7f", "\xc3\xa9", "\xe2\x82\xac"})
        EXPECT_FALSE(IsPlainText(q(bad), true, true)) << bad;
}
