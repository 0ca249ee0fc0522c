/*
 * Pins down the exact output of CryptoAPI: the XOR encoding, digests, RC4, hex conversion and
 * random data. Text crosses into bytes through the ANSI code page, so many expectations are built
 * from code-page bytes rather than from Unicode literals. The message handler, random source
 * factory and built-in pass key are class-wide state; the fixture records messages through the
 * handler and resets all three after each test. Failures mostly show as an empty result, some with
 * one recorded message, so tests check both.
 */
#include "controlclient/shared/CryptoAPI.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <crypto++/osrng.h>

#include <cerrno>

using cvcomm121::CryptoAPI;
namespace cp = platform::codepage;

namespace {

struct Message {
    QString text;
    QString title;
    CryptoAPI::MessageIcon icon;
};

// Records what the class would show, and puts the class settings back after each test.
class CryptoAPITest : public ::testing::Test {
protected:
    // The handler holds the fixture's address, so TearDown has to remove it before the fixture is
    // destroyed.
    void SetUp() override {
        CryptoAPI::SetMessageHandler(
            [this](const QString& text, const QString& title, CryptoAPI::MessageIcon icon) {
                messages.push_back({text, title, icon});
            });
    }
    void TearDown() override {
        CryptoAPI::SetMessageHandler(nullptr);
        CryptoAPI::SetRandomSourceFactory(nullptr);
        CryptoAPI::SetBuiltInPassKey(QString());
    }

    CryptoAPI crypto;
    std::vector<Message> messages;
};

// Builds text from code-page bytes. It stops at the first NUL, so it cannot carry a zero byte.
QString ansi(const char* bytes) {
    return cp::fromAnsi(QByteArray(bytes));
}

// An empty string passes, which is why callers check the size as well.
bool isUpperHex(const QString& s) {
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

} // namespace

// The 65 is hexadecimal: 'a' is 0x61, and 0x61 ^ 0x65 = 0x04. 'e' is 0x65 itself and gives 00,
// which must stay two digits because decoding reads pairs. A character outside the code page
// becomes '?', 0x3F, and so 5a; the original cannot be recovered from that.
TEST_F(CryptoAPITest, CVEncryptXorsEachAnsiByteWith65) {
    const struct {
        QString in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"abc", "040706"},
        {"A", "24"},
        {"e", "00"},                   // leading zero kept
        {ansi("\xE9"), "8c"},          // é as its code-page byte
        {ansi("\x80"), "e5"},          // € is 0x80 in the code page, not U+20AC's low byte
        {QString(QChar(0x0100)), "5a"} // outside the code page: '?'
    };
    for (const auto& c : cases)
        EXPECT_EQ(crypto.CVEncrypt(c.in), QString::fromLatin1(c.out)) << c.in.toStdString();
}

// Decoding is the same XOR: 04 gives 0x61, 'a'. In "04zz06" the unreadable middle pair yields the
// 'a' before it again and 06 yields 'c', hence "aac". An odd length gives an empty result for the
// whole string, not just for the last digit.
TEST_F(CryptoAPITest, CVDecryptReadsPairsOfEitherCase) {
    const struct {
        const char* in;
        QString out;
    } cases[] = {
        {"040706", "abc"},
        {"24", "A"},
        {"0407A", ""}, // odd length
        {"", ""},
        {"8C", ansi("\xE9")}, // upper-case digits
        {"8c", ansi("\xE9")},
        {"E5", ansi("\x80")},
        {"04zz06", "aac"},                 // a bad pair repeats the previous character
        {"zz06", QString(QChar(0)) + "c"}, // ... or NUL before the first
        {"4z", QString(QChar(0))},         // half a number is no number
    };
    for (const auto& c : cases)
        EXPECT_EQ(crypto.CVDecrypt(QString::fromLatin1(c.in)), c.out) << c.in;
    // Bad input is passed over silently here, unlike in ConvertStringFromHex, which reports it.
    EXPECT_TRUE(messages.empty());
}

TEST_F(CryptoAPITest, ServerEncodingRoundTripsEveryByte) {
    QByteArray all;
    // Includes 0 and the bytes to which the code page assigns no character; these must survive the
    // way to text and back too. Each byte becomes two digits, 512 in all.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = cp::fromAnsi(all);
    const QString encoded = crypto.CVEncrypt(text);
    EXPECT_EQ(encoded.size(), 512);
    EXPECT_EQ(encoded, encoded.toLower());
    EXPECT_EQ(crypto.CVDecrypt(encoded), text);
    EXPECT_EQ(crypto.CVDecrypt(encoded.toUpper()), text);
}

TEST_F(CryptoAPITest, DigestsMatchPublishedVectors) {
    const struct {
        qint16 type;
        const char* in;
        const char* digest;
    } cases[] = {
        {CryptoAPI::HashMD2, "", "8350e5a3e24c153df2275c9f80692773"},
        {CryptoAPI::HashMD2, "abc", "da853b0d3f88d99b30283a69e6ded6bb"},
        {CryptoAPI::HashMD2, "message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
        {CryptoAPI::HashMD4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {CryptoAPI::HashMD4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {CryptoAPI::HashMD4, "message digest", "d9130a8164549fe818874806e1c7014b"},
        {CryptoAPI::HashMD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {CryptoAPI::HashMD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {CryptoAPI::HashMD5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {CryptoAPI::HashSHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {CryptoAPI::HashSHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {CryptoAPI::HashSHA1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (const auto& c : cases) {
        // CreateHash writes its hex digits in upper case, while the table is in lower case.
        const QString expected = QString::fromLatin1(c.digest).toUpper();
        EXPECT_EQ(crypto.CreateHash(c.in, c.type, true, false, false), expected) << c.type << " " << c.in;
        // The last argument makes no difference to the digest of these inputs.
        EXPECT_EQ(crypto.CreateHash(c.in, c.type, true, false, true), expected) << c.type << " " << c.in;
    }
    // A type outside the four known ones gives an empty string, without an exception.
    for (qint16 type : {qint16(-1), qint16(4), qint16(100)})
        EXPECT_EQ(crypto.CreateHash("abc", type, true, false, false), QString()) << type;
}

TEST_F(CryptoAPITest, DigestAsTextCarriesTheRawBytes) {
    // With the hex argument off, the 16 digest bytes come back as 16 code-page characters. Only
    // toAnsi turns them into the digest again; taking the low byte of each character would spoil
    // those from 0x80 to 0x9F.
    const QString digest = crypto.CreateHash("abc", CryptoAPI::HashMD5, false, false, false);
    EXPECT_EQ(cp::toAnsi(digest), QByteArray::fromHex("900150983cd24fb0d6963f7d28e17f72"));
}

// The login secret: MD5 of "<" + stamp + ">" + password, in lower case.
TEST_F(CryptoAPITest, LoginSecretDigest) {
    const auto secret = [this](const QString& stamp, const QString& password) {
        // Lowered here because CreateHash returns upper-case digits, and the secret is compared as
        // text.
        return crypto.CreateHash("<" + stamp + ">" + password, CryptoAPI::HashMD5, true, false, false)
            .toLower();
    };
    EXPECT_EQ(secret("1896.697170952@dbc.mtview.ca.us", "tanstaaf"), "c4cc0c11394864a8b263fe276efa78ac");
    // Non-ASCII text is hashed as its Windows-1252 bytes, not as UTF-8.
    EXPECT_EQ(secret(QString::fromUtf8("st\u00e4mp\u20ac"), QString::fromUtf8("p\u00e4ssw\u00f6rd")),
              "2961782527bab6eac7588e58204644db");
}

TEST_F(CryptoAPITest, PassKeyIsEmptyUntilTheHostSetsOne) {
    EXPECT_EQ(CryptoAPI::BuiltInPassKey(), QString());
    // The fourth argument appends the built-in pass key to the data before hashing. With no key
    // set it changes nothing; with "k3y" the hash is that of "abck3y".
    EXPECT_EQ(crypto.CreateHash("abc", CryptoAPI::HashMD5, true, true, false),
              crypto.CreateHash("abc", CryptoAPI::HashMD5, true, false, false));

    CryptoAPI::SetBuiltInPassKey("k3y");
    EXPECT_EQ(crypto.CreateHash("abc", CryptoAPI::HashMD5, true, true, false),
              crypto.CreateHash("abck3y", CryptoAPI::HashMD5, true, false, false));
}

TEST_F(CryptoAPITest, Rc4IsKeyedByTheMd5OfThePassPhrase) {
    const QString phrase = QString::fromUtf8("Sesam \u00f6ffne dich");
    const QString plain = QString::fromUtf8("Gr\u00fc\u00dfe, \u20ac100");
    crypto.Password(crypto.StringToByteArray(phrase));
    crypto.InputData(plain);
    crypto.Encrypt();

    // Expected bytes from an independent RC4 over MD5(phrase) in Windows-1252.
    const QString cipher = cp::fromAnsi(QByteArray::fromHex("762e7309c9806d0d35dbf2"));
    // OutputData holds the cipher as UTF-16 text, low byte first, not as raw bytes. Each cipher
    // byte is read as a code-page character and takes two bytes: 0x76 becomes 76 00, but 0x80 is
    // U+20AC and becomes AC 20. The 11 cipher bytes thus give 22.
    QByteArray utf16le;
    for (QChar c : cipher) {
        utf16le.append(char(c.unicode() & 0xFF));
        utf16le.append(char(c.unicode() >> 8));
    }
    EXPECT_EQ(crypto.OutputData(), utf16le);

    // A second object, so that nothing left over from encrypting can help the decryption.
    CryptoAPI other;
    other.Password(other.StringToByteArray(phrase));
    // Decrypt takes the cipher as text, one character per cipher byte, not the UTF-16 bytes that
    // OutputData returned.
    other.InputData(cipher);
    other.Decrypt();
    const QByteArray out = other.OutputData();
    // Two bytes make one character, so the length is halved.
    EXPECT_EQ(QString(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2), plain);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CryptoAPITest, PasswordArrayOfOneZeroSelectsThePassKey) {
    CryptoAPI::SetBuiltInPassKey("secret");
    CryptoAPI byKey;
    // One zero byte is also what StringToByteArray makes of an empty string, so an empty password
    // means the built-in pass key. An array with no elements at all is a different case and
    // raises.
    byKey.Password(QByteArray(1, '\0'));
    byKey.InputData("data");
    byKey.Encrypt();
    CryptoAPI byPhrase;
    byPhrase.Password(byPhrase.StringToByteArray("secret"));
    byPhrase.InputData("data");
    byPhrase.Encrypt();
    EXPECT_EQ(byKey.OutputData(), byPhrase.OutputData());
    // Four characters at two bytes each.
    EXPECT_EQ(byKey.OutputData().size(), 8);

    try {
        crypto.Password(QByteArray());
        FAIL() << "an array without elements was accepted";
    } catch (const platform::com::ComError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST_F(CryptoAPITest, ByteArraysCarryATerminator) {
    // The explicit length 3 keeps the trailing zero in the expected value; without a length
    // QByteArray would stop at it. Callers of StringToByteArray get one byte more than the text
    // has, even for empty text.
    EXPECT_EQ(crypto.StringToByteArray("AB"), QByteArray("AB\0", 3));
    EXPECT_EQ(crypto.StringToByteArray(""), QByteArray(1, '\0'));
    EXPECT_EQ(crypto.StringToByteArray(ansi("\x80")), QByteArray("\x80\0", 2));
    EXPECT_EQ(crypto.ByteArrayToString(QByteArray("AB\0", 3)), "AB");
    EXPECT_EQ(crypto.ByteArrayToString(QByteArray("\x80\0", 2)), ansi("\x80"));
    EXPECT_EQ(crypto.ByteArrayToString(QByteArray()), QString());
}

TEST_F(CryptoAPITest, HexConversions) {
    // The leading zero is kept, since reading back takes two digits per byte.
    EXPECT_EQ(crypto.ConvertStringToHex("\n", false), "0A");
    EXPECT_EQ(crypto.ConvertStringToHex(ansi("AB\xE9"), false), "4142E9");
    // The second argument does not change the digits for this text.
    EXPECT_EQ(crypto.ConvertStringToHex(ansi("AB\xE9"), true), "4142E9");
    EXPECT_EQ(crypto.ConvertStringFromHex("4142e9"), ansi("AB\xE9"));
    EXPECT_EQ(crypto.ConvertStringFromHex("4142E9"), ansi("AB\xE9"));
    EXPECT_EQ(crypto.ConvertStringFromHex(""), QString());
    EXPECT_TRUE(messages.empty());
}

TEST_F(CryptoAPITest, CorruptHexTellsTheUserAndGivesNothing) {
    // The first has an odd length, the second a character that is no hex digit. The readable "41"
    // at the start of each is not returned as a partial result.
    for (const char* corrupt : {"414", "41G2"}) {
        messages.clear();
        EXPECT_EQ(crypto.ConvertStringFromHex(corrupt), QString()) << corrupt;
        ASSERT_EQ(messages.size(), 1u) << corrupt;
        EXPECT_EQ(messages[0].text, "Data string is corrupted.  Cannot be Decrypted.");
        EXPECT_EQ(messages[0].title, "Data corrupted");
        EXPECT_EQ(messages[0].icon, CryptoAPI::MessageIcon::Error);
    }
    // Without a handler (the library's build) nothing is shown and the result is the same.
    CryptoAPI::SetMessageHandler(nullptr);
    EXPECT_EQ(crypto.ConvertStringFromHex("414"), QString());
}

TEST_F(CryptoAPITest, RandomDataHasTheAskedLength) {
    // The last argument decides what the length counts. With true it is the hex digits, so 8 gives
    // 8 digits; with false it is the random bytes, so 8 gives 16 digits.
    const QString hexExact = crypto.CreateRandom(8, true, true);
    EXPECT_EQ(hexExact.size(), 8);
    EXPECT_TRUE(isUpperHex(hexExact)) << hexExact.toStdString();
    const QString hexFull = crypto.CreateRandom(8, true, false);
    EXPECT_EQ(hexFull.size(), 16);
    EXPECT_TRUE(isUpperHex(hexFull)) << hexFull.toStdString();
    EXPECT_EQ(crypto.CreateRandom(8, false, false).size(), 8);
    // Nothing asked for, or a negative length, gives an empty string.
    EXPECT_EQ(crypto.CreateRandom(0, true, true), QString());
    EXPECT_EQ(crypto.CreateSaltData(16).size(), 16);
    EXPECT_EQ(crypto.CreateSaltData(0), QString());
    EXPECT_EQ(crypto.CreateSaltData(-1), QString());
    EXPECT_EQ(crypto.CreateSaltValue(0), QString());
    // 128 random bits twice alike would mean a broken source.
    EXPECT_NE(crypto.CreateRandom(16, true, false), crypto.CreateRandom(16, true, false));
}

// Salt characters come from 74 equally likely codes; the seven codes between the digits and
// the upper-case letters, and the six before the lower-case letters, move up by seven, so A-G
// and b-g are twice as likely as the rest. A generator reseeded from the clock per character
// gives runs of one character and fails here at once.
TEST_F(CryptoAPITest, SaltValuesAreSpreadOverTheirAlphabet) {
    // The codes run from '0' (48) to 'y' (121), which makes 74, and each is expected 1000 times in
    // 74000 characters. Of the 61 characters that can appear, 13 have two codes: 48 * 1000 + 13 *
    // 2000 = 74000.
    constexpr int perCode = 1000;
    const QString salt = crypto.CreateSaltValue(74 * perCode);
    ASSERT_EQ(salt.size(), 74 * perCode);

    QMap<QChar, int> counts;
    for (QChar c : salt)
        ++counts[c];
    QSet<QChar> alphabet;
    for (char c = '0'; c <= '9'; ++c)
        alphabet.insert(QChar(c));
    for (char c = 'A'; c <= 'Z'; ++c)
        alphabet.insert(QChar(c));
    // Stops at 'y': the last code is 121, and the shift by seven reaches no further than 'g', so
    // 'z' cannot occur.
    for (char c = 'a'; c <= 'y'; ++c)
        alphabet.insert(QChar(c));
    // Equal sets rule out both a stray character and one that is missing. The loop below sees only
    // characters that did occur, so it could not notice a missing one.
    EXPECT_EQ(QSet<QChar>(counts.keyBegin(), counts.keyEnd()), alphabet);

    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const char c = char(it.key().unicode());
        // For example, code 58 follows '9' and moves to 65, 'A', which code 65 also yields. Code
        // 91 follows 'Z' and moves to 98, 'b'.
        const bool doubled = (c >= 'A' && c <= 'G') || (c >= 'b' && c <= 'g');
        const int expected = doubled ? 2 * perCode : perCode;
        // About ten standard deviations either way: only a skewed source fails.
        EXPECT_NEAR(it.value(), expected, expected * 0.3) << c;
    }
}

TEST_F(CryptoAPITest, AMissingRandomSourceIsToldOnceAndGivesNothing) {
    // The two ways a source fails: nothing comes back (errno says why), or it throws as the
    // system source does when it cannot open its device.
    const struct {
        const char* how;
        CryptoAPI::RandomSourceFactory factory;
        const char* text;
    } cases[] = {
        {"nothing",
         [] {
             // The number at the end of the message is errno as the factory left it: EACCES is 13,
             // and ENOENT in the next case is 2.
             errno = EACCES;
             return std::unique_ptr<CryptoPP::RandomNumberGenerator>();
         },
         "Error creating DEFAULT key container - 13"},
        {"thrown",
         []() -> std::unique_ptr<CryptoPP::RandomNumberGenerator> {
             errno = ENOENT;
             // The exception has to be caught inside CryptoAPI. The caller sees the same empty
             // result and the same message form as when nothing comes back.
             throw CryptoPP::OS_RNG_Err("open /dev/urandom");
         },
         "Error creating DEFAULT key container - 2"},
    };
    for (const auto& c : cases) {
        CryptoAPI::SetRandomSourceFactory(c.factory);
        messages.clear();
        // A new object for each case, because an object reports the missing source once and then
        // stays quiet. The three calls below therefore leave a single message.
        CryptoAPI fresh;
        EXPECT_EQ(fresh.CreateRandom(8, true, false), QString()) << c.how;
        EXPECT_EQ(fresh.CreateSaltData(8), QString()) << c.how;
        EXPECT_EQ(fresh.CreateSaltValue(8), QString()) << c.how;
        EXPECT_EQ(fresh.CreateHash("abc", CryptoAPI::HashMD5, true, false, false),
                  "900150983CD24FB0D6963F7D28E17F72")
            << c.how << ": hashing needs no random source";
        ASSERT_EQ(messages.size(), 1u) << c.how;
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].title, "Cannot access CryptoAPI");
        EXPECT_EQ(messages[0].icon, CryptoAPI::MessageIcon::None);
    }
    CryptoAPI::SetRandomSourceFactory(nullptr);
    messages.clear();
    // Removing the factory brings the system's source back for an object created afterwards; 4
    // random bytes give 8 digits.
    CryptoAPI system;
    EXPECT_EQ(system.CreateRandom(4, true, false).size(), 8) << "the system's source again";
    EXPECT_TRUE(messages.empty());
}
