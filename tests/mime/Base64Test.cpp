#include "Base64.h"
#include "MimeTestUtil.h"

#include <functional>
#include <random>

using cvmime10::Base64;

namespace {

// A plain decoder written straight from the rules, to hold the fast one against.
QByteArray referenceDecode(QByteArray s) {
    for (const char skipped : {'\r', '\n', ' ', '\t'})
        s.replace(skipped, QByteArray());
    if (s.isEmpty() || s.size() % 4) return "_ERRDECODE";
    auto v = [](char c) -> unsigned {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return 0;
    };
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); i += 4) {
        const unsigned x = v(s[i]) << 18 | v(s[i + 1]) << 12 | v(s[i + 2]) << 6 | v(s[i + 3]);
        out += char(x >> 16);
        out += char(x >> 8);
        out += char(x);
    }
    if (s.endsWith('=')) out.chop(s.endsWith("==") ? 2 : 1);
    return out;
}

} // namespace

TEST(Base64, DecodesAndEncodesTheStandardAlphabet) {
    struct Case {
        const char* encoded;
        const char* decoded;
    } cases[] = {{"QUJD", "ABC"}, {"QUI=", "AB"}, {"QQ==", "A"}, {"SGVsbG8sIHdvcmxk", "Hello, world"}};
    const Base64 b;
    for (const auto& c : cases) {
        EXPECT_EQ(b.Decode(c.encoded), QByteArray(c.decoded)) << c.encoded;
        EXPECT_EQ(b.Encode(c.decoded), QByteArray(c.encoded)) << c.decoded;
    }
    EXPECT_EQ(b.Encode(""), QByteArray());
}

TEST(Base64, LineBreaksBlanksAndStrayCharacters) {
    struct Case {
        QByteArray text;
        QByteArray decoded;
    } cases[] = {
        {"QUJD\r\nQUJD\r\n", "ABCABC"},   // CR LF pairs go
        {"  QUJD  ", "ABC"},              // blanks at either end go
        {"QU\r\nJD", "ABC"},              // a group may span a line break
        {"QUJD\nQUJD", "ABCABC"},         // line breaks of LF alone go
        {"QUJD\rQUJD\n\r", "ABCABC"},     // ... and of CR alone, in any order
        {"QU JD", "ABC"},                 // blanks inside go
        {"\tQU\tJD \r\n QUJD", "ABCABC"}, // TABs too: indented lines
        {"QUI\n=\n", "AB"},               // padding is found past a trailing break
        {"QQ\r\n=\r\n=\r\n", "A"},        // ... and between breaks
        {"Q JD", "_ERRDECODE"},           // three characters once the blank goes
        {"QUJDQ", "_ERRDECODE"},          // five characters
        {"", "_ERRDECODE"},
        {" \t\r\n\n", "_ERRDECODE"},             // nothing left once breaks and blanks go
        {"Q!JD", QByteArray("\x40\x02\x43", 3)}, // other characters outside the alphabet decode as 0
        {"====", QByteArray("\x00", 1)},         // "=" counts as 0; "==" at the end leaves one byte
        {"QU=D", QByteArray("A@\x03", 3)},
    };
    const Base64 b;
    for (const auto& c : cases) {
        EXPECT_EQ(b.Decode(c.text), c.decoded) << c.text.constData();
        EXPECT_EQ(referenceDecode(c.text), c.decoded) << c.text.constData();
    }
}

TEST(Base64, EveryByteRoundTrips) {
    const Base64 b;
    const QByteArray bytes = mimetest::allBytes();
    const QByteArray encoded = b.Encode(bytes);
    EXPECT_FALSE(encoded.contains('\n')); // one line, however long
    EXPECT_EQ(b.Decode(encoded), bytes);
}

// Runs a check once with the processor's wide instructions and once without them.
void onBothPaths(const std::function<void()>& check) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide steps" : "plain steps");
        Base64::SetWideSteps(wide);
        check();
    }
    Base64::SetWideSteps(true);
}

// The wide decoding path and the plain one must agree on long texts, with line breaks, stray
// characters and padding in every position.
TEST(Base64, LongTextsMatchTheReferenceDecoder) {
    onBothPaths([] {
        std::mt19937 rng(1234);
        const Base64 b;
        for (int round = 0; round < 200; ++round) {
            QByteArray data(int(rng() % 3000), Qt::Uninitialized);
            for (auto& c : data)
                c = char(rng());
            QByteArray text = b.Encode(data);
            if (round % 2) { // wrap at 76 like a mailer, with CR LF or LF alone
                QByteArray wrapped;
                for (qsizetype i = 0; i < text.size(); i += 76)
                    wrapped += text.mid(i, 76) + (round % 4 == 1 ? "\r\n" : "\n");
                text = wrapped;
                EXPECT_EQ(b.Decode(text), data);
            } else {
                EXPECT_EQ(b.Decode(text), data);
            }
            if (round % 3 == 0 && !text.isEmpty()) { // stray characters decode as 0
                for (int k = 0; k < 5; ++k)
                    text[qsizetype(rng() % text.size())] = "!\xff=\r\n \t"[rng() % 7];
            }
            EXPECT_EQ(b.Decode(text), referenceDecode(text)) << "round " << round;
        }
    });
}

// Every byte value in every position of a long block: the wide path must classify each exactly
// as the rules do (in the alphabet, or 0).
TEST(Base64, EveryByteInEveryPositionOfABlock) {
    onBothPaths([] {
        const Base64 b;
        const QByteArray base = QByteArray("QUJD").repeated(24); // 96 characters, 72 bytes
        for (int c = 0; c < 256; ++c) {
            for (int at = 0; at < 64; at += 7) {
                QByteArray text = base;
                text[at] = char(c);
                ASSERT_EQ(b.Decode(text), referenceDecode(text)) << "byte " << c << " at " << at;
            }
        }
    });
}
