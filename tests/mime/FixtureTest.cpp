// The stored messages under fixtures/, each parsed as the console parses a frozen message.
#include "Message.h"
#include "MimeTestUtil.h"

#include "platform/codepage/CodePage.h"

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

// A name="" is the empty name, not a parse failure: nothing after it is lost.
TEST(Fixtures, EmptyQuotedName) {
    Message m;
    m.ParseMessage(fixture("empty-quoted-name.eml"));
    EXPECT_EQ(m.BodyPlain(), "Before the empty name.");
    EXPECT_EQ(m.BodyHTML(), "<p>After the empty name.</p>");
    const auto files = m.Files()->NewEnum();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0]->FileName(), "unknown");
    EXPECT_EQ(mimetest::sha256(files[0]->FileData()),
              "1417d50b876fd51b249d7d4e0e48aab6a1b14f6da61360a4a69ab4aec55b795c");
    // An empty filename in the disposition does not replace the content type's name.
    EXPECT_EQ(files[1]->FileName(), "kept.pdf");
    EXPECT_EQ(mimetest::sha256(files[1]->FileData()),
              "2091cf2ba3e154f876166a56bce5d752bf9191b1dbe160d56269a9c51b56d733");
}

TEST(Fixtures, Base64Utf8TextBodies) {
    Message m;
    m.ParseMessage(fixture("base64-utf8-text-bodies.eml"));
    EXPECT_EQ(m.BodyPlain(), mimetest::utf8(u8"Grüße aus Köln — été\r\nzweite Zeile\r\n"));
    EXPECT_EQ(m.BodyHTML(), mimetest::utf8(u8"<p>Grüße aus Köln — été</p>"));
    EXPECT_EQ(m.Files()->Count(), 0);
}

TEST(Fixtures, SinglePartPdf) {
    Message m;
    m.ParseMessage(fixture("single-part-pdf.eml"));
    EXPECT_EQ(m.Headers()->Count(), 7);
    EXPECT_TRUE(m.BodyPlain().isEmpty());
    ASSERT_EQ(m.Files()->Count(), 1);
    const auto file = m.Files()->Item("Invoice 2026.pdf");
    EXPECT_EQ(file->FileName(), "invoice 2026.pdf");
    EXPECT_EQ(file->ContentType(), "application/pdf; name=\"Invoice 2026.PDF\"");
    EXPECT_EQ(file->ContentID(), "<inv@example.org>");
    EXPECT_FALSE(file->Decoded()); // waits for its first read like any Base64 file
    EXPECT_EQ(mimetest::sha256(file->FileData()),
              "733d3a9eec53299f32d5292dfc4f9436479bae879dcfe9e4f1e7d134583d9d6b");
}

// File names keep their bytes apart from ASCII letters, and encoded words keep theirs entirely.
TEST(Fixtures, Utf8AndEncodedWordNames) {
    Message m;
    m.ParseMessage(fixture("utf8-and-encoded-word-names.eml"));
    QList<QByteArray> names;
    for (const auto& f : m.Files()->NewEnum())
        names << platform::codepage::toAnsi(f->FileName());
    EXPECT_EQ(names,
              (QList<QByteArray>{"\xC3\x89t\xC3\x89.txt", "r\xC3\xA9sum\xC3\xA9.pdf",
                                 "=?UTF-8?B?w4lUw4kudHh0?=", "copy of =?ISO-8859-1?Q?R=E9SUM=C9?=.txt"}));
    // The encoded word still decodes to the name that was sent.
    EXPECT_EQ(QByteArray::fromBase64("w4lUw4kudHh0"), mimetest::utf8(u8"ÉTÉ.txt"));
    // Look-ups fold ASCII letters only, the same way.
    QString key = platform::codepage::fromAnsi("\xC3\x89T\xC3\x89.TXT");
    EXPECT_TRUE(m.Files()->Contains(key));
    EXPECT_EQ(platform::codepage::toAnsi(key), "\xC3\x89t\xC3\x89.txt");
    EXPECT_EQ(m.Files()->Item(platform::codepage::fromAnsi("R\xC3\xA9SUM\xC3\xA9.PDF"))->FileData(),
              "utf-8 name in the disposition");
}

// The CR LF before a delimiter line belongs to the delimiter: unencoded and quoted-printable
// attachments come out exactly as they were sent.
TEST(Fixtures, AttachmentsByteExact) {
    Message m;
    m.ParseMessage(fixture("attachments-byte-exact.eml"));
    const auto files = m.Files();
    ASSERT_EQ(files->Count(), 6);
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"seven.txt", "line one\r\nline two"},
        {"eight.txt", "Stra\xDF"
                      "e \xE9t\xE9\r\nno final line break"},
        {"soft.txt", "ends without a line break"}, // its last "=" was a soft line break
        {"hard.txt", "ends with one \r\n"},
        {"blank-line.txt", ""}, // an empty file is still a file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files->Item(c.name)->FileData(), c.data) << c.name;
        EXPECT_EQ(files->Item(c.name)->FileLength(), c.data.size()) << c.name;
    }
    EXPECT_EQ(mimetest::sha256(files->Item("raw.bin")->FileData()),
              "a39afcf3e34acd3c82891dfb8bcc6f7bc1bdad52d6868ea1e9c2d30844d9392d");
    EXPECT_EQ(files->Item("raw.bin")->FileLength(), 2048);
}

TEST(Fixtures, Base64LfBreaksAndBlanks) {
    for (const auto method : {cvmime10::DecodeOnFirstCall, cvmime10::DecodeOnParse}) {
        Message m;
        m.setBase64Decode(method);
        m.ParseMessage(fixture("base64-lf-breaks-and-blanks.eml"));
        for (const char* name : {"lf.bin", "indented.bin", "spaced.bin"})
            EXPECT_EQ(mimetest::sha256(m.Files()->Item(name)->FileData()),
                      "6ff44e44bb360ecfa1f8991ffb5f8d972f0db3eabc42c002cb4d0a564b75d9e0")
                << name;
    }
}

TEST(Fixtures, QuotedPrintableLfSoftBreaks) {
    Message m;
    m.ParseMessage(fixture("quoted-printable-lf-soft-breaks.eml"));
    EXPECT_EQ(m.BodyPlain(),
              "A long line that was wrapped with LF alone, caf\xE9 = fine.\nA hard break stays.");
    EXPECT_EQ(m.Files()->Item("notes.txt")->FileData(), "onetwothree");
}

namespace {

// One multipart/mixed level of tiny text parts with boundary b, named b-0, b-1, ... and holding
// their number.
QByteArray tinyParts(int parts, const char* b) {
    QByteArray text;
    for (int i = 0; i < parts; ++i)
        text += QByteArray("--") + b + "\r\nContent-Type: text/plain; name=" + b + "-" +
                QByteArray::number(i) + "\r\n\r\n" + QByteArray::number(i) + "\r\n";
    return text + "--" + b + "--\r\n";
}

QByteArray multipart(const QByteArray& body) {
    return "Subject: many parts\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n" + body;
}

} // namespace

// Generated: messages of more parts than a tree holds. Splitting stops at 10,000 parts however
// they are spread; the last part made keeps the rest of its text unsplit.
TEST(Fixtures, BreadthBeyondThePartCap) {
    const QByteArray nestedTwice =
        "--B\r\nContent-Type: multipart/mixed; boundary=I1\r\n\r\n" + tinyParts(6000, "I1") +
        "--B\r\nContent-Type: multipart/mixed; boundary=I2\r\n\r\n" + tinyParts(6000, "I2") +
        "--B\r\nContent-Type: text/plain\r\n\r\nnever reached\r\n--B--\r\n";
    struct Case {
        const char* what;
        QByteArray text;
        int files;
        QByteArray lastName;
        QByteArray lastDataStart;
        QByteArray lastDataEnd;
    } cases[] = {
        {"exactly the cap", multipart(tinyParts(10000, "B")), 10000, "b-9999", "9999", "9999"},
        {"past the cap", multipart(tinyParts(10050, "B")), 10000, "b-9999", "9999\r\n--B\r\n", "\r\n10049"},
        // segments that make no part do not count
        {"after many empty segments",
         multipart(QByteArray("--B\r\nno empty line\r\n").repeated(10001) + tinyParts(5, "B")), 5, "b-4", "4",
         "4"},
        // 1 + 6000 + 1 + 3998 parts: the cap counts every level
        {"nested", multipart(nestedTwice), 9998, "i2-3997", "3997\r\n--I2\r\n", "\r\n5999"},
    };
    for (const auto& c : cases) {
        Message m;
        m.ParseMessage(c.text);
        ASSERT_EQ(m.Files()->Count(), c.files) << c.what;
        const auto last = m.Files()->NewEnum().last();
        EXPECT_EQ(last->FileName(), c.lastName) << c.what;
        EXPECT_TRUE(last->FileData().startsWith(c.lastDataStart)) << c.what;
        EXPECT_TRUE(last->FileData().endsWith(c.lastDataEnd)) << c.what;
        EXPECT_TRUE(m.BodyPlain().isEmpty()) << c.what;
    }
}

// Generated: 25,000 folded lines in the message's header block and in a part's.
TEST(Fixtures, ManyFoldedHeaderLines) {
    constexpr int kLines = 25000;
    QByteArray subject = "Subject: 0";
    QByteArray contentType = "Content-Type: application/octet-stream;";
    QByteArray expected = "0";
    for (int i = 1; i <= kLines; ++i) {
        subject += "\r\n\t" + QByteArray::number(i);
        contentType += "\r\n x-" + QByteArray::number(i) + "=1;";
        expected += ' ' + QByteArray::number(i);
    }
    contentType += "\r\n name=last.bin";
    const QByteArray text = subject + "\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\n" +
                            contentType + "\r\n\r\ndata\r\n--B--\r\n";
    Message m;
    m.ParseMessage(text);
    EXPECT_EQ(platform::codepage::toAnsi(m.Headers()->Item("subject")->Value()), expected);
    ASSERT_EQ(m.Files()->Count(), 1);
    EXPECT_EQ(m.Files()->NewEnum().first()->FileName(), "last.bin");
    EXPECT_TRUE(m.Files()->NewEnum().first()->ContentType().endsWith(" x-25000=1; name=last.bin"));
}
