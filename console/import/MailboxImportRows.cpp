// The mailbox import's verified rows: the source file read and checked line by line, and the
// rows held against what the server holds.
#include "MailboxImportRows.h"

#include "ImportLineReader.h"
#include "console/foundation/Security.h"
#include "console/foundation/modGeneral.h"
#include "controlclient/shared/CryptoAPI.h"
#include "platform/comctl/KeyedList.h"
#include "platform/numbers/LeadingNumber.h"

#include <algorithm>
#include <cmath>
#include <cryptopp/osrng.h>
#include <optional>

namespace MailboxImport {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStandardMailbox = QStringLiteral("Standard Mailbox");
constexpr qint64 kLargestSize = 2147483647;

// A size field in kilobytes: -1 for unlimited (the word anywhere in it, or exactly "-1"), else
// the whole number of kilobytes it comes to with `factor` (1 or 1024) when that lies between 1
// and the server's largest size; nothing for any other field.
std::optional<qint64> SizeInKilobytes(const QString& field, int factor) {
    if (field == QLatin1String("-1") || field.contains(QLatin1String("unlimited"), Qt::CaseInsensitive))
        return -1;
    const double kilobytes = LeadingValue(field) * factor;
    if (!std::isfinite(kilobytes) || kilobytes < 1 || kilobytes > double(kLargestSize) ||
        std::floor(kilobytes) != kilobytes)
        return std::nullopt;
    return qint64(kilobytes);
}

// Text the server takes as one field and keeps: printable ASCII, and no double quote where the
// value travels in quotes.
bool Sendable(const QString& text, bool quoted) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7f || (quoted && u == u'"')) return false;
    }
    return true;
}

// The keys of the rows made so far, without regard to letter case, as the verification list
// keys them. An open table of row numbers, each beside a part of its key's hash: a look-up reads
// one compact array and compares texts only where the hashes agree, so that a file of many
// thousand rows is checked once here and the list takes the rows without checking again.
class RowKeys {
public:
    explicit RowKeys(const std::vector<VerifiedRow>& rows) : rows_(rows) {}

    void reserve(qint64 rows) { resize(rows); }
    // Takes the key as the next row's (the row is added next), or false when a row holds it. An
    // empty key is no key: it is always taken and never found.
    bool add(const QString& key) {
        if (key.isEmpty()) return true;
        if ((stored_ + 1) * 2 > slots_.size()) resize(qint64(slots_.size()));
        const std::size_t hash = platform::comctl::FoldedKey::hashOf(key);
        const auto check = quint32(hash);
        for (std::size_t at = slotOf(hash);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.row < 0) {
                slot = {check, qint32(rows_.size())};
                ++stored_;
                return true;
            }
            if (slot.check == check &&
                platform::comctl::FoldedKey::sameText(rows_[std::size_t(slot.row)].key, key))
                return false;
        }
    }

private:
    struct Slot {
        quint32 check = 0; // the low half of the key's hash
        qint32 row = -1;   // -1: free
    };
    // Fibonacci hashing spreads keys that differ in their last characters over the whole table.
    std::size_t slotOf(std::size_t hash) const { return (hash * 0x9e3779b97f4a7c15ull) >> shift_; }
    // Room for at least `rows` keys at most half full; the rows' keys are placed again.
    void resize(qint64 rows) {
        int bits = 4;
        while ((qint64(1) << bits) < rows * 2)
            ++bits;
        if (std::size_t(1) << bits <= slots_.size()) return;
        slots_.assign(std::size_t(1) << bits, Slot{});
        shift_ = 64 - bits;
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            const QString& key = rows_[row].key;
            if (key.isEmpty()) continue;
            const std::size_t hash = platform::comctl::FoldedKey::hashOf(key);
            std::size_t at = slotOf(hash);
            while (slots_[at].row >= 0)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = {quint32(hash), qint32(row)};
        }
    }

    const std::vector<VerifiedRow>& rows_;
    std::vector<Slot> slots_; // a power of two in size
    std::size_t stored_ = 0;
    int shift_ = 64;
};

} // namespace

QString RandomPassword(qint32 shortest, qint32 longest) {
    static const QString alphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL") + QStringLiteral("MNOPQRSTUVWXYZ0123456789");
    // Seeded from the operating system's random source; used on the user-interface thread only.
    static CryptoPP::AutoSeededRandomPool pool;
    shortest = std::max(shortest, 0);
    longest = std::max(longest, shortest);
    // The pool rekeys on every request, so the bytes are taken from it a page at a time; a byte
    // picks one of n choices only below the largest multiple of n, so that every choice is
    // equally likely.
    static std::array<CryptoPP::byte, 4096> bytes{};
    static std::size_t used = bytes.size();
    const auto draw = [](quint32 choices) {
        const quint32 limit = 256 - 256 % choices;
        for (;;) {
            if (used == bytes.size()) {
                pool.GenerateBlock(bytes.data(), bytes.size());
                used = 0;
            }
            const quint32 b = bytes[used];
            bytes[used++] = 0;
            if (b < limit) return b % choices;
        }
    };
    const quint32 span = quint32(longest - shortest) + 1;
    const auto length =
        span <= 256 ? qsizetype(shortest) + draw(span)
                    : qsizetype(pool.GenerateWord32(CryptoPP::word32(shortest), CryptoPP::word32(longest)));
    QString password(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        password[i] = alphabet.at(draw(quint32(alphabet.size())));
    return password;
}

VerifyResult VerifyImportLines(const VerifySettings& settings, const std::function<bool(int percent)>& going,
                               const std::function<QString()>& randomPassword) {
    VerifyResult result;
    const auto& at = settings.at;
    const auto has = [&](int code) { return at[std::size_t(code)] >= 0; };
    const bool encoded = settings.encodedPasswords;
    const bool temporary = settings.temporaryPassword;
    cvcomm121::CryptoAPI crypto;

    ImportLineReader reader;
    bool unreadable = !reader.Open(settings.path);
    QString line;
    if (!unreadable && settings.headers) reader.ReadLine(line);
    const qint64 firstLineAt = reader.BytesRead();
    int shown = 0;
    // Room for as many rows as the file holds lines of the first one's length.
    bool reserved = false;
    constexpr qint64 kMostRowsReserved = 1 << 20;
    RowKeys keys(result.rows);
    QStringList entries;
    struct DomainText {
        QString text, key;
    };
    std::array<DomainText, 16> recentDomains;
    int recentCount = 0, nextRecent = 0;
    const DomainText* lastDomain = nullptr;
    while (!unreadable && reader.ReadLine(line)) {
        const qint64 number = reader.LineNumber();
        if (!reserved) {
            reserved = true;
            const qint64 length = std::max<qint64>(reader.BytesRead() - firstLineAt, 1);
            const auto rows = std::min(reader.Size() / length, kMostRowsReserved);
            result.rows.reserve(std::size_t(rows));
            keys.reserve(rows);
        }
        const int percent = reader.Percent();
        if (percent > shown) {
            shown = percent;
            if (going && !going(percent)) {
                result.stopped = true;
                break;
            }
        }
        QStringList fields = SplitImportLine(line, settings.delimiter, settings.qualifier);
        const auto field = [&](int code) -> QString& { return fields[at[std::size_t(code)]]; };
        entries.clear();
        if (fields.size() != settings.fieldCount) {
            entries << QStringLiteral("Invalid amount of data fields.");
        } else {
            if (has(FieldMailbox)) {
                if (!modGeneral::IsValidUserName(field(FieldMailbox), false))
                    entries << QStringLiteral("Invalid mailbox name.");
                else if (has(FieldDomain) && !modGeneral::IsValidDomainName(field(FieldDomain), false))
                    entries << QStringLiteral("Invalid domain name.");
            } else if (!has(FieldAddress) || !modGeneral::IsValidEmailAddress(field(FieldAddress), false)) {
                entries << QStringLiteral("Invalid email address.");
            }
            std::optional<qint64> size;
            for (const auto& [code, factor] : {std::pair{FieldSizeKB, 1}, std::pair{FieldSizeMB, 1024}}) {
                if (!has(code)) continue;
                size = SizeInKilobytes(field(code), factor);
                if (!size) entries << QStringLiteral("Invalid mailbox size.");
            }
            // The password the import will send, and what the list shows of it.
            QString password, passwordShown;
            if (has(FieldPassword)) {
                const QString given = field(FieldPassword).trimmed();
                if (encoded) {
                    password = crypto.CVDecrypt(given);
                    passwordShown = QStringLiteral("********");
                    if (password.isEmpty() || !Sendable(password, false))
                        entries << QStringLiteral("Invalid password hash.");
                } else {
                    password = passwordShown = given;
                }
            } else if (temporary) {
                password = passwordShown = settings.temporaryPasswordText;
            }
            QString type = QStringLiteral("u");
            if (has(FieldType)) {
                type = field(FieldType).toLower();
                if (type != QLatin1String("u") && type != QLatin1String("m"))
                    entries << QStringLiteral("Invalid mailbox type.");
            }
            if (temporary || (has(FieldPassword) && !encoded)) {
                if (password.isEmpty())
                    entries << QStringLiteral("Invalid password.");
                else if (!Sendable(password, false))
                    entries << QStringLiteral("Invalid characters in field.");
            }
            // The values stored as mailbox variables travel in quotes.
            bool sendable = true;
            for (const int code : {FieldFullName, FieldFirstName, FieldMiddleName, FieldLastName,
                                   FieldTelephone, FieldHomepage}) {
                if (has(code) && !Sendable(field(code), true)) sendable = false;
            }
            if (!sendable) entries << QStringLiteral("Invalid characters in field.");

            if (entries.isEmpty()) {
                QString mailbox;
                QStringView domain;
                if (has(FieldMailbox)) {
                    mailbox = field(FieldMailbox);
                    domain = has(FieldDomain) ? QStringView(field(FieldDomain))
                                              : QStringView(settings.chosenDomain);
                } else {
                    const QString& address = field(FieldAddress);
                    const qsizetype sign = address.indexOf(u'@');
                    mailbox = address.left(sign);
                    domain = settings.chooserShown ? QStringView(settings.chosenDomain)
                                                   : QStringView(address).mid(sign + 1);
                }
                mailbox = mailbox.trimmed();
                domain = domain.trimmed();
                // A file names a few domains, together or in turns: the text and key form of each
                // of the last few are made once, and their rows share the text.
                const auto known = std::find_if(recentDomains.begin(), recentDomains.begin() + recentCount,
                                                [&](const DomainText& d) { return d.text == domain; });
                if (known == recentDomains.begin() + recentCount) {
                    DomainText& d = recentDomains[std::size_t(nextRecent)];
                    nextRecent = (nextRecent + 1) % int(recentDomains.size());
                    recentCount =
                        std::max(recentCount, nextRecent == 0 ? int(recentDomains.size()) : nextRecent);
                    d.text = domain.toString();
                    d.key = u'@' + modGeneral::ToListKey(d.text);
                    lastDomain = &d;
                } else {
                    lastDomain = &*known;
                }
                QString key = modGeneral::ToListKey(mailbox, lastDomain->key);
                if (!keys.add(key)) {
                    result.errors += QStringLiteral("Line ") + QString::number(number) +
                                     QStringLiteral(": Duplicate mailbox detected.") + kCrLf;
                    ++result.errorCount;
                    continue;
                }
                if (!has(FieldPassword) && !temporary) {
                    password = randomPassword ? randomPassword() : RandomPassword(8, 12);
                    passwordShown = QStringLiteral("********");
                }
                QString sizeText = kDefaultCell;
                if (size) sizeText = *size < 0 ? kUnlimitedCell : QString::number(*size);
                QString fullName;
                if (has(FieldFullName)) {
                    fullName = field(FieldFullName);
                } else {
                    for (const int code : {FieldFirstName, FieldMiddleName, FieldLastName}) {
                        if (!has(code) || field(code).isEmpty()) continue;
                        if (!fullName.isEmpty()) fullName += u' ';
                        fullName += field(code);
                    }
                }
                VerifiedRow& row = result.rows.emplace_back();
                row.key = std::move(key);
                QStringList& cells = row.cells;
                cells.reserve(VerifiedRow::CellCount);
                cells.emplace_back(std::move(mailbox));
                cells.emplace_back(lastDomain->text);
                cells.emplace_back(std::move(passwordShown));
                cells.emplace_back(type == QLatin1String("m") ? kMailingListCell : kStandardMailbox);
                cells.emplace_back(std::move(sizeText));
                cells.emplace_back(fullName.isEmpty() ? kDefaultCell : std::move(fullName));
                cells.emplace_back(has(FieldTelephone) ? std::move(field(FieldTelephone)) : kDefaultCell);
                cells.emplace_back(has(FieldHomepage) ? std::move(field(FieldHomepage)) : kDefaultCell);
                row.password = std::move(password);
                continue;
            }
        }
        for (const QString& entry : entries)
            result.errors +=
                QStringLiteral("Line ") + QString::number(number) + QStringLiteral(": ") + entry + kCrLf;
        ++result.errorCount;
    }
    if (reader.HasError()) unreadable = true;
    reader.Close();
    if (unreadable) {
        result.unreadable = true;
        result.rows.clear();
    }
    return result;
}

void MarkServerConflicts(std::vector<VerifiedRow>& rows, const QSet<QString>& existing,
                         const Security* security,
                         const std::function<bool(const QString& domain)>& domainHeld, bool buildDomains,
                         QString& errors, int& errorCount, const std::function<bool(int percent)>& going) {
    const qint64 count = qint64(rows.size());
    int shown = 0;
    for (qint64 r = 0; r < count; ++r) {
        const int percent = int(r * 100 / count);
        if (percent > shown) {
            shown = percent;
            if (going && !going(percent)) return;
        }
        VerifiedRow& row = rows[std::size_t(r)];
        const QString mailbox = row.cells[0].toLower();
        const QString domain = row.cells[1].toLower();
        // While the security is locked, a hidden mailbox counts as one that exists and a hidden
        // domain as one that is missing: the import must not reach either.
        const bool hiddenMailbox = security && security->IsBanned(mailbox, SecurityKey::MailboxName);
        const bool hiddenDomain = security && security->IsBanned(domain, SecurityKey::Domain);
        if (hiddenMailbox || existing.contains(row.key.toLower())) {
            row.error = QStringLiteral("Already exists on server.");
            errors += QStringLiteral("The mailbox ") + QString(row.key).remove(u'{').remove(u'}') +
                      QStringLiteral(" already exists on the server.") + kCrLf;
            ++errorCount;
        }
        if (hiddenDomain || (!buildDomains && !(domainHeld && domainHeld(domain)))) {
            row.error = QStringLiteral("Domain does not exist on the server.");
            errors += QStringLiteral("The domain ") + row.cells[1] +
                      QStringLiteral(" does not exists on the server.") + kCrLf;
            ++errorCount;
        }
    }
}

} // namespace MailboxImport
