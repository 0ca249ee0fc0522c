#include "Headers.h"
#include "MimeTestUtil.h"

using cvmime10::Headers;
using mimetest::crlf;
using mimetest::errorOf;
namespace err = platform::com::err;

TEST(Headers, HeaderLinesGiveTheseEntries) {
    struct Case {
        QByteArray block;
        QString name;
        QString value;
    } cases[] = {
        {"Subject: Hi", "subject", "Hi"},
        {"SUBJECT: Hi", "subject", "Hi"},
        {"Subject:", "subject:", ""}, // no ": " at all: the line is the name
        {"X-Tag:value", "x-tag:value", ""},
        {"Subject: ", "subject", ""},
        {"Subject:   Hi", "subject", "  Hi"},
        {"Subject: a: b ", "subject", "a: b "},         // the rest of the line, exactly
        {crlf({"To: one", "  two"}), "to", "one  two"}, // only the first blank of a folded line goes
        {crlf({"To: one", "\ttwo"}), "to", "one two"},
        {crlf({"Received: a", "Received: b", "received: c"}), "received", "a b c"},
        // folded lines read in place, then a repeat joined on, and a fold after that
        {crlf({"Received: a", " b", "\tc", "Received: d", " e"}), "received", "a b c d e"},
        {crlf({"Subject:", " folded onto an empty value"}), "subject:", " folded onto an empty value"},
        {"Subject: Hi\r\n", "subject", "Hi"},       // a final CR LF changes nothing
        {"Subject: a\rb\nc", "subject", "a\rb\nc"}, // a lone CR or LF is part of the line
        {"Subject: Gr\xFC\xDF"
         "e \x80",
         "subject", QString::fromUtf8("Grüße €")},
    };
    for (const auto& c : cases) {
        Headers h;
        h.AddMultiple(c.block);
        ASSERT_EQ(h.Count(), 1) << c.block.constData();
        const auto entry = h.NewEnum().first();
        EXPECT_EQ(entry->Name(), c.name) << c.block.constData();
        EXPECT_EQ(entry->Value(), c.value) << c.block.constData();
    }
}

TEST(Headers, OrderIsFirstOccurrenceAndLookupIgnoresCase) {
    Headers h;
    h.AddMultiple(crlf({"Received: from a", "\tby b", "Subject: Hi", "Received: from c"}));
    const auto all = h.NewEnum();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0]->Name(), "received");
    EXPECT_EQ(all[0]->Value(), "from a by b from c");
    EXPECT_EQ(all[1]->Name(), "subject");

    EXPECT_EQ(h.Item("SUBJECT"), h.Item("subject"));
    EXPECT_EQ(h.Item("SuBjEcT")->Value(), "Hi");

    QString key = "ReCeIvEd";
    EXPECT_TRUE(h.Contains(key));
    EXPECT_EQ(key, "received"); // written back in lower case

    QString missing = "X-Missing";
    EXPECT_FALSE(h.Contains(missing));
    EXPECT_EQ(missing, "x-missing");
    EXPECT_EQ(errorOf([&] { h.Item("X-Missing"); }), err::InvalidCall);
    EXPECT_EQ(h.Count(), 2);
}

TEST(Headers, FailuresKeepWhatWasThere) {
    Headers h;
    h.AddMultiple("Subject: Hi");
    // A folded line with no header line before it in its block.
    EXPECT_EQ(errorOf([&] { h.AddMultiple(crlf({" folded", "To: x"})); }), err::InvalidCall);
    EXPECT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Item("subject")->Value(), "Hi");

    EXPECT_EQ(errorOf([&] { h.Add("SUBJECT", "again"); }), err::KeyAlreadyAssociated);
    EXPECT_EQ(errorOf([&] { h.Remove("to"); }), err::InvalidCall);
    EXPECT_EQ(h.Count(), 1);

    // A block that begins with a line break keeps that empty line as a field without name.
    Headers lead;
    lead.AddMultiple(crlf({"", "Subject: Hi"}));
    ASSERT_EQ(lead.Count(), 2);
    EXPECT_EQ(lead.NewEnum()[0]->Name(), "");
    EXPECT_EQ(lead.Item("subject")->Value(), "Hi");

    Headers empty;
    empty.AddMultiple("");
    EXPECT_EQ(empty.Count(), 0);
}

TEST(Headers, HeldFieldsOutliveTheCollection) {
    auto h = std::make_shared<Headers>();
    h->AddMultiple(crlf({"A: 1", "B: 2", "C: 3"}));
    const auto b = h->Item("b");
    h->Remove("B");
    EXPECT_EQ(h->Count(), 2);
    EXPECT_EQ(h->Item("c")->Value(), "3"); // positions after the removed one still found
    h->Clear();
    EXPECT_EQ(h->Count(), 0);
    h.reset();
    EXPECT_EQ(b->Value(), "2");
}

// Joined lines must let the value grow geometrically: a join that reserved the exact new size
// would reallocate the value for every folded line, and a header of many lines would cost
// quadratic time.
TEST(Headers, JoinedValuesGrowGeometrically) {
    cvmime10::Header header("x", "v");
    int reallocations = 0;
    qsizetype capacity = header.valueBytes().capacity();
    for (int i = 0; i < 20000; ++i) {
        header.appendToValue("folded");
        const qsizetype now = header.valueBytes().capacity();
        if (now != capacity) ++reallocations;
        capacity = now;
    }
    EXPECT_EQ(header.Value().size(), 1 + 20000 * 7);
    EXPECT_LT(reallocations, 40);
}
