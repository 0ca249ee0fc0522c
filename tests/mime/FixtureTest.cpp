// The stored messages under fixtures/, each parsed as the console parses a frozen message.
#include "Message.h"
#include "MimeTestUtil.h"

#include "platform/codepage/CodePage.h"

#include <QFile>
#include <functional>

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
    QByteArray lastMultipart = tinyParts(9999, "B");
    lastMultipart.chop(qsizetype(qstrlen("--B--\r\n")));
    lastMultipart +=
        "--B\r\nContent-Type: multipart/alternative; boundary=A\r\n\r\n--A\r\nContent-Type: "
        "text/plain\r\n\r\ninner\r\n--A--\r\n--B\r\nContent-Type: text/plain\r\n\r\nafter\r\n--B--\r\n";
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
        // the last part the cap allows is not split, and its raw text is no body
        {"last a multipart", multipart(lastMultipart), 10000, "unknown", "--A\r\nContent-Type: text/plain",
         "\r\nafter"},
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

namespace {

QStringList fileNames(const Message& m) {
    QStringList names;
    for (const auto& f : m.Files()->NewEnum())
        names << f->FileName();
    return names;
}

} // namespace

// RFC 2231 names, as current mail programs write non-ASCII names: decoded by their charset, and
// outranking a plain name beside them. A name*= alone in the content type makes a file too.
TEST(Fixtures, Rfc2231Utf8Filename) {
    Message m;
    m.ParseMessage(fixture("rfc2231-utf8-filename.eml"));
    EXPECT_EQ(m.BodyPlain(), "The new rates are attached.\r\n");
    EXPECT_EQ(fileNames(m), (QStringList{QString::fromUtf8("€-rates.pdf"), QString::fromUtf8("übersicht.csv"),
                                         QString::fromUtf8("grüße.txt")}));
    const auto files = m.Files()->NewEnum();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(mimetest::sha256(files[0]->FileData()),
              "69b6c9275353f102ea69623202f1604df9069d53e105468b0141610028a232b1");
    EXPECT_EQ(files[0]->ContentType(), "application/pdf; name=\"=?UTF-8?B?4oKsLVJhdGVzLnBkZg==?=\"");
    EXPECT_EQ(mimetest::sha256(files[1]->FileData()),
              "ee39b11a3d80455c3c955af6489c007581c785abb658c21a57c57278e9ad6a73");
    EXPECT_EQ(files[2]->FileData(), "Both forms: the RFC 2231 name wins.");
    // Looked up by the decoded name, in any case of its ASCII letters.
    QString key = QString::fromUtf8("€-RATES.PDF");
    EXPECT_TRUE(m.Files()->Contains(key));
}

// Long names in numbered sections, percent-encoded or quoted, joined in the order of their numbers.
TEST(Fixtures, Rfc2231Continuations) {
    Message m;
    m.ParseMessage(fixture("rfc2231-continuations.eml"));
    EXPECT_EQ(m.BodyPlain(), "Two long names, written in sections.");
    EXPECT_EQ(fileNames(m),
              (QStringList{QString::fromUtf8("quartalsbericht für die geschäftsführung – 2026 entwurf.docx"),
                           "a plain name written in sections, out of order, part three.txt"}));
    const auto files = m.Files()->NewEnum();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(mimetest::sha256(files[0]->FileData()),
              "51bf5615e1e3208995d938b3371cd03b3dfd45ea823b0650c1a9d35f2877f38b");
    EXPECT_EQ(files[1]->FileData(), "plain sections");
}

// RFC 2045: a part without a content type, header lines or none, is plain text; none is lost.
TEST(Fixtures, HeaderlessPart) {
    Message m;
    m.ParseMessage(fixture("headerless-part.eml"));
    EXPECT_EQ(m.BodyPlain(), "This part has no header lines: it is plain text.");
    EXPECT_EQ(fileNames(m), (QStringList{"notes.txt", "data.bin"}));
    EXPECT_EQ(m.Files()->Item("notes.txt")->FileData(), "No content type: plain text, attached.");
    EXPECT_EQ(m.Files()->Item("data.bin")->FileData(), "xyz");
}

// Past the part cap the rest of the body is not split and not shown as text: the last part the
// cap allows keeps it, raw, as a file, and the text found before the cap stays the message text.
TEST(Fixtures, CapRemainder) {
    Message m;
    m.ParseMessage(fixture("cap-remainder.eml"));
    EXPECT_EQ(m.BodyPlain(), "The message text.");
    EXPECT_TRUE(m.BodyHTML().isEmpty());
    ASSERT_EQ(fileNames(m), QStringList{"unknown"});
    const QByteArray rest = m.Files()->Item("unknown")->FileData();
    EXPECT_TRUE(
        rest.startsWith("<p>Part 10,000.</p>\r\n--C\r\nContent-Type: text/plain\r\n\r\nPast the cap 0.\r\n"));
    EXPECT_TRUE(rest.endsWith("\r\n\r\nPast the cap 2."));
}

namespace {

long statusKb(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Peak resident memory of a parse over the process before its input existed, in units of the
// input's size: the input itself counts once.
double peakOverSize(const std::function<QByteArray()>& makeInput) {
    const long before = statusKb("VmRSS:");
    const QByteArray text = makeInput();
    QFile clear("/proc/self/clear_refs");
    EXPECT_TRUE(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) << "cannot reset the peak";
    clear.close();
    Message m;
    m.ParseMessage(text);
    return double(statusKb("VmHWM:") - before) * 1024 / double(text.size());
}

} // namespace

// Generated: hostile header blocks of 50 MB cost at most three times their size at peak.
TEST(Fixtures, Header50MbNoColonAndHugeContentType) {
    constexpr qsizetype kSize = 50 << 20;
    struct Case {
        const char* what;
        std::function<QByteArray()> make;
    } cases[] = {
        {"header-50mb-no-colon", [] { return mimetest::header50MbNoColon(); }},
        {"content type of 50 MB with the boundary at its end",
         [] {
             QByteArray t(kSize, 'x');
             const QByteArray head = "Content-Type: multipart/mixed; ";
             t.replace(0, head.size(), head);
             return t + "; boundary=B\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\nthe text\r\n--B--\r\n";
         }},
        {"part header line of 50 MB without a colon",
         [] {
             QByteArray t(kSize, 'Y');
             const QByteArray head = "Content-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\n";
             t.replace(0, head.size(), head);
             return t + "\r\n\r\nthe text\r\n--B--\r\n";
         }},
    };
    for (const auto& c : cases)
        EXPECT_LE(peakOverSize(c.make), 3.0) << c.what;
}
