#include "controlclient/shared/modCVComm.h"

#include "platform/com/ComError.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace cvcomm121::modCVComm;

TEST(KeyForm, WrapsNamesThatCouldPassForNumbers) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"2006", "{2006}"},
        {"3com.com", "{3com.com}"},
        {"mail2", "{mail2}"},
        {"abc", "abc"},
        {"a1b", "a1b"},
        {"", ""},
        {" 12 ", "{ 12 }"}, // numeric with blanks around it, though neither end is a digit
        {"\t-1,5 ", "{\t-1,5 }"},
        {"&HFF", "{&HFF}"}, // hexadecimal form
        {"&hbeef", "{&hbeef}"},
        {"&O17 ", "{&O17 }"}, // octal form
        {"&Hxyz", "&Hxyz"},
        {"&HFFFFFFFFF", "&HFFFFFFFFF"}, // more than 32 bits is no number
        {"-5e", "-5e"},                 // an exponent needs digits
        {"e.", "e."},
        {"{abc}", "{{abc}}"}, // a name that itself begins with "{"
        {"{", "{{}"},
        {"abc}", "abc}"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(ToKeyForm(name), QString::fromLatin1(c.key)) << c.name;
        // A piece of a reply, read in place, gets the same key.
        const QString line = "\"" + name + "\"\t";
        EXPECT_EQ(ToKeyForm(QStringView(line).sliced(1, name.size())), QString::fromLatin1(c.key)) << c.name;
        // With a text after it, the key form of the name alone comes first.
        const QString tail = QStringLiteral("@{3com.com}");
        EXPECT_EQ(ToKeyForm(name, tail), QString::fromLatin1(c.key) + tail) << c.name;
    }
}

TEST(KeyForm, FromKeyFormDropsTheOuterPairOfAWholeKeyFormOnly) {
    const struct {
        const char* key;
        const char* name;
    } cases[] = {
        {"{2006}", "2006"}, {"abc", "abc"}, {"{abc]", "{abc]"}, {"{abc", "{abc"},
        {"{", "{"},         {"{}", ""},     {"", ""},           {"abc}", "abc}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromKeyForm(QString::fromLatin1(c.key)), QString::fromLatin1(c.name)) << c.key;
}

TEST(KeyForm, EveryNameSurvivesTheRoundTrip) {
    for (const char* name : {"", "abc", "2006", "mail2", "3com.com", " 1 ", "{", "{x", "x}", "{abc}", "{{2}}",
                             "}", "&HFF", "a b"}) {
        const QString n = QString::fromLatin1(name);
        EXPECT_EQ(FromKeyForm(ToKeyForm(n)), n) << name;
    }
}

TEST(ReplyText, StripQuotesRemovesOnePairAndOuterSpaces) {
    const struct {
        const char* in;
        bool angle;
        const char* out;
    } cases[] = {
        {"\"abc\"", false, "abc"},
        {"  \"a b\"  ", false, "a b"}, // blanks inside stay
        {"\"\"", false, ""},
        {"\"", false, ""},
        {"\"abc", false, "abc"}, // quoted on the left only
        {"abc\"", false, "abc"},
        {"\"\"\"\"", false, "\"\""}, // one pair only
        {"\t\"a\"", false, "\t\"a"}, // only spaces are trimmed
        {"   ", false, ""},
        {"", false, ""},
        {"<user@example.com>", true, "user@example.com"},
        {"<", true, ""},
        {">", true, ""},
        {"<>", true, ""},
        {" \"q\" ", true, "\"q\""}, // quotes are left alone in angle-bracket mode
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripQuotes(QString::fromLatin1(c.in), c.angle), QString::fromLatin1(c.out))
            << c.in << (c.angle ? " (angle)" : "");
}

TEST(ReplyText, StripListFrameKeepsTheDataLines) {
    const struct {
        const char* reply;
        const char* data;
    } cases[] = {
        {"+00000 OK\r\n.\r\n", ""},
        {"+00000 OK\r\n\"a.com\"\r\n\"b.com\"\r\n.\r\n", "\"a.com\"\r\n\"b.com\"\r\n"},
        {"+00000 OK\r\nx\r\n.\r\ny\r\n.\r\n", "x\r\n.\r\ny\r\n"}, // the last closing line counts
        {"", ""},
        {"no line end", ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.reply);
        StripListFrame(text);
        EXPECT_EQ(text, QString::fromLatin1(c.data)) << c.reply;
    }

    QString two = "+00000 OK\r\nl1\r\nl2\r\n.\r\n";
    StripListFrame(two);
    EXPECT_EQ(two.split("\r\n"), QStringList({"l1", "l2", ""}));
}

TEST(ReplyText, StripListFrameRefusesAStatusLineAlone) {
    QString text = "+00000 OK\r\n";
    try {
        StripListFrame(text);
        FAIL() << "a single status line was taken for a list";
    } catch (const platform::com::ComError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(text, "+00000 OK\r\n");
}
