/*
 * Keeps the console's security filters for the connected server, along with the lock that guards
 * changes to them and the account's configuration level. LoadSecurity reads the security file
 * through the server commands, fills the filters and sets the mode to Locked; UnlockSecurity and
 * LockSecurity then switch between Locked and Unlocked. Filters apply through IsBanned only while
 * Locked and can be added or removed only while not Locked. SaveSecurity writes them back, relying
 * on what the last load or save left in stored_ and storedAs_. Mode changes go through setMode,
 * which tells the watchers.
 */
#include "Security.h"

#include "FacadeCall.h"
#include "ServerCall.h"
#include "ServerConnection.h"
#include "ServerFileCheck.h"
#include "controlclient/shared/CryptoAPI.h"
#include "cvcomm121/IZARivovi.h"
#include "modGeneral.h"
#include "modStartup.h"
#include "platform/com/ComError.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>

const QString Security::SecurityFileName = QStringLiteral("trnwkv_security.tab");

namespace {

// Both tables are indexed by the filter kind, 0 to 2, so their order must follow the SecurityKey
// numbers. The prefixes build lookup keys; the words begin the lines of the file.
const QString kPrefixes[] = {QStringLiteral("DOMAIN:"), QStringLiteral("USER:"), QStringLiteral("PASSWORD:")};
const QString kWords[] = {QStringLiteral("DOMAIN"), QStringLiteral("USER"), QStringLiteral("PASSWORD")};

// Kinds that come from a caller must pass here before they index the tables above.
bool validKind(qint32 kind) {
    return kind >= SecurityKey::Domain && kind <= SecurityKey::MailboxPassword;
}

// The lookup form of a filter key: lower case, and names without list-key braces (passwords are
// taken as they are).
QString lookupKey(const QString& keyword, qint32 kind) {
    const QString word = kind == SecurityKey::MailboxPassword ? keyword : modGeneral::FromListKey(keyword);
    // The password "Abc" gives "password:abc". Values that differ only in letter case share one
    // key and count as the same filter.
    return (kPrefixes[kind] + word).toLower();
}

QString lookupKey(const QString& key) {
    // The prefix may come in any letter case. A key without one matches no filter, because every
    // stored key begins with a prefix.
    for (qint32 kind = 0; kind < 3; ++kind)
        if (key.startsWith(kPrefixes[kind], Qt::CaseInsensitive))
            return lookupKey(key.mid(kPrefixes[kind].size()), kind);
    return key.toLower();
}

// Every CR LF-ended line; what follows the last CR LF was never finished and is not read.
QStringList finishedLines(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Split always gives at least one piece, so this holds for an empty text too. "A=1", CR LF,
    // "B" leaves just "A=1".
    lines.removeLast();
    return lines;
}

} // namespace

Security::Security() = default;
Security::~Security() = default;

// Only a weak reference is kept here: the caller must hold the returned handle for as long as it
// wants to be told, and ends the watch by dropping it. Handles already dropped are swept out at
// the next registration.
std::shared_ptr<Security::ModeListener> Security::WatchMode(ModeListener listener) {
    auto handle = std::make_shared<ModeListener>(std::move(listener));
    std::erase_if(watchers_, [](const std::weak_ptr<ModeListener>& w) { return w.expired(); });
    watchers_.push_back(handle);
    return handle;
}

void Security::setMode(qint32 mode) {
    if (mode == mode_) return;
    mode_ = mode;
    // A watcher may add or drop watchers while it is told.
    const auto watchers = watchers_;
    // Locking each reference skips a watcher dropped earlier in this round and keeps the current
    // one alive during its call. One added meanwhile is not in the copy and hears of the next
    // change.
    for (const auto& watcher : watchers)
        if (const auto listener = watcher.lock()) (*listener)(mode);
}

std::shared_ptr<SecurityKey> Security::Item(const QString& key) const {
    const auto found = byKey_.constFind(lookupKey(key));
    if (found == byKey_.constEnd())
        throw platform::com::ComError(platform::com::err::InvalidCall,
                                      QStringLiteral("No security filter ") + key,
                                      QStringLiteral("Security"));
    return *found;
}

// The list keeps the order for the file and the map serves the lookups; both hold the same object
// and must change together. The mode is not tested here, so that a reload can fill the filters
// while still Locked, when Add would refuse.
void Security::addFilter(const QString& keyword, qint32 kind) {
    const QString key = lookupKey(keyword, kind);
    if (byKey_.contains(key))
        throw platform::com::ComError(platform::com::err::KeyAlreadyAssociated,
                                      QStringLiteral("The security filter already exists."),
                                      QStringLiteral("Security"));
    auto filter = std::make_shared<SecurityKey>();
    filter->KeyType(kind);
    filter->KeyWord(keyword);
    filters_.append(filter);
    byKey_.insert(key, filter);
}

std::shared_ptr<SecurityKey> Security::Add(const QString& sKeyword, qint32 eSecurityType) {
    // A locked list gives null rather than an exception, so callers must test the result.
    if (mode_ == Locked) return nullptr;
    if (!validKind(eSecurityType))
        throw platform::com::ComError(platform::com::err::InvalidCall,
                                      QStringLiteral("Unknown security filter kind"),
                                      QStringLiteral("Security"));
    addFilter(sKeyword, eSecurityType);
    return filters_.last();
}

void Security::Remove(const QString& sKeyword, qint32 eSecurityType) {
    if (mode_ == Locked) return;
    // With a kind outside the range, the keyword is taken as a whole key with its prefix, such as
    // "USER:bob". Item throws when there is no such filter, before anything is removed.
    const auto filter = Item(validKind(eSecurityType) ? kPrefixes[eSecurityType] + sKeyword : sKeyword);
    byKey_.remove(lookupKey(filter->KeyWord(), filter->KeyType()));
    filters_.removeOne(filter);
}

bool Security::IsBanned(const QString& sKeyword, qint32 eSecurityCheck) const {
    // Nothing is banned while the filters are unlocked for editing or no security file is in
    // force.
    if (mode_ != Locked || !validKind(eSecurityCheck)) return false;
    return byKey_.contains(lookupKey(sKeyword, eSecurityCheck));
}

void Security::LoadSecurity() {
    const auto commands = ServerConnection::Current().Operations();
    if (!commands) {
        setMode(NotConfigured);
        return;
    }
    bool exists = false;
    ServerResult result =
        UntilFinal([&] { return commands->FileExists(SecurityFileName, QString(), exists); });
    if (result != ServerResult::Done) {
        // The server may hold a security file this console could not see: nothing may be
        // written over it until a load succeeds.
        setMode(NotConfigured);
        unreadable_ = true;
        // A lost connection ends the load here. After another failure the account file is still
        // tried, while unreadable_ keeps SaveSecurity from writing.
        if (result == ServerResult::Lost) return;
        exists = false;
    } else {
        unreadable_ = false;
    }
    if (!exists) {
        setMode(NotConfigured);
        stored_.reset();
    } else {
        QString text;
        result = UntilFinal([&] { return commands->FileRead(SecurityFileName, QString(), text); });
        if (result != ServerResult::Done) {
            setMode(NotConfigured);
            unreadable_ = true;
            return;
        }
        // The filters are read before the mode changes, so watchers told of Locked already find
        // the new ones.
        readSecurityFile(text);
        setMode(Locked);
        stored_ = text;
    }
    // This is the text SaveSecurity would write now, which may differ from the text read: a
    // comment line added by hand is in stored_ but not here. Comparing with this one shows whether
    // the filters themselves changed.
    storedAs_ = FileText();

    const QString userName =
        ServerConnection::Current().Server() ? ServerConnection::Current().Server()->UserName() : QString();
    // The user "Admin" has the account file "ctrl-admin.tab".
    const QString accountFile = QStringLiteral("ctrl-") + userName.toLower() + QStringLiteral(".tab");
    exists = false;
    result = UntilFinal([&] { return commands->FileExists(accountFile, QString(), exists); });
    if (result != ServerResult::Done || !exists) {
        serverConfiguration_ = 0;
        return;
    }
    QString text;
    result = UntilFinal([&] { return commands->FileRead(accountFile, QString(), text); });
    if (result != ServerResult::Done) {
        // A level that is there but unreadable may well be the one that bars the settings.
        serverConfiguration_ = 1;
        return;
    }
    readAccountFile(text);
}

void Security::readSecurityFile(const QString& text) {
    filters_.clear();
    byKey_.clear();
    // A file without a lock line must not keep the lock of an earlier server.
    lock_.clear();
    for (const QString& line : finishedLines(text)) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        const QString word = line.left(equals);
        // Everything after the first "=": a password may hold one.
        const QString value = line.mid(equals + 1);
        if (word == QLatin1String("LOCK")) {
            lock_ = value;
            continue;
        }
        for (qint32 kind = 0; kind < 3; ++kind) {
            // The words must match exactly, in upper case; a line with another word adds no
            // filter. The test for a known key below also keeps addFilter from throwing in the
            // middle of a load.
            if (word != kWords[kind]) continue;
            // A line repeated by hand adds nothing.
            if (!byKey_.contains(lookupKey(value, kind))) addFilter(value, kind);
        }
    }
}

void Security::readAccountFile(const QString& text) {
    for (const QString& line : finishedLines(text)) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        // Unlike the words of the security file, this one may be in any letter case. If it occurs
        // more than once, the last line counts.
        if (line.left(equals).toUpper() == QLatin1String("SERVERCONFIGLEVEL"))
            serverConfiguration_ = LeadingNumber(QStringView(line).mid(equals + 1));
    }
}

void Security::LockSecurity() {
    // Without a configured security file there is nothing to lock, so NotConfigured stays.
    if (mode_ == Unlocked) setMode(Locked);
}

void Security::Reset() {
    // While the port is connected the state still belongs to that server and is kept.
    if (ServerConnection::Current().Server() &&
        ServerConnection::Current().Server()->PortStatus() == cvcomm121::PortConnected)
        return;
    filters_.clear();
    byKey_.clear();
    setMode(NotConfigured);
    serverConfiguration_ = 0;
    stored_.reset();
    storedAs_.clear();
}

bool Security::SaveSecurity() {
    if (unreadable_) {
        platform::ui::warning(
            QStringLiteral("The security information of this server could not be read, so it is "
                           "not changed. Connect to the server again, then try once more."));
        return false;
    }
    if (!ServerConnection::Current().IsConnected()) return false;
    // An empty stored_ means that no file was there at loading, so the first save goes on to write
    // even if no filter was added.
    const QString text = FileText();
    // Written as loaded, it would put back what another console changed since.
    if (stored_ && text == storedAs_) return true;
    // The windows that save it show their own work in the status bar meanwhile: the console is busy.
    const StaleEntry::Verdict verdict =
        ServerFileCheck::BeforeWrite({{QStringLiteral("The access security file ") + SecurityFileName,
                                       stored_, [](ServerFileCheck::Content& now) {
                                           return ServerFileCheck::ReadFile(ServerCall().WithinBusyWork(),
                                                                            SecurityFileName, QString(), now);
                                       }}});
    // The check gets the text last loaded or saved and a way to read the file as it is now; any
    // verdict but Act leaves the file unwritten.
    if (verdict != StaleEntry::Verdict::Act) return false;
    const CallAnswer answer =
        ServerCall()
            .WithinBusyWork()
            .WarnOnFailure(QStringLiteral("Could not save security information."))
            .Run([&](ICommands& c) { return c.FileWrite(SecurityFileName, QString(), text); });
    if (!answer.Done()) return false;
    // Set only after a successful write. After a failed one the old texts remain, so a further try
    // still sees the change and does not return early.
    stored_ = text;
    storedAs_ = text;
    return true;
}

QString Security::FileText() const {
    QString text = QStringLiteral("#SECURITY VERSION 1.0\r\nLOCK=") + lock_ + QStringLiteral("\r\n");
    // Every line ends in CR LF, the last one included, because finishedLines drops whatever
    // follows the last CR LF. A user filter "bob" becomes "USER=bob".
    for (const auto& filter : filters_)
        text += kWords[filter->KeyType()] + u'=' + filter->KeyWord() + QStringLiteral("\r\n");
    return text;
}

void Security::UnlockSecurity(const QString& sSecurityLock) {
    if (mode_ != Locked) return;
    // The lock is kept in encrypted form and never decrypted here: the entry is encrypted the same
    // way and the results compared. On a mismatch the mode stays Locked.
    if (cvcomm121::CryptoAPI().CVEncrypt(sSecurityLock) == lock_)
        setMode(Unlocked);
    else
        platform::ui::information(QStringLiteral("You password is invalid."));
}
