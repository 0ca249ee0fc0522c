// The mailbox import's verification: the source file read into the verification list and the
// rows held against the server, and the random passwords of rows without one.
#include "ImportLineReader.h"
#include "console/foundation/FacadeCall.h"
#include "console/foundation/ICommands.h"
#include "console/foundation/IProgressWindow.h"
#include "console/foundation/Security.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "controlclient/shared/CryptoAPI.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IZARivovi.h"
#include "cvcomm121/SearchResult.h"
#include "fImport_Mailbox.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cryptopp/osrng.h>
#include <limits>
#include <optional>

using platform::comctl::ListItem;
namespace mi = MailboxImport;

namespace {

const QColor kError(255, 0, 0);
const QString kCrLf = QStringLiteral("\r\n");
const QString kDefault = QStringLiteral("[default]");
const QString kUnlimited = QStringLiteral("[unlimited]");
const QString kMailingList = QStringLiteral("Mailing List");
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

// The progress window of one verification, closed on every way out.
class Progress {
public:
    Progress() {
        form_ = platform::ui::createForm(QStringLiteral("fApp_Progress"));
        if (!form_) return;
        status_ = form_->findChild<QLabel*>(QStringLiteral("lblStatus"));
        bar_ = form_->findChild<platform::comctl::ProgressBar*>(QStringLiteral("Progress"));
        cancel_ = form_->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        if (auto* progress = dynamic_cast<IProgressWindow*>(form_.data())) progress->setIsOnTop(true);
        form_->setWindowTitle(QStringLiteral("Import Mailboxes"));
        if (status_) status_->setText(QStringLiteral("Verifying import file..."));
        if (bar_) {
            bar_->setMinimum(0);
            bar_->setMaximum(100);
            bar_->setValue(0);
        }
        form_->show();
    }
    ~Progress() {
        if (!form_) return;
        if (auto* progress = dynamic_cast<IProgressWindow*>(form_.data())) progress->setIsOnTop(false);
        form_->hide();
        platform::ui::unload(form_);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A new whole percentage in the caption and the bar; the caller then lets messages run.
    void Show(int percent, const QString& caption) {
        if (!form_) return;
        form_->setWindowTitle(caption + QStringLiteral(" (") + QString::number(percent) +
                              QStringLiteral("%)"));
        if (bar_) bar_->setValue(percent);
    }
    // A new phase: the plain caption, the status, the bar at 0 and Cancel no longer taken.
    void Phase(const QString& status) {
        if (!form_) return;
        form_->setWindowTitle(QStringLiteral("Import Mailboxes"));
        if (status_) status_->setText(status);
        if (bar_) bar_->setValue(0);
        if (cancel_) cancel_->setEnabled(false);
    }
    // Cancel disables itself when clicked.
    bool Cancelled() const { return form_ && cancel_ && !cancel_->isEnabled(); }

private:
    QPointer<QWidget> form_;
    QPointer<QLabel> status_;
    QPointer<platform::comctl::ProgressBar> bar_;
    QPointer<QPushButton> cancel_;
};

} // namespace

QString fImport_Mailbox::RandomPassword(qint32 shortest, qint32 longest) {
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

bool fImport_Mailbox::VerifyImportFile() {
    const platform::ui::FormGuard guard(this);
    auto progress = std::make_unique<Progress>();
    lvMailboxes_->clear();
    errorsText_.clear();
    QString errors;
    qint32 errorCount = 0;

    // Which field carries each code (-1: none), and how many fields a line has.
    std::array<int, mi::FieldCodeCount> at{};
    at.fill(-1);
    const int expected = lvFields_->columnCount();
    for (int c = expected; c >= 1; --c) {
        const int code = ColumnCode(c);
        if (code > 0 && code < mi::FieldCodeCount) at[std::size_t(code)] = c - 1;
    }
    const auto has = [&](int code) { return at[std::size_t(code)] >= 0; };
    const QString delimiter = DelimiterOfOptions();
    const QString qualifier = mi::QualifierText(cmbQualifier_->currentIndex());
    const bool encoded = optPassword_[EncodedPasswords]->isChecked();
    const bool temporary = optPassword_[TemporaryPassword]->isChecked();
    const QString temporaryPassword = txtTempPassword_->text();
    const QString chosenDomain = cmbImportDomain_->currentText();
    const bool chooserShown = !cmbImportDomain_->isHidden();
    const bool buildDomains = chkBuildDomain_->isChecked();
    cvcomm121::CryptoAPI crypto;

    // --- The file pass
    lvMailboxes_->setRedraw(false);
    ImportLineReader reader;
    bool unreadable = !reader.Open(txtFileLoc_->text().trimmed());
    bool cancelled = false;
    QString line;
    if (!unreadable && chkHeaders_->isChecked()) reader.ReadLine(line);
    const qint64 firstLineAt = reader.BytesRead();
    int shown = 0;
    // The list is given room for as many rows as the file holds lines of the first one's length.
    bool reserved = false;
    constexpr qint64 kMostRowsReserved = 1 << 20;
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
            lvMailboxes_->reserve(int(std::min(reader.Size() / length, kMostRowsReserved)));
        }
        const int percent = reader.Percent();
        if (percent > shown) {
            shown = percent;
            progress->Show(percent, QStringLiteral("Import Mailbox"));
            platform::msgloop::DoEvents();
            if (!guard) return false;
        }
        if (progress->Cancelled()) {
            cancelled = true;
            break;
        }
        QStringList fields = mi::SplitImportLine(line, delimiter, qualifier);
        const auto field = [&](int code) -> QString& { return fields[at[std::size_t(code)]]; };
        entries.clear();
        if (fields.size() != expected) {
            entries << QStringLiteral("Invalid amount of data fields.");
        } else {
            if (has(mi::FieldMailbox)) {
                if (!modGeneral::IsValidUserName(field(mi::FieldMailbox), false))
                    entries << QStringLiteral("Invalid mailbox name.");
                else if (has(mi::FieldDomain) &&
                         !modGeneral::IsValidDomainName(field(mi::FieldDomain), false))
                    entries << QStringLiteral("Invalid domain name.");
            } else if (!has(mi::FieldAddress) ||
                       !modGeneral::IsValidEmailAddress(field(mi::FieldAddress), false)) {
                entries << QStringLiteral("Invalid email address.");
            }
            std::optional<qint64> size;
            for (const auto& [code, factor] :
                 {std::pair{mi::FieldSizeKB, 1}, std::pair{mi::FieldSizeMB, 1024}}) {
                if (!has(code)) continue;
                size = SizeInKilobytes(field(code), factor);
                if (!size) entries << QStringLiteral("Invalid mailbox size.");
            }
            // The password the import will send, and what the list shows of it.
            QString password, passwordShown;
            if (has(mi::FieldPassword)) {
                const QString given = field(mi::FieldPassword).trimmed();
                if (encoded) {
                    password = crypto.CVDecrypt(given);
                    passwordShown = QStringLiteral("********");
                    if (password.isEmpty() || !Sendable(password, false))
                        entries << QStringLiteral("Invalid password hash.");
                } else {
                    password = passwordShown = given;
                }
            } else if (temporary) {
                password = passwordShown = temporaryPassword;
            }
            QString type = QStringLiteral("u");
            if (has(mi::FieldType)) {
                type = field(mi::FieldType).toLower();
                if (type != QLatin1String("u") && type != QLatin1String("m"))
                    entries << QStringLiteral("Invalid mailbox type.");
            }
            if (temporary || (has(mi::FieldPassword) && !encoded)) {
                if (password.isEmpty())
                    entries << QStringLiteral("Invalid password.");
                else if (!Sendable(password, false))
                    entries << QStringLiteral("Invalid characters in field.");
            }
            // The values stored as mailbox variables travel in quotes.
            bool sendable = true;
            for (const int code : {mi::FieldFullName, mi::FieldFirstName, mi::FieldMiddleName,
                                   mi::FieldLastName, mi::FieldTelephone, mi::FieldHomepage}) {
                if (has(code) && !Sendable(field(code), true)) sendable = false;
            }
            if (!sendable) entries << QStringLiteral("Invalid characters in field.");

            if (entries.isEmpty()) {
                QString mailbox;
                QStringView domain;
                if (has(mi::FieldMailbox)) {
                    mailbox = field(mi::FieldMailbox);
                    domain = has(mi::FieldDomain) ? QStringView(field(mi::FieldDomain))
                                                  : QStringView(chosenDomain);
                } else {
                    const QString& address = field(mi::FieldAddress);
                    const qsizetype sign = address.indexOf(u'@');
                    mailbox = address.left(sign);
                    domain = chooserShown ? QStringView(chosenDomain) : QStringView(address).mid(sign + 1);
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
                const QString key = modGeneral::ToListKey(mailbox, lastDomain->key);
                // The list refuses a key it holds already, whatever its letter case.
                ListItem* row = nullptr;
                try {
                    row = lvMailboxes_->addItem(key, mailbox);
                } catch (const platform::com::ComError& e) {
                    if (e.number() != platform::com::err::KeyAlreadyAssociated) continue;
                    errors += QStringLiteral("Line ") + QString::number(number) +
                              QStringLiteral(": Duplicate mailbox detected.") + kCrLf;
                    ++errorCount;
                    continue;
                }
                if (!has(mi::FieldPassword) && !temporary) {
                    password = RandomPassword(8, 12);
                    passwordShown = QStringLiteral("********");
                }
                QString sizeText = kDefault;
                if (size) sizeText = *size < 0 ? kUnlimited : QString::number(*size);
                QString fullName;
                if (has(mi::FieldFullName)) {
                    fullName = field(mi::FieldFullName);
                } else {
                    for (const int code : {mi::FieldFirstName, mi::FieldMiddleName, mi::FieldLastName}) {
                        if (!has(code) || field(code).isEmpty()) continue;
                        if (!fullName.isEmpty()) fullName += u' ';
                        fullName += field(code);
                    }
                }
                // The cells from the last, so that the row's cells are made once.
                row->setText(7, has(mi::FieldHomepage) ? field(mi::FieldHomepage) : kDefault);
                row->setText(6, has(mi::FieldTelephone) ? field(mi::FieldTelephone) : kDefault);
                row->setText(5, fullName.isEmpty() ? kDefault : fullName);
                row->setText(4, sizeText);
                row->setText(3, type == QLatin1String("m") ? kMailingList : kStandardMailbox);
                row->setText(2, passwordShown);
                row->setText(1, lastDomain->text);
                row->setTag(password);
                continue;
            }
        }
        for (const QString& entry : entries)
            errors +=
                QStringLiteral("Line ") + QString::number(number) + QStringLiteral(": ") + entry + kCrLf;
        ++errorCount;
    }
    if (reader.HasError()) unreadable = true;
    reader.Close();
    if (unreadable) lvMailboxes_->clear();

    // --- The server phase: the rows against the server's mailboxes and domains
    const auto commands = modStartup::ServerOperations;
    bool lost = false;
    if (!unreadable && !cancelled && commands) {
        [&] {
            const auto call = [&](const QString& status, auto request) {
                progress->Phase(status);
                platform::msgloop::DoEvents();
                if (!guard) return 3;
                const int result = UntilFinal(request);
                if (!guard || result == 3) lost = true;
                return result;
            };
            if (!buildDomains && !chkBuildDomain_->isHidden() &&
                call(QStringLiteral("Loading server domain list..."),
                     [&] { return commands->DomainList(); }) != 0)
                return;
            cvcomm121::SearchResults found;
            if (call(QStringLiteral("Loading server mailbox list..."), [&] {
                    return commands->UserSearch(QStringLiteral("*"), QStringLiteral("*"), found);
                }) != 0)
                return;
            QSet<QString> existing;
            existing.reserve(found.size());
            for (const cvcomm121::SearchResult& r : found) {
                if (!r.Domain.isEmpty()) existing.insert((r.Mailbox + u'@' + r.Domain).toLower());
            }
            found.clear();

            progress->Phase(QStringLiteral("Scanning for pre-existing mailboxes..."));
            platform::msgloop::DoEvents();
            if (!guard) {
                lost = true;
                return;
            }
            const Security* security = modStartup::AccessSecurity.get();
            const auto domains = modStartup::ServerObject ? modStartup::ServerObject->Domains() : nullptr;
            const int rows = lvMailboxes_->count();
            shown = 0;
            for (int r = 0; r < rows; ++r) {
                const int percent = int(qint64(r) * 100 / rows);
                if (percent > shown) {
                    shown = percent;
                    progress->Show(percent, QStringLiteral("Import Mailboxes"));
                    platform::msgloop::DoEvents();
                    if (!guard) {
                        lost = true;
                        return;
                    }
                }
                ListItem* row = lvMailboxes_->item(r);
                const QString mailbox = row->text(0).toLower();
                QString domain = row->text(1).toLower();
                // While the security is locked, a hidden mailbox counts as one that exists and
                // a hidden domain as one that is missing: the import must not reach either.
                const bool hiddenMailbox = security && security->IsBanned(mailbox, SecurityKey::MailboxName);
                const bool hiddenDomain = security && security->IsBanned(domain, SecurityKey::Domain);
                if (hiddenMailbox || existing.contains(row->key().toLower())) {
                    row->setForeColor(kError);
                    row->setToolTip(QStringLiteral("Already exists on server."));
                    errors += QStringLiteral("The mailbox ") + QString(row->key()).remove(u'{').remove(u'}') +
                              QStringLiteral(" already exists on the server.") + kCrLf;
                    ++errorCount;
                }
                const QString shownDomain = row->text(1);
                if (hiddenDomain || (!buildDomains && !(domains && domains->Exists(domain)))) {
                    row->setForeColor(kError);
                    row->setToolTip(QStringLiteral("Domain does not exist on the server."));
                    errors += QStringLiteral("The domain ") + shownDomain +
                              QStringLiteral(" does not exists on the server.") + kCrLf;
                    ++errorCount;
                }
            }
        }();
    }

    // --- The end
    // The rows were held back from the view until now: a mark on a shown row costs a repaint.
    if (guard) lvMailboxes_->setRedraw(true);
    progress.reset();
    if (!guard) return false;
    if (lost) {
        hide();
        platform::ui::unload(this);
        return false;
    }
    if (unreadable) {
        errors = QStringLiteral("Could not process file.") + kCrLf;
        ++errorCount;
        platform::ui::warning(QStringLiteral("Could not process file."));
        if (!guard) return false;
    } else if (cancelled) {
        platform::ui::msgBox(QStringLiteral("Import verification interrupted by the user."),
                             platform::ui::Buttons::OK, platform::ui::Icon::Information);
        if (!guard) return false;
    }
    errorsText_ = errors;
    lvMailboxes_->autoFitColumns(1440);
    return errorCount == 0;
}
