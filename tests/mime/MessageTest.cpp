/*
 * Parses small mail messages built in memory and checks the header fields, text bodies and
 * attached files that Message makes of them. The helpers build multipart text, run it through a
 * fresh Message whose decode method is set before the parse, and read the file names back in
 * order. Most rules stand in tables that pair a message text with its expected result. Other tests
 * reuse one Message to show that parses add to its state until Reset, or hold on to fields and
 * files to show that they outlive it. Failure tests check both the error and what was already
 * stored when it was raised.
 */
#include "Message.h"
#include "MimeTestUtil.h"

#include "Base64.h"

using cvmime10::DecodeOnFirstCall;
using cvmime10::DecodeOnParse;
using cvmime10::Message;
using mimetest::crlf;
using mimetest::errorOf;
namespace err = platform::com::err;

namespace {

// A multipart/mixed message with boundary "B" around the given parts (each: header lines, an
// empty line, content).
QByteArray mixed(std::initializer_list<QByteArray> parts) {
    // The two empty strings at the end make this text end in CR LF CR LF, which closes the header
    // block, so the first delimiter starts the body. The block holds two fields, Subject and
    // Content-Type, which is why tests built on it expect a header count of 2 even when a part
    // fails.
    QByteArray m = crlf({"Subject: test", "Content-Type: multipart/mixed; boundary=B", "", ""});
    // The CR LF added after each part belongs to the delimiter that follows, not to the content: a
    // part ending in "P" is expected back as "P". A part that needs a line break at its end must
    // bring its own.
    for (const auto& p : parts)
        m += "--B\r\n" + p + "\r\n";
    m += "--B--\r\n";
    return m;
}

// The decode method has to be set before the parse, because it decides whether Base64 attachments
// are decoded during it. An error raised by the parse leaves through here and takes the message
// with it, so tests that look at a message after a failure create their own.
std::shared_ptr<Message> parsed(const QByteArray& text, cvmime10::DecodeMethod method = DecodeOnFirstCall) {
    auto m = std::make_shared<Message>();
    m->setBase64Decode(method);
    m->ParseMessage(text);
    return m;
}

// Names come in the order of the collection, and callers compare the whole list, so a test fails
// on a changed order as well as on a wrong name.
QStringList fileNames(const Message& m) {
    QStringList names;
    for (const auto& f : m.Files()->NewEnum())
        names << f->FileName();
    return names;
}

// n nested multipart levels (the message body is the first) with a text leaf in the innermost.
QByteArray nested(int n) {
    // For n = 2 the text is the L1 header block, "--L1", a multipart header block naming L2,
    // "--L2", and then the text leaf. Each level has a single part.
    QByteArray m = "Content-Type: multipart/mixed; boundary=L1\r\n\r\n";
    for (int i = 1; i <= n; ++i) {
        m += "--L" + QByteArray::number(i) + "\r\n";
        // A level above the innermost holds another multipart whose boundary is the one the next
        // pass writes as its delimiter, so the two numbers must stay one apart.
        if (i < n)
            m += "Content-Type: multipart/mixed; boundary=L" + QByteArray::number(i + 1) + "\r\n\r\n";
        else
            m += "Content-Type: text/plain\r\n\r\ninnermost\r\n";
    }
    // No closing delimiters are written, so the leaf runs to the end of the text and keeps its
    // final CR LF.
    return m;
}

} // namespace

// The collections exist before any parse, so a caller can ask a new Message for their counts
// without a null check.
TEST(Message, StartsEmpty) {
    Message m;
    EXPECT_EQ(m.Base64Decode(), DecodeOnFirstCall);
    EXPECT_FALSE(m.GetHeadersOnly());
    EXPECT_EQ(m.Headers()->Count(), 0);
    EXPECT_EQ(m.Files()->Count(), 0);
    EXPECT_EQ(m.Headers(), m.Headers()); // the same collection on every read
    EXPECT_TRUE(m.MessageText().isEmpty());
    EXPECT_TRUE(m.MessageID().isEmpty());
}

TEST(Message, WithoutEmptyLineRaisesAndKeepsOnlyTheText) {
    Message m;
    // The last empty string gives just one CR LF after "To: y". With no CR LF CR LF in the text
    // the end of the header block is not found, and neither of the two lines becomes a field.
    const QByteArray text = crlf({"Subject: x", "To: y", ""});
    EXPECT_EQ(errorOf([&] { m.ParseMessage(text); }), err::InvalidCall);
    EXPECT_EQ(m.Headers()->Count(), 0);
    EXPECT_EQ(m.MessageText(), text);
    EXPECT_TRUE(m.BodyPlain().isEmpty());
}

TEST(Message, SinglePartBodies) {
    // The first row starts with CR LF CR LF, so the header block before the empty line has no
    // fields and the count is 0. The row with Base64 on two lines shows that the line break inside
    // it is skipped: the lines decode to 3 and 5 bytes, which join to the 8 expected.
    struct Case {
        QByteArray text;
        int headers;
        QByteArray plain;
    } cases[] = {
        {"\r\n\r\nno headers", 0, "no headers"},
        {crlf({"Content-Type: text/html", "", "<b>x</b>"}), 1, "<b>x</b>"},
        // text bodies are decoded by their transfer encoding
        {crlf({"Content-Transfer-Encoding: quoted-printable", "", "a=3Db"}), 1, "a=b"},
        {crlf({"Content-Transfer-Encoding: base64", "", "QUJD"}), 1, "ABC"},
        {crlf({"Content-Type: text/html", "Content-Transfer-Encoding: base64", "", "PGI+", "eDwvYj4="}), 2,
         "<b>x</b>"},
        {crlf({"Content-Type: text/plain", "Content-Transfer-Encoding: 8bit", "", "a=3Db"}), 2, "a=3Db"},
        // types that are text, or not data at least, stay bodies
        {crlf({"Content-Type: message/rfc822", "", "Subject: inner", "", "x"}), 1,
         crlf({"Subject: inner", "", "x"})},
        {crlf({"Content-Type: ", "", "x"}), 1, "x"},
        {crlf({"Content-Type: text/calendar; x=application/pdf", "", "x"}), 1, "x"},
        {crlf({"Content-Type: text/plain", "Content-Disposition: inline; filename=a.txt", "", "x"}), 2, "x"},
        // multipart without a boundary: the whole body, delimiter lines and all
        {crlf({"Content-Type: multipart/mixed", "", "--B", "Content-Type: text/plain", "", "x", "--B--"}), 1,
         crlf({"--B", "Content-Type: text/plain", "", "x", "--B--"})},
        {crlf({"Content-Type: text/plain", "", "line one", "", "line three"}), 1,
         crlf({"line one", "", "line three"})},
    };
    for (const auto& c : cases) {
        const auto m = parsed(c.text);
        EXPECT_EQ(m->Headers()->Count(), c.headers) << c.text.constData();
        EXPECT_EQ(m->BodyPlain(), c.plain) << c.text.constData();
        // The text of a single-part message goes to BodyPlain whatever its type, so even the
        // text/html rows leave BodyHTML empty. In a multipart message a text/html leaf does go to
        // BodyHTML.
        EXPECT_TRUE(m->BodyHTML().isEmpty());
        // This also covers the text/plain row with an inline disposition and a filename: for text,
        // a filename there is not enough to make a file.
        EXPECT_EQ(m->Files()->Count(), 0);
        // The raw text is kept as it came, so the rows with an encoded body still show the encoded
        // form here while BodyPlain shows the decoded one.
        EXPECT_EQ(m->MessageText(), c.text);
    }
}

// A single-part message that is named, or whose type is data, is one file named as a part's.
TEST(Message, SinglePartFiles) {
    // The expected name is in lower case even where the message has "A.bin" or "Notes.TXT", and it
    // also serves as the key for the lookup below. The data is what remains after the transfer
    // encoding is undone.
    struct Case {
        const char* what;
        QByteArray text;
        QString name;
        QByteArray data;
    } cases[] = {
        {"image without a name", crlf({"Content-Type: image/PNG", "", "png"}), "unknown", "png"},
        {"octet-stream named by its disposition",
         crlf({"Content-Type: application/octet-stream", "Content-Disposition: inline; filename=A.bin",
               "Content-Transfer-Encoding: base64", "", "QUJD"}),
         "a.bin", "ABC"},
        {"text/plain with a name", crlf({"Content-Type: text/plain; name=\"Notes.TXT\"", "", "n"}),
         "notes.txt", "n"},
        {"text/html as an attachment",
         crlf({"Content-Type: text/html", "Content-Disposition: attachment", "", "h"}), "unknown", "h"},
        {"no content type, attachment disposition",
         crlf({"Content-Disposition: attachment; filename=x.dat",
               "Content-Transfer-Encoding: quoted-printable", "", "a=3Db"}),
         "x.dat", "a=b"},
    };
    for (const auto& c : cases) {
        const auto m = parsed(c.text);
        EXPECT_TRUE(m->BodyPlain().isEmpty()) << c.what;
        // The list must match before the lookup by name is tried, hence the assertion that ends
        // the test.
        ASSERT_EQ(fileNames(*m), QStringList{c.name}) << c.what;
        EXPECT_EQ(m->Files()->Item(c.name)->FileData(), c.data) << c.what;
    }

    // A malformed name still fails the parse, and the text stays the plain body.
    Message broken;
    EXPECT_EQ(errorOf([&] {
                  broken.ParseMessage(crlf({"Content-Type: image/gif; name=\"x.gif", "", "G"}));
              }),
              err::InvalidCall);
    // After a successful parse a file's content is no longer in BodyPlain, yet here it is. The
    // name therefore has to be read before the body is given up to a file; in the other order a
    // bad name would lose the content.
    EXPECT_EQ(broken.BodyPlain(), "G");
    EXPECT_EQ(broken.Files()->Count(), 0);
}

TEST(Message, LeavesBecomeBodiesFilesOrNothing) {
    // An empty list means that no file is expected. Some rows differ on purpose from the
    // single-part rules: an unnamed image without an attachment disposition is dropped as a part,
    // but becomes "unknown" as a whole message. Likewise a boundary without any delimiter line
    // gives no body, whereas a multipart type without a boundary keeps the whole body as plain
    // text.
    struct Case {
        const char* what;
        QByteArray text;
        QByteArray plain;
        QByteArray html;
        QStringList files;
    } cases[] = {
        {"no delimiter line",
         crlf({"Content-Type: multipart/mixed; boundary=B", "", "just text", ""}),
         "",
         "",
         {}},
        {"plain then html",
         mixed({crlf({"Content-Type: text/plain", "", "P"}), crlf({"Content-Type: text/html", "", "H"})}),
         "P",
         "H",
         {}},
        {"two plain leaves: the last wins",
         mixed(
             {crlf({"Content-Type: text/plain", "", "one"}), crlf({"Content-Type: text/plain", "", "two"})}),
         "two",
         "",
         {}},
        {"text/plain with a name is a file",
         mixed({crlf({"Content-Type: text/plain; name=readme.txt", "", "R"})}),
         "",
         "",
         {"readme.txt"}},
        {"text/html with an attachment disposition and no name",
         mixed({crlf({"Content-Type: text/html", "Content-Disposition: attachment", "", "H"})}),
         "",
         "",
         {"unknown"}},
        {"an empty name is no name",
         mixed({crlf({"Content-Type: application/pdf; name=\"\"", "", "G"})}),
         "",
         "",
         {"unknown"}},
        {"an empty disposition name keeps the content type's",
         mixed({crlf({"Content-Type: image/gif; name=a.gif", "Content-Disposition: attachment; filename=\"\"",
                      "", "G"})}),
         "",
         "",
         {"a.gif"}},
        {"a name in the disposition wins over the content type's",
         mixed({crlf({"Content-Type: image/gif; name=a.gif", "Content-Disposition: inline; filename=b.gif",
                      "", "G"})}),
         "",
         "",
         {"b.gif"}},
        {"image without a name or attachment disposition",
         mixed({crlf({"Content-Type: image/gif", "", "G"})}),
         "",
         "",
         {}},
        {"inline disposition with a filename",
         mixed({crlf({"Content-Type: image/gif", "Content-Disposition: inline; filename=a.gif", "", "G"})}),
         "",
         "",
         {}},
        // RFC 2045: a part without a content type is plain text, so its disposition counts.
        {"no content type, attachment disposition",
         mixed({crlf({"Content-Disposition: attachment; filename=a.bin", "", "G"})}),
         "",
         "",
         {"a.bin"}},
        {"no content type is plain text", mixed({crlf({"Content-ID: <x>", "", "T"})}), "T", "", {}},
        {"text/plain beats text/html in one value",
         mixed({crlf({"Content-Type: text/html; x=text/plain", "", "P"})}),
         "P",
         "",
         {}},
        {"a base64 text body is decoded",
         mixed({crlf({"Content-Type: text/plain", "Content-Transfer-Encoding: base64", "", "QUJD"})}),
         "ABC",
         "",
         {}},
        {"a text body that is not Base64 after all stays as it came",
         mixed({crlf({"Content-Type: text/plain", "Content-Transfer-Encoding: base64", "", "QUJDQ"})}),
         "QUJDQ",
         "",
         {}},
        // A malformed transfer encoding naming both: Base64 is looked for first.
        {"base64 and quoted-printable named together: Base64",
         mixed({crlf({"Content-Type: text/plain", "Content-Transfer-Encoding: quoted-printable, base64", "",
                      "PUFC"})}),
         "=AB",
         "",
         {}},
        {"a quoted-printable html body is decoded",
         mixed({crlf(
             {"Content-Type: text/html", "Content-Transfer-Encoding: Quoted-Printable", "", "a=3Db="})}),
         "",
         "a=b",
         {}},
        {"a part without header lines is plain text",
         mixed({crlf({"Content-Type: text/plain", "", "P"}), crlf({"", "text"})}),
         "text",
         "",
         {}},
        {"... all of it, an empty line further on included",
         mixed({crlf({"", "Content-Type: text/html", "", "P"})}),
         "Content-Type: text/html\r\n\r\nP",
         "",
         {}},
        {"a part without header lines or content is no part",
         mixed({crlf({"Content-Type: text/plain", "", "P"}), crlf({"", ""})}),
         "P",
         "",
         {}},
        {"a part with nothing after its empty line is no part",
         crlf({"Content-Type: multipart/mixed; boundary=B", "", "--B", "Content-Type: text/plain; name=a", "",
               ""}),
         "",
         "",
         {}},
        {"a delimiter in another case does not split",
         crlf({"Content-Type: multipart/mixed; boundary=B", "", "--b", "Content-Type: text/plain", "", "P",
               "--b--"}),
         "",
         "",
         {}},
        {"only the top-level content type counts",
         crlf({"Content-Type: multipart/mixed; boundary=B", "Content-Disposition: attachment; filename=x", "",
               "--B", "Content-Type: text/plain", "", "P", "--B--"}),
         "P",
         "",
         {}},
    };
    for (const auto& c : cases) {
        const auto m = parsed(c.text);
        EXPECT_EQ(m->BodyPlain(), c.plain) << c.what;
        EXPECT_EQ(m->BodyHTML(), c.html) << c.what;
        EXPECT_EQ(fileNames(*m), c.files) << c.what;
    }
}

TEST(Message, NestedAlternativeInsideMixed) {
    // This is a complete part with its own header block, so it can be handed to mixed like a leaf.
    // The final empty string ends the inner closing delimiter with a CR LF, and mixed then adds
    // the one that belongs to the outer delimiter.
    const QByteArray inner =
        crlf({"Content-Type: multipart/alternative; boundary=\"A\"", "", "--A", "Content-Type: text/plain",
              "", "plain", "--A", "Content-Type: text/html", "", "html", "--A--", ""});
    const auto m =
        parsed(mixed({inner, crlf({"Content-Type: application/pdf; name=\"X.pdf\"", "", "%PDF"})}));
    EXPECT_EQ(m->BodyPlain(), "plain");
    EXPECT_EQ(m->BodyHTML(), "html");
    EXPECT_EQ(fileNames(*m), QStringList{"x.pdf"});
    // The file is stored as "x.pdf" and found here in upper case, so lookup by name ignores case.
    EXPECT_EQ(m->Files()->Item("X.PDF")->FileData(), "%PDF");
}

TEST(Message, DuplicateNamesAreNumbered) {
    // The temporary QByteArray lives until the end of the full expression, so the pointer from
    // constData stays valid throughout the call to crlf. Moving the call out into a named pointer
    // would leave it dangling.
    const auto part = [](const char* name) {
        return crlf(
            {QByteArray("Content-Type: application/pdf; name=\"").append(name).append('"').constData(), "",
             "x"});
    };
    const auto m =
        parsed(mixed({part("Report.PDF"), part("report.pdf"), part("REPORT.pdf"), part("[1] report.pdf")}));
    // Names are compared in lower case and take the lowest free number. The second and third parts
    // find "report.pdf" taken and become [1] and [2]. The fourth brings the name "[1] report.pdf"
    // itself, which is taken by then, so it gets a prefix of its own in front of the one it has.
    EXPECT_EQ(fileNames(*m),
              (QStringList{"report.pdf", "[1] report.pdf", "[2] report.pdf", "[1] [1] report.pdf"}));
    // Numbering and lower case apply to the file name alone; the content type keeps the spelling
    // of the third part.
    EXPECT_EQ(m->Files()->Item("[2] REPORT.PDF")->ContentType(), "application/pdf; name=\"REPORT.pdf\"");
}

TEST(Message, NoFreeNameDropsTheAttachment) {
    // Two parses into one object: the name itself and the numbers 1 to 10001 are taken by the
    // first 10002 parts, and the last two find no free name.
    const auto sameNames = [](int parts) {
        QByteArray text = "Content-Type: multipart/mixed; boundary=B\r\n\r\n";
        for (int i = 0; i < parts; ++i)
            text += "--B\r\nContent-Type: a/b; name=same\r\n\r\nx\r\n";
        return text + "--B--\r\n";
    };
    Message m;
    m.ParseMessage(sameNames(6000));
    // The first parse stores 6000 files and this one 4002 of its 4004. Dropping the last two
    // raises no error, so the count below is the sign of it.
    m.ParseMessage(sameNames(4004));
    ASSERT_EQ(m.Files()->Count(), 10002);
    EXPECT_EQ(m.Files()->NewEnum().last()->FileName(), "[10001] same");
}

TEST(Message, AttachmentDataByEncoding) {
    const QByteArray b64 = crlf({"QUJD", "QUJD"}); // 10 characters, "ABCABC"
    const QByteArray text = mixed({
        crlf({"Content-Type: a/b; name=b64", "Content-Transfer-Encoding: BASE64", "Content-ID: <id@x>", "",
              "QUJD", "QUJD"}),
        crlf({"Content-Type: a/b; name=qp", "Content-Transfer-Encoding: x-quoted-printable-y", "",
              "a=3Db=", "c"}),
        crlf({"Content-Type: a/b; name=seven", "Content-Transfer-Encoding: 7bit", "", "a=3Db"}),
        crlf({"Content-Type: a/b; name=none", "", "a=3Db"}),
        crlf({"Content-Type: a/b; name=bad", "Content-Transfer-Encoding: base64", "", "QUJDQ"}),
        // malformed, naming both encodings: Base64 is looked for first
        crlf({"Content-Type: a/b; name=both", "Content-Transfer-Encoding: quoted-printable; base64", "",
              "PUFC"}),
    });

    {
        const auto m = parsed(text, DecodeOnFirstCall);
        const auto files = m->Files();
        const auto b = files->Item("b64");
        EXPECT_EQ(b->Encoding(), "BASE64");
        EXPECT_EQ(b->ContentID(), "<id@x>");
        // These checks must come before the first FileData call, which does the decoding and
        // changes them. Until then the decoded length is unknown and reads -1.
        EXPECT_FALSE(b->Decoded());
        EXPECT_EQ(b->FileLength(), -1);
        EXPECT_EQ(b->FileLengthEnc(), b64.size());
        EXPECT_EQ(b->FileData(), "ABCABC");
        EXPECT_TRUE(b->Decoded());
        EXPECT_EQ(b->FileLength(), 6);
        // The encoded length stays available after decoding and counts the line break too: 4 + 2 +
        // 4 = 10.
        EXPECT_EQ(b->FileLengthEnc(), b64.size());

        const auto qp = files->Item("qp");
        // Quoted-printable is decoded during the parse even when the method is DecodeOnFirstCall;
        // the method delays Base64 alone.
        EXPECT_TRUE(qp->Decoded());
        EXPECT_EQ(qp->FileData(), "a=bc");
        EXPECT_EQ(qp->FileLength(), 4);
        // The encoded content has 6 characters, then CR LF, then "c", which makes 9. Decoding
        // turns "=3D" into "=" and removes the "=" at the line end along with its line break,
        // leaving 4.
        EXPECT_EQ(qp->FileLengthEnc(), 9);

        // With 7bit or no encoding the bytes pass through untouched, so "=3D" is not decoded.
        // There is no encoded form to measure, hence -1.
        for (const char* name : {"seven", "none"}) {
            const auto f = files->Item(name);
            EXPECT_EQ(f->FileData(), "a=3Db") << name;
            EXPECT_EQ(f->FileLength(), 5) << name;
            EXPECT_EQ(f->FileLengthEnc(), -1) << name;
        }
        EXPECT_EQ(files->Item("none")->Encoding(), "");

        const auto both = files->Item("both");
        EXPECT_FALSE(both->Decoded());
        // "PUFC" is Base64 for "=AB". A quoted-printable pass afterwards would turn that into one
        // byte, so this value shows that a single decoder runs.
        EXPECT_EQ(both->FileData(), "=AB");

        const auto bad = files->Item("bad");
        EXPECT_FALSE(bad->Decoded());
        // DecodeAll decodes what is still waiting and does not raise on bad data. The five
        // characters of "QUJDQ" are no valid Base64, so the file's data becomes a 10-character
        // marker, whereas a text body with the same content is left as it came.
        files->DecodeAll();
        EXPECT_EQ(bad->FileData(), "_ERRDECODE");
        EXPECT_EQ(bad->FileLength(), 10);
    }
    {
        const auto m = parsed(text, DecodeOnParse);
        const auto b = m->Files()->Item("b64");
        EXPECT_TRUE(b->Decoded());
        EXPECT_EQ(b->FileLength(), 6);
        // Decoding during the parse leaves no encoded length behind: -1 here, against 10 for the
        // same part in the first block.
        EXPECT_EQ(b->FileLengthEnc(), -1);
        EXPECT_EQ(b->FileData(), "ABCABC");
        EXPECT_EQ(m->Files()->Item("bad")->FileData(), "_ERRDECODE");
    }
    {
        // Any value other than DecodeOnParse acts as DecodeOnFirstCall.
        const auto m = parsed(text, cvmime10::DecodeMethod(7));
        EXPECT_EQ(m->Base64Decode(), cvmime10::DecodeMethod(7));
        EXPECT_FALSE(m->Files()->Item("b64")->Decoded());
    }
}

TEST(Message, EveryByteOfAnAttachmentComesBack) {
    const QByteArray bytes = mimetest::allBytes();
    QByteArray qp;
    // The loop variable must be unsigned: where char is signed, bytes from 0x80 up would become
    // negative numbers and give more than two digits. Padding matters for small values, such as
    // 0x0A, which becomes "=0a".
    for (unsigned char c : bytes)
        qp += "=" + QByteArray::number(c, 16).rightJustified(2, '0');
    // The "=" after the quoted-printable data is a soft line break at the end of the content,
    // which must vanish without adding a byte.
    const QByteArray text = mixed({
        "Content-Type: a/b; name=b64\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
            cvmime10::Base64().Encode(bytes),
        "Content-Type: a/b; name=qp\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + qp + "=",
        // raw 8-bit data; "\r\n\r\n" and the delimiter do not occur in it
        "Content-Type: a/b; name=raw\r\nContent-Transfer-Encoding: binary\r\n\r\n" + bytes,
    });
    for (const auto method : {DecodeOnFirstCall, DecodeOnParse}) {
        const auto m = parsed(text, method);
        EXPECT_EQ(m->Files()->Item("b64")->FileData(), bytes);
        EXPECT_EQ(m->Files()->Item("qp")->FileData(), bytes);
        EXPECT_EQ(m->Files()->Item("raw")->FileData(), bytes);
    }
}

TEST(Message, FilesOutliveTheirMessage) {
    const QByteArray text =
        mixed({crlf({"Content-Type: a/b; name=x", "Content-Transfer-Encoding: base64", "", "QUJD"})});
    cvmime10::FilePtr file;
    cvmime10::FilesPtr files;
    cvmime10::HeaderPtr subject;
    {
        auto m = std::make_shared<Message>();
        // The argument is a deep copy that is destroyed at the end of this statement, so the file
        // decoded further down cannot be leaning on the test's own text.
        m->ParseMessage(QByteArray(text.constData(), text.size()));
        file = m->Files()->Item("x");
        files = m->Files();
        subject = m->Headers()->Item("subject");
        m->Reset();
        EXPECT_EQ(m->Files()->Count(), 0);
        // Reset puts a new collection in place instead of emptying the old one. If it cleared in
        // place, the held pointer would show a count of 0 below.
        EXPECT_NE(m->Files(), files);
    }
    EXPECT_EQ(files->Count(), 1);
    EXPECT_EQ(subject->Value(), "test");
    EXPECT_FALSE(file->Decoded());
    EXPECT_EQ(file->FileData(), "ABC"); // decoded after the message is gone
}

TEST(Message, RawCallerMemoryIsNotKept) {
    QByteArray storage =
        mixed({crlf({"Content-Type: a/b; name=x", "Content-Transfer-Encoding: base64", "", "QUJD"})});
    Message m;
    // fromRawData wraps the memory of storage without copying it, so a Message that merely shared
    // this array would still be reading the caller's buffer later on. Base64 with the default
    // method is used because its decoding waits until after the buffer has changed.
    m.ParseMessage(QByteArray::fromRawData(storage.constData(), storage.size()));
    const auto file = m.Files()->Item("x");
    storage.fill('#'); // the caller's buffer changes after the parse
    EXPECT_EQ(file->FileData(), "ABC");
}

TEST(Message, ParsesAccumulateUntilReset) {
    Message m;
    m.ParseMessage(
        mixed({crlf({"Content-Type: a/b; name=f", "", "1"}), crlf({"Content-Type: text/html", "", "H"})}));
    m.ParseMessage(crlf({"Subject: second", "Content-Type: multipart/mixed; boundary=B", "", "--B",
                         "Content-Type: a/b; name=F", "", "2", "--B--"}));
    // A repeated field is joined to the earlier one with a blank, across parses as well as within
    // one.
    EXPECT_EQ(m.Headers()->Item("subject")->Value(), "test second");
    // "F" is lowered to "f", which the first message already took, so names are unique over the
    // whole life of the collection and not per parse.
    EXPECT_EQ(fileNames(m), (QStringList{"f", "[1] f"}));
    EXPECT_EQ(m.BodyHTML(), "H"); // the second message had none
    // The merged content type names boundary B, which this body lacks: no parts.
    m.ParseMessage(crlf({"X: 1", "", "--C", "Content-Type: text/plain", "", "new", "--C--"}));
    EXPECT_EQ(m.Files()->Count(), 2);

    // Both settings are moved off their defaults so that the checks after Reset can tell a
    // restored value from one that never changed.
    m.setBase64Decode(DecodeOnParse);
    m.setGetHeadersOnly(true);
    m.Reset();
    EXPECT_EQ(m.Base64Decode(), DecodeOnFirstCall);
    EXPECT_FALSE(m.GetHeadersOnly());
    EXPECT_EQ(m.Headers()->Count(), 0);
    EXPECT_EQ(m.Files()->Count(), 0);
    EXPECT_TRUE(m.BodyHTML().isEmpty());
    EXPECT_TRUE(m.BodyPlain().isEmpty());
    EXPECT_TRUE(m.MessageText().isEmpty());
    // The header fields and the names in use are gone too: the content type is not joined to an
    // older one, and "f" is free again without a number.
    m.ParseMessage(mixed({crlf({"Content-Type: a/b; name=f", "", "1"})}));
    EXPECT_EQ(fileNames(m), QStringList{"f"});
}

TEST(Message, HeadersOnlyChangesNothingAndMessageIDStaysEmpty) {
    const QByteArray text =
        mixed({crlf({"Content-Type: text/plain", "", "P"}), crlf({"Content-Type: a/b; name=f", "", "1"})});
    Message m;
    m.setGetHeadersOnly(true);
    EXPECT_TRUE(m.GetHeadersOnly());
    // The extra line goes in front of the header block and is parsed as a further field. It does
    // not fill MessageID, and the flag set above does not stop the body and the file from being
    // read.
    m.ParseMessage("Message-ID: <a@b>\r\n" + text);
    EXPECT_EQ(m.BodyPlain(), "P");
    EXPECT_EQ(m.Files()->Count(), 1);
    EXPECT_TRUE(m.MessageID().isEmpty());
}

TEST(Message, FailuresKeepWhatWasAdded) {
    // The counts show how far a parse gets before it fails. Header fields are stored before the
    // boundary is read, so a bad boundary still leaves 2. A part with a bad header block leaves no
    // body even though a good part precedes it, so the parts are all split before a leaf is
    // stored. A bad name is met later, while leaves are stored in order, so the body and the file
    // before it remain.
    struct Case {
        const char* what;
        QByteArray text;
        int headers;
        QByteArray plain;
        int files;
    } cases[] = {
        {"unterminated boundary quote",
         crlf({"Subject: a", "Content-Type: multipart/mixed; boundary=\"B", "", "x"}), 2, "", 0},
        {"closing delimiter before the first part",
         crlf({"Content-Type: multipart/mixed; boundary=B", "", "--B--", "--B", "Content-Type: text/plain",
               "", "x"}),
         1, "", 0},
        {"a part's header block begins with a folded line",
         mixed({crlf({"Content-Type: text/plain", "", "P"}), crlf({" folded: x", "", "y"})}), 2, "", 0},
        {"an unterminated name after a body and a file",
         mixed({crlf({"Content-Type: text/plain", "", "P"}), crlf({"Content-Type: a/b; name=f", "", "1"}),
                crlf({"Content-Type: a/b; name=\"broken", "", "2"})}),
         2, "P", 1},
        {"a message header block that begins with a folded line", crlf({" x", "Subject: a", "", "b"}), 0, "",
         0},
    };
    for (const auto& c : cases) {
        // A fresh Message for each row is needed because what a failed parse stored stays in the
        // object.
        Message m;
        EXPECT_EQ(errorOf([&] { m.ParseMessage(c.text); }), err::InvalidCall) << c.what;
        EXPECT_EQ(m.Headers()->Count(), c.headers) << c.what;
        EXPECT_EQ(m.BodyPlain(), c.plain) << c.what;
        EXPECT_EQ(m.Files()->Count(), c.files) << c.what;
    }
}

TEST(Message, NestingIsSplitDownToSixtyFourLevels) {
    // The message body counts as level 1, so 64 is the deepest nesting whose leaf is still
    // reached.
    EXPECT_EQ(parsed(nested(64))->BodyPlain(), "innermost\r\n"); // no delimiter follows it
    // The 65th level is content, not parts: no body, no failure.
    const auto deep = parsed(nested(65));
    EXPECT_TRUE(deep->BodyPlain().isEmpty());
    EXPECT_EQ(deep->Files()->Count(), 0);
    // Far deeper nesting neither exhausts the stack nor fails.
    const auto deeper = parsed(nested(5000));
    EXPECT_TRUE(deeper->BodyPlain().isEmpty());
    // The collection holds the message's own Content-Type alone; the header lines of parts do not
    // enter it, however many levels there are.
    EXPECT_EQ(deeper->Headers()->Count(), 1);
}
