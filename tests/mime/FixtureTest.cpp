// The stored messages under fixtures/, each parsed as the console parses a frozen message.
#include "Message.h"
#include "MimeTestUtil.h"

using cvmime10::Message;
using mimetest::errorOf;
using mimetest::fixture;
namespace err = platform::com::err;

TEST(Fixtures, SinglePart) {
    Message m;
    m.ParseMessage(fixture("single-part.eml"));
    const auto h = m.Headers();
    EXPECT_EQ(h->Count(), 6);
    EXPECT_EQ(h->Item("received")->Value(),
              "from mx.example.org by relay.example.net from relay.example.net");
    EXPECT_EQ(h->Item("From")->Value(), "Alice <alice@example.org>");
    EXPECT_EQ(h->NewEnum().last()->Name(), "content-transfer-encoding");
    // A single-part text body, HTML included, goes to BodyPlain decoded by its transfer encoding.
    EXPECT_EQ(m.BodyPlain(), "<p>Gr\xFC\xDF"
                             "e</p>\r\n");
    EXPECT_TRUE(m.BodyHTML().isEmpty());
    EXPECT_EQ(m.Files()->Count(), 0);
}

TEST(Fixtures, MultipartAlternative) {
    Message m;
    m.ParseMessage(fixture("multipart-alternative.eml"));
    EXPECT_EQ(m.Headers()->Count(), 4);
    // The encoded blank before the line break stays; the soft break joins its lines.
    EXPECT_EQ(m.BodyPlain(), "Price: 10 = ten \r\nsoftbreak");
    EXPECT_EQ(m.BodyHTML(), "<b>Price</b>");
    EXPECT_EQ(m.Files()->Count(), 0);
}

TEST(Fixtures, MixedNestedWithDuplicateNames) {
    Message m;
    m.ParseMessage(fixture("mixed-nested-duplicate-names.eml"));
    EXPECT_EQ(m.Headers()->Item("content-type")->Value(), "multipart/mixed; boundary=OUTER");
    EXPECT_EQ(m.BodyPlain(), "See attached.");
    EXPECT_EQ(m.BodyHTML(), "<p>See attached.</p>");

    const auto files = m.Files()->NewEnum();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0]->FileName(), "report.pdf");
    EXPECT_EQ(files[0]->ContentID(), "<part1@example.org>");
    EXPECT_EQ(files[0]->ContentType(), "application/pdf; name=\"Report.PDF\"");
    EXPECT_EQ(files[1]->FileName(), "[1] report.pdf");
    EXPECT_TRUE(files[1]->ContentID().isEmpty());
    for (const auto& f : files) {
        EXPECT_FALSE(f->Decoded());
        EXPECT_EQ(f->FileLength(), -1);
    }
    EXPECT_EQ(files[0]->FileLengthEnc(), 12);
    EXPECT_EQ(files[1]->FileLengthEnc(), 18);

    m.Files()->DecodeAll();
    EXPECT_EQ(files[0]->FileData(), QByteArray("\x00\x01\x02\x03\xff\x80\xff", 7));
    EXPECT_EQ(files[1]->FileData(), "Hello, world");
    EXPECT_EQ(files[1]->FileLength(), 12);
}

TEST(Fixtures, UnterminatedQuoteRaisesAfterTheBody) {
    Message m;
    EXPECT_EQ(errorOf([&] { m.ParseMessage(fixture("unterminated-quote.eml")); }), err::InvalidCall);
    EXPECT_EQ(m.Headers()->Count(), 3); // the console keeps a message that has headers
    EXPECT_EQ(m.BodyPlain(), "Body before the broken part.");
    EXPECT_EQ(m.Files()->Count(), 0);
}

TEST(Fixtures, MissingClosingDelimiter) {
    Message m;
    m.ParseMessage(fixture("missing-closing-delimiter.eml"));
    EXPECT_EQ(m.BodyPlain(), "First part.");
    ASSERT_EQ(m.Files()->Count(), 1);
    EXPECT_EQ(m.Files()->Item("tail.txt")->FileData(), "The last part runs\r\nto the end of the body.\r\n");
}

TEST(Fixtures, HeaderBlockWithoutBlankLine) {
    Message m;
    EXPECT_EQ(errorOf([&] { m.ParseMessage(fixture("no-blank-line.eml")); }), err::InvalidCall);
    EXPECT_EQ(m.Headers()->Count(), 0);
    EXPECT_EQ(m.MessageText(), fixture("no-blank-line.eml"));
}

TEST(Fixtures, HundredLevelNesting) {
    Message m;
    m.ParseMessage(fixture("nesting-100-levels.eml"));
    EXPECT_EQ(m.Headers()->Count(), 2);
    EXPECT_TRUE(m.BodyPlain().isEmpty()); // the text lies below the 64 levels that are split
    EXPECT_EQ(m.Files()->Count(), 0);
}
