/*
 * Turns text into code-page bytes, runs Crypto++ or a XOR over them and turns the result back into
 * text or hexadecimal. For RC4 a caller sets InputData and Password first, then calls Encrypt or
 * Decrypt, and reads OutputData; the three values stay in the object between calls. Hashing,
 * hexadecimal conversion and the CV pair work from their arguments alone, apart from the pass key
 * CreateHash may append. Random members go through AcquireProvider, which creates the source once
 * per object. Message handler, source factory and pass key are shared by all objects and guarded
 * by one lock.
 */
#include "controlclient/shared/CryptoAPI.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

// Has to stand before the Crypto++ headers: they declare the Weak namespace, through which MD2,
// MD4, MD5 and ARC4 are named below, only when this macro is set.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/arc4.h>
#include <crypto++/md2.h>
#include <crypto++/md4.h>
#include <crypto++/md5.h>
#include <crypto++/osrng.h>
#include <crypto++/sha.h>

#include <cerrno>
#include <mutex>

namespace cvcomm121 {

namespace cp = platform::codepage;

namespace {

// The settings all objects share. Whoever reads or writes a field holds the lock, and holds it
// only long enough to copy or replace the value.
struct ClassSettings {
    std::mutex lock;
    CryptoAPI::MessageHandler handler;
    CryptoAPI::RandomSourceFactory randomSource;
    QString passKey;
};

// A function-local static is built on the first call, and safely so with several threads, so a
// setter may run even during static initialization.
ClassSettings& settings() {
    static ClassSettings s;
    return s;
}

// The handler is copied so that it can run unlocked. The mutex is not recursive: a handler that
// called back into a setter or BuiltInPassKey would otherwise block on itself. Without a handler
// the text is dropped.
void showMessage(const QString& text, const QString& title, CryptoAPI::MessageIcon icon) {
    CryptoAPI::MessageHandler handler;
    {
        std::lock_guard guard(settings().lock);
        handler = settings().handler;
    }
    // Called outside the lock: a message box runs the event loop.
    if (handler) handler(text, title, icon);
}

// The value 0 to 15 of one ASCII hexadecimal digit in either case, or -1, which hexPair passes on
// for the whole pair.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The value of two hexadecimal digits, or -1 when the pair is no hexadecimal number.
int hexPair(QChar high, QChar low) {
    const int h = hexValue(high);
    const int l = hexValue(low);
    return (h < 0 || l < 0) ? -1 : h * 16 + l;
}

// The buffer can start uninitialized because CalculateDigest fills all DIGESTSIZE bytes, 16 for
// the MD family and 20 for SHA-1.
template <typename Hash> QByteArray digestOf(const QByteArray& data) {
    Hash hash;
    QByteArray digest(Hash::DIGESTSIZE, Qt::Uninitialized);
    hash.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                         reinterpret_cast<const CryptoPP::byte*>(data.constData()), size_t(data.size()));
    return digest;
}

} // namespace

void CryptoAPI::SetMessageHandler(MessageHandler handler) {
    std::lock_guard guard(settings().lock);
    settings().handler = std::move(handler);
}

// An object reads the factory when it first needs random data, so a change does not reach objects
// that have already tried to get their source.
void CryptoAPI::SetRandomSourceFactory(RandomSourceFactory factory) {
    std::lock_guard guard(settings().lock);
    settings().randomSource = std::move(factory);
}

void CryptoAPI::SetBuiltInPassKey(const QString& passKey) {
    std::lock_guard guard(settings().lock);
    settings().passKey = passKey;
}

QString CryptoAPI::BuiltInPassKey() {
    std::lock_guard guard(settings().lock);
    return settings().passKey;
}

// Constructor and destructor are defined here, where the Crypto++ headers make
// RandomNumberGenerator complete; the header only declares it, and unique_ptr needs the full type
// to delete it.
CryptoAPI::CryptoAPI() = default;
CryptoAPI::~CryptoAPI() = default;

void CryptoAPI::InputData(const QString& sInData) {
    input_ = sInData;
}

QByteArray CryptoAPI::OutputData() const {
    QByteArray out;
    out.reserve(output_.size() * 2);
    for (QChar c : output_) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// StringToByteArray turns an empty text into {0}, which is how an empty pass phrase arrives here.
// The pass key is copied at this moment, so a later SetBuiltInPassKey takes effect only after
// another Password call.
void CryptoAPI::Password(const QByteArray& arPWord) {
    if (arPWord.isEmpty())
        platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange,
                                         QStringLiteral("CryptoAPI.Password"));
    if (arPWord.size() == 1 && arPWord.at(0) == '\0')
        passPhrase_ = BuiltInPassKey();
    else
        passPhrase_ = ByteArrayToString(arPWord);
}

// Reverses StringToByteArray. The last byte is dropped whatever its value, so an array passed
// without a terminator loses its last character.
QString CryptoAPI::ByteArrayToString(const QByteArray& arByte) const {
    // The last element is the terminator.
    if (arByte.isEmpty()) return QString();
    return cp::fromAnsi(QByteArrayView(arByte).first(arByte.size() - 1));
}

QString CryptoAPI::ConvertStringFromHex(const QString& sHex) const {
    QByteArray bytes;
    // An odd length is settled before the loop, which lets the loop read sHex[i + 1] without a
    // bounds test.
    bool corrupt = sHex.size() % 2 != 0;
    if (!corrupt) {
        bytes.reserve(sHex.size() / 2);
        for (qsizetype i = 0; i < sHex.size() && !corrupt; i += 2) {
            const int v = hexPair(sHex[i], sHex[i + 1]);
            corrupt = v < 0;
            // A bad pair still appends a byte here, but the loop then ends and the corrupt branch
            // discards all the bytes.
            bytes.append(char(v));
        }
    }
    // A pair that is no hexadecimal number is as corrupt as a missing digit: decoding it
    // anyway would hand back wrong data without a word.
    if (corrupt) {
        showMessage(QStringLiteral("Data string is corrupted.  Cannot be Decrypted."),
                    QStringLiteral("Data corrupted"), MessageIcon::Error);
        return QString();
    }
    return cp::fromAnsi(bytes);
}

QString CryptoAPI::ConvertStringToHex(const QString& strInput, bool blnRetUppercase) const {
    Q_UNUSED(blnRetUppercase);
    return QString::fromLatin1(cp::toAnsi(strInput).toHex().toUpper());
}

QString CryptoAPI::CreateHash(const QString& sInText, qint16 iHashType, bool bConvertToHex,
                              bool bAppendPasskey, bool bCaseSensitive) const {
    Q_UNUSED(bCaseSensitive);
    QString text = sInText;
    // The pass key goes after the text and before the conversion to bytes, so it is hashed as part
    // of the same data.
    if (bAppendPasskey) text += BuiltInPassKey();
    const QByteArray data = cp::toAnsi(text);
    QByteArray digest;
    try {
        switch (iHashType) {
        case HashMD2:
            digest = digestOf<CryptoPP::Weak::MD2>(data);
            break;
        case HashMD4:
            digest = digestOf<CryptoPP::Weak::MD4>(data);
            break;
        case HashMD5:
            digest = digestOf<CryptoPP::Weak::MD5>(data);
            break;
        case HashSHA1:
            digest = digestOf<CryptoPP::SHA1>(data);
            break;
        default:
            return QString();
        }
    } catch (const std::exception&) {
        return QString();
    }
    return bConvertToHex ? QString::fromLatin1(digest.toHex().toUpper()) : cp::fromAnsi(digest);
}

QString CryptoAPI::CreateRandom(qint32 lDataLength, bool bConvertToHex, bool bRetExactLength) {
    const QByteArray bytes = RandomBytes(lDataLength);
    if (bytes.isEmpty()) return QString();
    if (!bConvertToHex) return cp::fromAnsi(bytes);
    QString hex = QString::fromLatin1(bytes.toHex().toUpper());
    // Each byte gives two digits: a length of 5 yields 10 digits, cut to the first 5 here.
    if (bRetExactLength) hex.truncate(lDataLength);
    return hex;
}

QString CryptoAPI::CreateSaltData(qint32 lngReturnLength) {
    return cp::fromAnsi(RandomBytes(lngReturnLength));
}

QString CryptoAPI::CreateSaltValue(qint32 lngReturnLength) {
    QString salt;
    if (lngReturnLength <= 0 || !AcquireProvider()) return salt;
    salt.reserve(lngReturnLength);
    try {
        for (qint32 i = 0; i < lngReturnLength; ++i) {
            // The upper bound is exclusive, so the draw runs from 48 ("0") to 121 ("y"). Adding 7
            // moves 58 to 64 onto 65 to 71 ("A" to "G") and 91 to 96 onto 98 to 103 ("b" to "g").
            qint32 v = RandomBetween(48, 122);
            // Skip the punctuation between the digits and the letters.
            if ((v >= 58 && v <= 64) || (v >= 91 && v <= 96)) v += 7;
            salt.append(QChar(char16_t(v)));
        }
    } catch (const std::exception&) {
        // A source that fails midway gives an empty salt rather than a shorter one than was asked
        // for.
        return QString();
    }
    return salt;
}

void CryptoAPI::Decrypt() {
    DecryptData();
}

void CryptoAPI::Encrypt() {
    EncryptData();
}

QByteArray CryptoAPI::StringToByteArray(const QString& varInput) const {
    QByteArray bytes = cp::toAnsi(varInput);
    bytes.append('\0');
    return bytes;
}

// Undoes CVEncrypt, accepting digits in either case; an odd length gives "". For example "0407"
// becomes 0x61 and 0x62, "ab", while "04zz07" becomes "aab". A bad first pair has no predecessor
// and gives a zero byte.
QString CryptoAPI::CVDecrypt(const QString& sInput) const {
    if (sInput.size() % 2 != 0) return QString();
    QByteArray bytes;
    bytes.reserve(sInput.size() / 2);
    int previous = 0;
    for (qsizetype i = 0; i < sInput.size(); i += 2) {
        const int v = hexPair(sInput[i], sInput[i + 1]);
        // A pair that is no number repeats the previous code instead of ending the text.
        if (v >= 0) previous = v ^ 0x65;
        bytes.append(char(previous));
    }
    return cp::fromAnsi(bytes);
}

// XOR with the same value undoes itself, so CVDecrypt uses the same constant and both must change
// together. "a" is 0x61, which becomes 0x04 and is written "04".
QString CryptoAPI::CVEncrypt(const QString& sInput) const {
    QByteArray bytes = cp::toAnsi(sInput);
    for (char& b : bytes)
        b = char(static_cast<unsigned char>(b) ^ 0x65);
    return QString::fromLatin1(bytes.toHex());
}

bool CryptoAPI::DecryptData() {
    return RunCipher(false);
}

bool CryptoAPI::EncryptData() {
    return RunCipher(true);
}

// Builds a new cipher on each call, so the key stream starts from its beginning and Decrypt with
// the same pass phrase restores what Encrypt made. On failure output_ keeps its former value;
// Encrypt and Decrypt drop the returned flag, so their callers learn of it only through the
// message.
bool CryptoAPI::RunCipher(bool encrypt) {
    // RC4 is its own inverse; the two directions differ only in how a failure is worded.
    try {
        const QByteArray key = digestOf<CryptoPP::Weak::MD5>(cp::toAnsi(passPhrase_));
        QByteArray data = cp::toAnsi(input_);
        CryptoPP::Weak::ARC4 rc4(reinterpret_cast<const CryptoPP::byte*>(key.constData()),
                                 size_t(key.size()));
        rc4.ProcessString(reinterpret_cast<CryptoPP::byte*>(data.data()), size_t(data.size()));
        output_ = cp::fromAnsi(data);
        return true;
    } catch (const std::exception& e) {
        // Stays 0 for an exception that is neither a ComError nor a Crypto++ one.
        int number = 0;
        QString description = QString::fromLocal8Bit(e.what());
        if (const auto* com = dynamic_cast<const platform::com::ComError*>(&e)) {
            number = com->number();
            description = com->description();
        } else if (const auto* cpe = dynamic_cast<const CryptoPP::Exception*>(&e)) {
            number = int(cpe->GetErrorType());
        }
        // Description and closing sentence go in with one two-argument call, so a "%3" inside the
        // description is not taken for a placeholder.
        showMessage(QStringLiteral("Error: %1  %2\n\n%3")
                        .arg(number)
                        .arg(description,
                             encrypt
                                 ? QStringLiteral("A critical error ocurred during the encryption process.")
                                 : QStringLiteral("A critical error ocurred during the decryption process.")),
                    encrypt ? QStringLiteral("Encryption Error") : QStringLiteral("Decryption Errors"),
                    MessageIcon::Error);
        return false;
    }
}

bool CryptoAPI::AcquireProvider() {
    // Taken on first use: hashing and the server encoding need no random source, and most
    // objects live for one CVEncrypt.
    if (!providerTried_) {
        // Set before the attempt, so a failure is final for this object and is not tried or
        // reported again.
        providerTried_ = true;
        RandomSourceFactory factory;
        {
            std::lock_guard guard(settings().lock);
            factory = settings().randomSource;
        }
        int error = 0;
        try {
            // Cleared first so that the number reported comes from this attempt and not from some
            // earlier call.
            errno = 0;
            provider_ = factory ? factory() : std::make_unique<CryptoPP::AutoSeededRandomPool>();
            if (!provider_) error = errno;
        } catch (const std::exception&) {
            error = errno;
            provider_.reset();
        }
        // Every member that needs random data gives "" from now on; the user hears of it once.
        if (!provider_)
            showMessage(QStringLiteral("Error creating DEFAULT key container - ") + QString::number(error),
                        QStringLiteral("Cannot access CryptoAPI"), MessageIcon::None);
    }
    return provider_ != nullptr;
}

// GenerateWord32 includes both its bounds, hence the - 1: for 48 and 122 it draws 0 to 73, giving
// 48 to 121. Needs high above low, or the unsigned bound wraps, and a successful AcquireProvider
// before it.
qint32 CryptoAPI::RandomBetween(qint32 low, qint32 high) {
    // Rejection sampling inside GenerateWord32 keeps every value equally likely.
    return qint32(provider_->GenerateWord32(0, CryptoPP::word32(high - low - 1))) + low;
}

// An empty array stands for a length of zero or less, a missing source and a failed draw alike.
// The length is tested first, so a useless request does not create the source.
QByteArray CryptoAPI::RandomBytes(qint32 length) {
    if (length <= 0 || !AcquireProvider()) return QByteArray();
    QByteArray bytes(length, Qt::Uninitialized);
    try {
        provider_->GenerateBlock(reinterpret_cast<CryptoPP::byte*>(bytes.data()), size_t(length));
    } catch (const std::exception&) {
        return QByteArray();
    }
    return bytes;
}

} // namespace cvcomm121
