#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace CryptoPP {
class RandomNumberGenerator;
}

namespace cvcomm121 {

// Message digests, random data, RC4 and the Corvane server's own password encoding.
//
// The library, the console and the password encoding tool each compile in their own copy; none
// of them publishes it. Text is hashed, encrypted and encoded as its Windows-1252 bytes, one
// byte per character, and bytes come back as text the same way. Byte arrays handed to or taken
// from the class carry a terminating zero byte after the data.
class CryptoAPI {
public:
    // Digest algorithms of CreateHash.
    static constexpr qint16 HashMD2 = 0;
    static constexpr qint16 HashMD4 = 1;
    static constexpr qint16 HashMD5 = 2;
    static constexpr qint16 HashSHA1 = 3;

    enum class MessageIcon { None, Warning, Error };

    // Where the class has something to tell the user. The console and the password encoding tool
    // connect their message boxes here; the library leaves it unset, so it shows nothing.
    // An empty title means the program's own title.
    using MessageHandler = std::function<void(const QString& text, const QString& title, MessageIcon icon)>;
    static void SetMessageHandler(MessageHandler handler);

    // Creates the random source of an object, on its first use. Unset, it is seeded by the
    // operating system. A source that cannot be created (nullptr, with errno telling why, or an
    // exception) is reported once per object through the message handler.
    using RandomSourceFactory = std::function<std::unique_ptr<CryptoPP::RandomNumberGenerator>()>;
    static void SetRandomSourceFactory(RandomSourceFactory factory);

    // The pass key that Password selects for an empty pass phrase and that CreateHash appends on
    // request. Nothing is compiled in: it stays empty unless the host sets one.
    static void SetBuiltInPassKey(const QString& passKey);
    static QString BuiltInPassKey();

    CryptoAPI();
    ~CryptoAPI();
    CryptoAPI(const CryptoAPI&) = delete;
    CryptoAPI& operator=(const CryptoAPI&) = delete;

    // The data for Encrypt and Decrypt.
    void InputData(const QString& sInData);
    // The result of the last Encrypt or Decrypt as the 16-bit codes of its characters, low byte
    // first.
    QByteArray OutputData() const;
    // The pass phrase of Encrypt and Decrypt, as an array with its terminator: the array {0}
    // selects the built-in pass key. An array without elements raises error 9.
    void Password(const QByteArray& arPWord);

    QString ByteArrayToString(const QByteArray& arByte) const;
    // One character per pair of hexadecimal digits; corrupt data tells the user and gives "".
    QString ConvertStringFromHex(const QString& sHex) const;
    // Two upper-case digits per character; the flag is kept for callers that pass it.
    QString ConvertStringToHex(const QString& strInput, bool blnRetUppercase) const;
    // The digest of the text (HashMD2 .. HashSHA1; any other type gives ""), as upper-case
    // hexadecimal or as the digest's bytes in text. bCaseSensitive changes nothing.
    QString CreateHash(const QString& sInText, qint16 iHashType, bool bConvertToHex, bool bAppendPasskey,
                       bool bCaseSensitive) const;
    // lDataLength random bytes as text, or as upper-case hexadecimal (cut to lDataLength digits
    // with bRetExactLength). "" when no random source is available.
    QString CreateRandom(qint32 lDataLength, bool bConvertToHex, bool bRetExactLength);
    QString CreateSaltData(qint32 lngReturnLength);
    // Letters and digits: 0-9, A-Z and a-y.
    QString CreateSaltValue(qint32 lngReturnLength);
    // RC4 of the input into the output, keyed by the MD5 digest of the pass phrase.
    void Decrypt();
    void Encrypt();
    // The character codes as bytes, followed by a zero byte.
    QByteArray StringToByteArray(const QString& varInput) const;

    // The server's password encoding: each byte XOR 0x65 as two lower-case hexadecimal digits.
    QString CVDecrypt(const QString& sInput) const;
    QString CVEncrypt(const QString& sInput) const;

private:
    bool DecryptData();
    bool EncryptData();
    bool AcquireProvider();
    // A uniformly chosen integer in [low, high).
    qint32 RandomBetween(qint32 low, qint32 high);
    QByteArray RandomBytes(qint32 length);
    bool RunCipher(bool encrypt);

    std::unique_ptr<CryptoPP::RandomNumberGenerator> provider_;
    bool providerTried_ = false;
    QString input_;
    QString output_;
    QString passPhrase_;
};

} // namespace cvcomm121
