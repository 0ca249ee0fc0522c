/*
 * Builds MIME messages in memory as raw bytes for the parsers to be timed on. The random
 * generators start from fixed seeds and no state survives a call, so equal arguments give
 * byte-identical messages. The message builders write delimiter lines and headers by hand and
 * append generated bodies between them. Those bodies end in CR LF, which puts the delimiter that
 * follows at the start of a line, where a parser looks for it. The hostile shapes bypass the
 * generators and stretch one header block with filler.
 */
#include "BenchMessage.h"

#include <cstdint>

namespace mimebench {

namespace {

// A xorshift generator: a state of zero would yield zero for ever, so s must start nonzero.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
};

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Quoted-printable text of about `bytes` characters: words, some Latin-1 letters as =XX, soft
// breaks at 76 columns and hard line breaks now and then.
QByteArray makeQuotedPrintable(qsizetype bytes) {
    // The =XX escapes are already encoded and a word is added whole, so a line break never splits
    // an escape.
    static const char* words[] = {"mail",          "server",  "frozen",  "queue",  "delivery",
                                  "R=E9sum=E9",    "=C4rger", "message", "header", "=3D",
                                  "administrator", "na=EFve", "relay"};
    Rng rng{0x9E3779B97F4A7C15ull};
    QByteArray out;
    out.reserve(bytes + 128);
    int column = 0;
    while (out.size() < bytes) {
        const QByteArray w = words[rng.next() % (sizeof words / sizeof *words)];
        // A line holds at most 75 characters, counting the space after each word, which leaves
        // column 76 for the = of a soft break.
        if (column + w.size() + 1 > 75) {
            if (rng.next() % 4 == 0) {
                out += "\r\n";
            } else {
                out += "=\r\n";
            }
            column = 0;
        }
        out += w;
        out += ' ';
        column += int(w.size()) + 1;
    }
    out += "\r\n";
    return out;
}

// Gives headers, blank line and body, but no delimiter: the caller writes that first. The name
// goes between quotes unescaped, so it must hold no quote or line break.
QByteArray attachment(const char* name, qsizetype bytes, unsigned seed) {
    return QByteArray("Content-Type: application/octet-stream; name=\"") + name +
           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
           "\"\r\n\r\n" + makeBase64(bytes, seed);
}

} // namespace

QByteArray makeBase64(qsizetype dataBytes, unsigned seed) {
    // The seed has 32 bits and the constant has bits set above them, so the state cannot become
    // zero.
    Rng rng{0x2545F4914F6CDD1Dull ^ seed};
    // Rounds up to whole groups and writes no = padding, so 100 bytes become 34 groups, 136
    // characters that decode to 102 bytes.
    const qsizetype groups = (dataBytes + 2) / 3;
    QByteArray out;
    out.reserve(groups * 4 + groups / 19 * 2 + 8);
    for (qsizetype g = 0; g < groups; ++g) {
        const std::uint64_t v = rng.next();
        out += kAlphabet[v & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 18) & 63];
        // 19 groups of 4 characters fill a 76-column line.
        if (g % 19 == 18) out += "\r\n";
    }
    // With 38 groups the loop has just ended the line, and another CR LF would add a blank one.
    // With no data the result is a lone CR LF.
    if (!out.endsWith("\r\n")) out += "\r\n";
    return out;
}

QByteArray makeMessage(qsizetype attachmentBytes, qsizetype textBytes) {
    QByteArray m;
    // For 3,000,000 bytes an attachment takes 4,000,000 characters plus 105,262 for line ends; the
    // 4096 covers headers and delimiters.
    m.reserve(5 * (attachmentBytes * 4 / 3 + attachmentBytes / 57 * 2) + textBytes + 4096);
    m += "Received: from mx.example.org by relay.example.net\r\n"
         "From: Alice <alice@example.org>\r\nTo: bob@example.net\r\nSubject: Quarterly figures\r\n"
         "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"=_outer\"\r\n\r\n"
         "This is a multi-part message in MIME format.\r\n"
         "--=_outer\r\nContent-Type: multipart/alternative; boundary=\"=_alt\"\r\n\r\n"
         "--=_alt\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    m += makeQuotedPrintable(textBytes);
    m += "--=_alt\r\nContent-Type: text/html; charset=iso-8859-1\r\n\r\n<html><body>Figures</body></html>\r\n"
         "--=_alt--\r\n\r\n--=_outer\r\n";
    m += attachment("figures-1.bin", attachmentBytes, 1);
    m += "--=_outer\r\nContent-Type: multipart/mixed; boundary=\"=_inner\"\r\n\r\n--=_inner\r\n";
    m += attachment("figures-2.bin", attachmentBytes, 2);
    m += "--=_inner\r\n";
    m += attachment("figures-3.bin", attachmentBytes, 3);
    m += "--=_inner\r\nContent-Type: multipart/mixed; boundary=\"=_deep\"\r\n\r\n--=_deep\r\n";
    m += attachment("figures-4.bin", attachmentBytes, 4);
    m += "--=_deep\r\n";
    m += attachment("figures-5.bin", attachmentBytes, 5);
    // Closes the nested multiparts from the innermost outwards.
    m += "--=_deep--\r\n\r\n--=_inner--\r\n\r\n--=_outer--\r\n";
    return m;
}

QByteArray makeManyParts(int parts, qsizetype partBytes) {
    QByteArray m = "From: Alice <alice@example.org>\r\nTo: bob@example.net\r\nSubject: Many parts\r\n"
                   "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"=_many\"\r\n\r\n";
    for (int i = 0; i < parts; ++i) {
        // Part 7 becomes part-00007.bin; numbers above 99999 just make the name longer.
        const QByteArray name = "part-" + QByteArray::number(i).rightJustified(5, '0') + ".bin";
        m += "--=_many\r\n";
        m += attachment(name.constData(), partBytes, unsigned(i));
    }
    m += "--=_many--\r\n";
    return m;
}

QByteArray makeTinyParts(int parts) {
    QByteArray m = "Subject: Tiny parts\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n";
    // Widened before multiplying, so a large count does not overflow int.
    m.reserve(m.size() + qsizetype(parts) * 16 + 8);
    for (int i = 0; i < parts; ++i)
        m += "--B\r\na: b\r\n\r\nx\r\n";
    m += "--B--\r\n";
    return m;
}

const char* hostileName(Hostile shape) {
    switch (shape) {
    case Hostile::HeaderWithoutColon:
        return "header line without colon";
    case Hostile::ContentTypeBoundaryAtEnd:
        return "content type, boundary at its end";
    case Hostile::PartHeaderWithoutColon:
        return "part header line without colon";
    case Hostile::FoldedSubject:
        return "subject folded every 10 bytes";
    }
    return "";
}

QByteArray makeHostile(Hostile shape, qsizetype bytes) {
    QByteArray m;
    switch (shape) {
    case Hostile::HeaderWithoutColon:
        m.fill('X', bytes);
        m += "\r\n\r\nbody\r\n";
        break;
    case Hostile::ContentTypeBoundaryAtEnd:
        m = "Content-Type: multipart/mixed; ";
        // The filler precedes the boundary parameter, so a parser must get past all of it to learn
        // how to split the body.
        m += QByteArray(bytes, 'x');
        m += "; boundary=B\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\ntext\r\n--B--\r\n";
        break;
    case Hostile::PartHeaderWithoutColon:
        m = "Content-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\n";
        m += QByteArray(bytes, 'Y');
        m += "\r\n\r\ntext\r\n--B--\r\n";
        break;
    case Hostile::FoldedSubject:
        m = "Subject: s";
        m.reserve(bytes + 32);
        // Each round adds a continuation line, marked by its leading space. The last may overshoot
        // by a few bytes, which the reserve's 32 spare bytes cover together with the ending.
        while (m.size() < bytes)
            m += "\r\n folded";
        m += "\r\n\r\nbody\r\n";
        break;
    }
    return m;
}

} // namespace mimebench
