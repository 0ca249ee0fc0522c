/*
 * Fills, edits and writes back the three account lists of a settings window. Register connects the
 * files to the AccountPages part of whichever window is being read or saved, and the constructor
 * gives the pages their commands. Administrator and SMTP user rows show name, password or mask,
 * and rights, while a hash under the lower-case key holds the real password; code that changes a
 * password must update both. External authentication rows carry their whole line in the tag, and
 * extAuthRead_ remembers the line as read, so that the writer can tell untouched rows from edited
 * ones.
 */
#include "AccountPages.h"

#include "IExtAuthEditor.h"
#include "SettingsIo.h"
#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "SettingsPageKit.h"
#include "SettingsPages.h"
#include "fConfig_CtrlAccounts.h"
#include "fConfig_Main125.h"
#include "fConfig_SMTPAuth.h"
#include "fConfig_SMTPExtAuth.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/Security.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "controlclient/shared/CryptoAPI.h"
#include "platform/comctl/ListView.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"

#include <QSet>
#include <utility>

using platform::comctl::ListItem;
using platform::comctl::ListView;

// The same text stands for a password of whatever length, so the column does not show how long it
// is.
const QString AccountPages::kMask = QStringLiteral("************");

using namespace SettingsPageKit;

namespace {

const QString kAdministratorsFile = QStringLiteral("ctrlaccounts.tab");
const QString kLevelPattern = QStringLiteral("ctrl-*.tab");
// The server root as FILELIST takes it: the server lists the root for the empty folder but
// answers a lone "\" as a folder it cannot find.
const QString kRoot;
// These three texts are data as well as display: column 2 of an administrator's row holds one of
// them, and saving compares it with the constants. EditAdministrator takes the first character as
// the level's letter, "Server Configuration" giving S, and LevelText turns it back, so the
// initials must stay N, A and S.
const QString kNone = QStringLiteral("None");
const QString kAdministration = QStringLiteral("Administration Accounts");
const QString kConfiguration = QStringLiteral("Server Configuration");

// Without a security object the mode counts as not configured, so new rows are masked.
qint32 SecurityMode() {
    return modStartup::AccessSecurity ? modStartup::AccessSecurity->CurrentMode()
                                      : qint32(Security::NotConfigured);
}

QString LevelFileName(const QString& key) {
    return QStringLiteral("ctrl-") + key + QStringLiteral(".tab");
}

// split returns at least one part even for an empty line, so the result is never empty and
// NewExtAuth can call first() on it.
QStringList MethodFields(const QString& line) {
    QStringList fields;
    for (const QString& field : line.split(QLatin1Char('\t')))
        fields << modGeneral::Unquote(field);
    return fields;
}

// The editions up to 1.23 have the older dialogs and a base challenge in each method's line.
bool Older(const fConfig_Main125& window) {
    return IsOlderEdition(window.Edition());
}

QString ExtAuthForm(const fConfig_Main125& window) {
    return fConfig_SMTPExtAuth::FormName(Older(window) ? fConfig_SMTPExtAuth::Edition::Older
                                                       : fConfig_SMTPExtAuth::Edition::Newer);
}

bool AskAdministrator(QString& user, QString& password, QString& letter) {
    return AskNewForm<fConfig_CtrlAccounts>(
        fConfig_CtrlAccounts::WindowName,
        [&](fConfig_CtrlAccounts& dialog) { return dialog.GetUser(user, password, letter); });
}

bool AskSMTPUser(const fConfig_Main125& window, QString& user, QString& password, QString& permissions) {
    return AskNewForm<fConfig_SMTPAuth>(
        fConfig_SMTPAuth::FormName(!Older(window)),
        [&](fConfig_SMTPAuth& dialog) { return dialog.GetUser(user, password, permissions); });
}

// The edition decides just the form's name; the call goes through IExtAuthEditor, so this code
// need not know which dialog answers.
bool AskExtAuth(const fConfig_Main125& window, QString& line) {
    return AskNewForm<IExtAuthEditor>(ExtAuthForm(window),
                                      [&](IExtAuthEditor& dialog) { return dialog.GetMethod(line); });
}

} // namespace

AccountPages::AccountPages(fConfig_Main125& window) : window_(window) {
    if (SettingsListPage* page = Page("CtrlAccounts"))
        page->setCommands({[this] { NewAdministrator(); }, [this] { EditAdministrator(); }, {}});
    if (SettingsListPage* page = Page("SMTPAuth"))
        page->setCommands({[this] { NewSMTPUser(); }, [this] { EditSMTPUser(); }, {}});
    if (SettingsListPage* page = Page("SMTPExtAuth"))
        page->setCommands({[this] { NewExtAuth(); }, [this] { EditExtAuth(); }, {}});
    // The callback captures this, and modeWatch_ holds on to it as a member of the part. A change
    // to Unlocked does nothing here: masked rows keep their mask, and rows made from then on show
    // their password.
    if (modStartup::AccessSecurity)
        modeWatch_ = modStartup::AccessSecurity->WatchMode([this](qint32 mode) {
            if (mode != Security::Unlocked) MaskShownRows();
        });
}

AccountPages::~AccountPages() = default;

// The handlers look the part up in the window at each call, so the registration holds no pointer
// to a part. For a window without one, loading gives NotRead, saving fails, validation passes and
// the row writers give an empty list.
void AccountPages::Register() {
    SettingsPages::RegisterPart(QStringLiteral("accounts"), [](fConfig_Main125& window) {
        return std::make_unique<AccountPages>(window);
    });

    // The administrators are spread over several files, so their handlers get the SettingsIo and
    // do their own reading and writing. The other two lists need one file each and work on a
    // ServerTable through read and rows.
    SettingsFileHandlers administrators;
    administrators.load = [](fConfig_Main125& window, SettingsIo& io) {
        AccountPages* part = window.Part<AccountPages>();
        return part ? part->LoadAdministrators(io) : ReadState::NotRead;
    };
    administrators.save = [](fConfig_Main125& window, SettingsIo& io) {
        AccountPages* part = window.Part<AccountPages>();
        return part && part->SaveAdministrators(io);
    };
    administrators.validate = [](fConfig_Main125& window) {
        AccountPages* part = window.Part<AccountPages>();
        return !part || part->ValidateAdministrators();
    };
    SettingsFiles::Register(kAdministratorsFile, administrators);

    SettingsFileHandlers users;
    users.read = [](fConfig_Main125& window, ServerTable& table) {
        if (AccountPages* part = window.Part<AccountPages>()) part->ReadSMTPUsers(table);
    };
    users.rows = [](fConfig_Main125& window) {
        const AccountPages* part = window.Part<AccountPages>();
        return part ? part->SMTPUserRows() : QList<ServerTable::Row>();
    };
    SettingsFiles::Register(QStringLiteral("smtpauth.tab"), users);

    SettingsFileHandlers methods;
    methods.read = [](fConfig_Main125& window, ServerTable& table) {
        if (AccountPages* part = window.Part<AccountPages>()) part->ReadExtAuth(table);
    };
    methods.rows = [](fConfig_Main125& window) {
        const AccountPages* part = window.Part<AccountPages>();
        return part ? part->ExtAuthRows() : QList<ServerTable::Row>();
    };
    SettingsFiles::Register(QStringLiteral("smtpextauth.tab"), methods);
}

SettingsListPage* AccountPages::Page(const char* name) const {
    return PageOf(window_, QLatin1String(name));
}

// Stores the secret under the lower-case key, replacing an earlier one along with its masked flag,
// and fills column 1 of the row. The row must already be in the list, or its column stays unset.
// The flag is fixed here from the mode of the moment. Without an encoded field, an administrator's
// password is encrypted when saved.
void AccountPages::setNewPassword(QHash<QString, AccountSecret>& secrets, SettingsListPage& page,
                                  const QString& key, const QString& password,
                                  std::optional<QString> encoded) {
    AccountSecret secret{password, SecurityMode() != Security::Unlocked, std::move(encoded)};
    if (ListItem* row = page.list()->item(key)) row->setText(1, secret.masked ? kMask : password);
    secrets.insert(key.toLower(), std::move(secret));
}

// The row is added before setNewPassword, which finds it by key to fill the password column.
void AccountPages::AddAccount(QHash<QString, AccountSecret>& secrets, SettingsListPage& page,
                              const QString& key, const QString& name, const QString& rights,
                              const QString& password) {
    page.list()->addItem(key, name)->setText(2, rights);
    setNewPassword(secrets, page, key, password);
    page.MarkModified();
}

// Changes the flags in place through pointers to the two hashes. The password itself stays in its
// secret, so a masked row can still be edited and saved. The external authentication list is left
// out because its rows have no AccountSecret.
void AccountPages::MaskShownRows() {
    const std::pair<const char*, QHash<QString, AccountSecret>*> lists[] = {
        {"CtrlAccounts", &administrators_}, {"SMTPAuth", &smtpUsers_}};
    for (const auto& [name, secrets] : lists) {
        SettingsListPage* page = Page(name);
        if (!page) continue;
        ListView* list = page->list();
        for (int i = 0; i < list->count(); ++i) {
            ListItem* row = list->item(i);
            const auto secret = secrets->find(row->key().toLower());
            if (secret == secrets->end() || secret->masked) continue;
            secret->masked = true;
            row->setText(1, kMask);
        }
    }
}

// --- Levels --------------------------------------------------------------------------------------

QString AccountPages::LevelText(const QString& letter) {
    // The match is exact: an empty letter or a lower-case "a" gives None.
    if (letter == QLatin1String("A")) return kAdministration;
    if (letter == QLatin1String("S")) return kConfiguration;
    return kNone;
}

// For example, "SERVERCONFIGLEVEL=1", "serverconfiglevel=2" and "SERVERCONFIGLEVEL=0", with CR LF
// after the first two, give Administration Accounts: the unfinished third line is dropped, names
// are compared in upper case, and the second line overrides the first.
QString AccountPages::LevelOfFile(const QString& text) {
    QString level = kNone;
    // Even an empty text splits into one part, so removeLast has something to remove. A text that
    // ends in CR LF loses just the empty part after it.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // What follows the last line end was never finished.
    lines.removeLast();
    for (const QString& line : std::as_const(lines)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        if (line.left(equals).toUpper() != QLatin1String("SERVERCONFIGLEVEL")) continue;
        // A second '=' ends the value, so "SERVERCONFIGLEVEL=2=1" is read as 2. Without one, the
        // length -1 takes the rest of the line.
        const qsizetype next = line.indexOf(QLatin1Char('='), equals + 1);
        const QStringView value = QStringView(line).mid(equals + 1, next < 0 ? -1 : next - equals - 1);
        switch (LeadingNumber(value)) {
        case 0:
            // A 0 is a setting of its own: it cancels a level given by an earlier line.
            level = kNone;
            break;
        case 1:
            level = kConfiguration;
            break;
        case 2:
            level = kAdministration;
            break;
        default:
            break;
        }
    }
    return level;
}

// An empty result tells SaveAdministrators to write no level file for the account and to remove
// one that exists. A text other than the two restricted levels is treated like None.
QString AccountPages::LevelFileText(const QString& level) {
    if (level == kConfiguration) return QStringLiteral("SERVERCONFIGLEVEL=1\r\n");
    if (level == kAdministration) return QStringLiteral("SERVERCONFIGLEVEL=2\r\n");
    return QString();
}

// The 9 is the length of "ctrl-" and ".tab" together, so "ctrl-.tab", which names no account, is
// refused. "ctrl-Bob.tab" has 12 characters, and the 3 from position 5 on are "Bob".
QString AccountPages::AccountOfLevelFile(const QString& fileName) {
    if (fileName.size() <= 9 || !fileName.startsWith(QStringLiteral("ctrl-"), Qt::CaseInsensitive) ||
        !fileName.endsWith(QStringLiteral(".tab"), Qt::CaseInsensitive))
        return QString();
    return fileName.mid(5, fileName.size() - 9);
}

// --- ctrlaccounts.tab and the level files ----------------------------------------------------------

ReadState AccountPages::LoadAdministrators(SettingsIo& io) {
    // Joins two sources: the level files are first gathered into a map by account, then the
    // records of ctrlaccounts.tab become rows that take their level from it. The server is read
    // completely before the first row is made, so an early return leaves the list, the secrets and
    // the table empty together.
    SettingsListPage* page = Page("CtrlAccounts");
    if (!page) return ReadState::NotRead;
    ListView* list = page->list();
    // A page that is read again starts empty: a failed read leaves nothing in it.
    list->clear();
    administrators_.clear();
    administratorTable_ = ServerTable();

    bool exists = false;
    // Absent is reported when the server answered that the file does not exist; a question that
    // failed gives NotRead, so the caller can tell a missing file from an unknown state.
    if (io.Exists(kAdministratorsFile, QString(), exists) != SettingsIo::Outcome::Done)
        return ReadState::NotRead;
    if (!exists) return ReadState::Absent;
    QString text;
    if (io.Read(kAdministratorsFile, QString(), text) != SettingsIo::Outcome::Done) return ReadState::NotRead;
    ServerTable table = ServerTable::Parse(text);

    // A level file that cannot be listed or read could hold the restriction of its account; the
    // page is not shown as if that account had none. The root always exists, so a listing that
    // does not find it is a failure, never an empty list. The listing is watched: a level file
    // that another administrator adds meanwhile would be removed by the save.
    QList<cvcomm121::DirectoryList> files;
    if (io.List(kLevelPattern, kRoot, files, false, true) != SettingsIo::Outcome::Done)
        return ReadState::NotRead;
    QHash<QString, QString> levels; // by lower-case account
    // This walk and the one in SaveAdministrators both begin at entry 1, so entry 0 is not taken
    // for a level file.
    for (qsizetype i = 1; i < files.size(); ++i) {
        const QString account = AccountOfLevelFile(files[i].FileName);
        if (account.isEmpty()) continue;
        QString level;
        if (io.Read(files[i].FileName, QString(), level) != SettingsIo::Outcome::Done)
            return ReadState::NotRead;
        // Both sides of the lookup are in lower case, so ctrl-Bob.tab gives its level to an
        // account recorded as BOB. Of two names that differ in case alone, the later one listed
        // decides.
        levels.insert(account.toLower(), LevelOfFile(level));
    }

    const cvcomm121::CryptoAPI crypto;
    for (const ServerTable::Record& record : table.Records()) {
        if (record.fields.size() != 2) continue;
        const QString name = record.fields[0];
        const QString key = name.toLower();
        ReadKeyed(*page, table, record, key, [&](ListView& into) {
            // An account without a level file is unrestricted and gets None.
            into.addItem(key, name)->setText(2, levels.value(key, kNone));
            setNewPassword(administrators_, *page, key, crypto.CVDecrypt(record.fields[1]), record.fields[1]);
        });
    }
    list->sort();
    // The records in the loop refer into the table, so it is moved after the loop has ended.
    // SaveAdministrators writes through this copy.
    administratorTable_ = std::move(table);
    return ReadState::Loaded;
}

bool AccountPages::ValidateAdministrators() {
    const SettingsListPage* page = Page("CtrlAccounts");
    if (!page) return true;
    const ListView* list = page->list();
    QStringList restricted;
    // An account counts as restricted when its level has a file text, the same test by which
    // SaveAdministrators decides to write a level file, so validation and saving agree.
    for (int i = 0; i < list->count(); ++i)
        if (!LevelFileText(list->item(i)->text(2)).isEmpty()) restricted << list->item(i)->key();
    return window_.pConfigValidate_CtrlAccounts(list->count(), restricted);
}

bool AccountPages::SaveAdministrators(SettingsIo& io) {
    const SettingsListPage* page = Page("CtrlAccounts");
    if (!page) return false;

    // Listed before the first write, so that a failed listing stops the save with nothing changed
    // on the server. The removal at the end works from this list.
    QList<cvcomm121::DirectoryList> listed;
    if (io.List(kLevelPattern, kRoot, listed, false) != SettingsIo::Outcome::Done) return false;

    // The restrictions first: until ctrlaccounts.tab is written no account gains a right.
    QSet<QString> kept; // lower-case names of the level files written
    const cvcomm121::CryptoAPI crypto;
    QList<ServerTable::Row> rows;
    for (const auto& [row, readKey] : page->RowsToWrite()) {
        // The secret is a copy and the save changes none of them, so a failed save can be repeated
        // from the same data. A password that was added or edited has no encoded field and is
        // encrypted here.
        const AccountSecret secret = administrators_.value(row->key().toLower());
        const QString field = secret.encoded ? *secret.encoded : crypto.CVEncrypt(secret.password);
        rows << ServerTable::Row{readKey, {row->text(0), field}};
        const QString level = LevelFileText(row->text(2));
        if (level.isEmpty()) continue;
        const QString file = LevelFileName(row->key());
        if (io.Write(file, QString(), level) != SettingsIo::Outcome::Done) return false;
        kept.insert(file.toLower());
    }
    const QString text = administratorTable_.Write(rows);
    if (io.Write(kAdministratorsFile, QString(), text) != SettingsIo::Outcome::Done) return false;

    for (qsizetype i = 1; i < listed.size(); ++i) {
        const QString& file = listed[i].FileName;
        // What remains to be deleted belongs to accounts that were set to None or are no longer in
        // the list. Names are compared in lower case: for the key "bob" the file written is
        // ctrl-bob.tab, and a listed ctrl-Bob.tab counts as kept. Without that, the restriction
        // just written could be removed again.
        if (AccountOfLevelFile(file).isEmpty() || kept.contains(file.toLower())) continue;
        // ctrlaccounts.tab is already written at this point, so a failure here leaves the save
        // partly done; saving again lists the files anew and retries the removal.
        if (io.Delete(file, QString()) != SettingsIo::Outcome::Done) return false;
    }
    return true;
}

void AccountPages::NewAdministrator() {
    SettingsListPage* page = Page("CtrlAccounts");
    if (!page) return;
    QString user, password, letter;
    if (!Asked(&window_, [&] { return AskAdministrator(user, password, letter); })) return;
    // Administrators are keyed in lower case, so Bob and BOB are the same account. The dialog has
    // closed by the time the key is tested, and a duplicate discards what was typed.
    const QString key = user.toLower();
    if (!KeyFree(*page, key, "The server administrator already exists.")) return;
    AddAccount(administrators_, *page, key, user, LevelText(letter), password);
}

void AccountPages::EditAdministrator() {
    RowEdit edit(Page("CtrlAccounts"));
    if (!edit.selected()) return;
    const QString key = edit.key();
    QString user = edit.selected()->text(0);
    QString password = administrators_.value(key.toLower()).password;
    const QString oldPassword = password;
    const QString oldLetter = edit.selected()->text(2).left(1);
    QString letter = oldLetter;
    ListItem* row = edit.Ask(&window_, [&] { return AskAdministrator(user, password, letter); });
    // Confirming without a change leaves the page unmarked.
    if (!row || (letter == oldLetter && password == oldPassword)) return;
    AccountSecret& secret = administrators_[key.toLower()];
    // A change of level alone skips this block and so keeps the encoded field as it was read.
    // After a new password the field must be reset, since the save prefers it and would otherwise
    // write the old password back.
    if (password != oldPassword) {
        secret.password = password;
        secret.encoded.reset();
        // The row's own flag decides, not the current mode: a row masked earlier does not reveal
        // its password because it is edited after unlocking.
        row->setText(1, secret.masked ? kMask : password);
    }
    // The level changes just in the column here; its file is written or removed by the next save.
    row->setText(2, LevelText(letter));
    edit.page().MarkModified();
}

// --- smtpauth.tab ------------------------------------------------------------------------------

void AccountPages::ReadSMTPUsers(ServerTable& table) {
    SettingsListPage* page = Page("SMTPAuth");
    if (!page) return;
    ListView* list = page->list();
    list->clear();
    smtpUsers_.clear();
    for (const ServerTable::Record& record : table.Records()) {
        if (record.fields.size() != 3) continue;
        const QString& name = record.fields[0];
        // The row key is the name in its own case, unlike the administrators' lower-case keys.
        // setNewPassword lowers it for the hash, so lookups in smtpUsers_ have to lower it too.
        ReadKeyed(*page, table, record, name, [&](ListView& into) {
            into.addItem(name, name)->setText(2, record.fields[2]);
            // This file's password field is used as it stands, without decryption, so no encoded
            // form is kept beside it.
            setNewPassword(smtpUsers_, *page, name, record.fields[1]);
        });
    }
    list->sort();
}

QList<ServerTable::Row> AccountPages::SMTPUserRows() const {
    QList<ServerTable::Row> rows;
    const SettingsListPage* page = Page("SMTPAuth");
    if (!page) return rows;
    // The password comes from the hash because column 1 may hold the mask; taking the column would
    // write asterisks into the file as the password.
    for (const auto& [row, readKey] : page->RowsToWrite())
        rows << ServerTable::Row{
            readKey, {row->text(0), smtpUsers_.value(row->key().toLower()).password, row->text(2)}};
    return rows;
}

void AccountPages::NewSMTPUser() {
    SettingsListPage* page = Page("SMTPAuth");
    if (!page) return;
    QString user, password, permissions;
    if (!Asked(&window_, [&] { return AskSMTPUser(window_, user, password, permissions); })) return;
    if (!KeyFree(*page, user, "The custom SMTP username already exists.")) return;
    AddAccount(smtpUsers_, *page, user, user, permissions, password);
}

void AccountPages::EditSMTPUser() {
    RowEdit edit(Page("SMTPAuth"));
    if (!edit.selected()) return;
    const QString key = edit.key();
    QString user = edit.selected()->text(0);
    QString password = smtpUsers_.value(key.toLower()).password;
    const QString oldPassword = password;
    const QString oldPermissions = edit.selected()->text(2);
    QString permissions = oldPermissions;
    ListItem* row = edit.Ask(&window_, [&] { return AskSMTPUser(window_, user, password, permissions); });
    if (!row || (permissions == oldPermissions && password == oldPassword)) return;
    AccountSecret& secret = smtpUsers_[key.toLower()];
    // There is no encoded field to reset here, since SMTPUserRows writes the password itself.
    secret.password = password;
    row->setText(1, secret.masked ? kMask : password);
    row->setText(2, permissions);
    edit.page().MarkModified();
}

// --- smtpextauth.tab -----------------------------------------------------------------------------

QString AccountPages::ExtAuthCommand(const QString& line) {
    const QStringList fields = MethodFields(line);
    // The fields Check, run.exe and -q give "run.exe -q". A line with a name alone gives an empty
    // command, because mid past the end is empty.
    return fields.mid(1).join(QLatin1Char(' ')).trimmed();
}

AccountPages::OlderExtAuthRow AccountPages::OlderExtAuthRowOf(const QStringList& fields) {
    // value() gives an empty text for a missing field, so a short record does no harm here; both
    // callers that read tables demand three fields first.
    return OlderExtAuthRow{fields.value(0), fields.value(1),
                           fields.size() == 3 ? fields[2] : fields.mid(2).join(QLatin1Char(' '))};
}

QList<AccountPages::OlderExtAuthRow> AccountPages::OlderExtAuthRows(const ServerTable& table) {
    QList<OlderExtAuthRow> rows;
    QSet<QString> names;
    for (const ServerTable::Record& record : table.Records()) {
        const QStringList& fields = record.fields;
        // The first record of a name wins: after Check, a later CHECK is passed over. A record
        // that is too short does not reserve its name.
        if (fields.size() < 3 || names.contains(fields[0].toLower())) continue;
        names.insert(fields[0].toLower());
        rows << OlderExtAuthRowOf(fields);
    }
    return rows;
}

void AccountPages::ShowExtAuthLine(ListItem* row, const QString& line) const {
    // The tag is what the next edit and the writer take; the columns are for display and are not
    // read back.
    row->setTag(line);
    if (!Older(window_)) {
        row->setText(1, ExtAuthCommand(line));
        return;
    }
    const QStringList fields = MethodFields(line);
    row->setText(1, fields.value(1));
    row->setText(2, fields.mid(2).join(QLatin1Char(' ')).trimmed());
}

void AccountPages::ReadExtAuth(ServerTable& table) {
    SettingsListPage* page = Page("SMTPExtAuth");
    if (!page) return;
    ListView* list = page->list();
    list->clear();
    extAuthRead_.clear();
    const bool older = Older(window_);
    for (const ServerTable::Record& record : table.Records()) {
        // The older lines carry the base challenge before the command.
        if (record.fields.size() < (older ? 3 : 2)) continue;
        const QString& name = record.fields[0];
        ReadKeyed(*page, table, record, name, [&](ListView& into) {
            // The line goes unchanged into both the tag and extAuthRead_. ExtAuthRows compares the
            // two, so they must start out identical.
            const QString line = table.LineOf(record);
            ListItem* row = into.addItem(name, name);
            if (older) {
                const OlderExtAuthRow shown = OlderExtAuthRowOf(record.fields);
                row->setText(1, shown.challenge);
                row->setText(2, shown.command);
            } else {
                row->setText(1, ExtAuthCommand(line));
            }
            row->setTag(line);
            extAuthRead_.insert(name.toLower(), line);
        });
    }
    list->sort();
}

QList<ServerTable::Row> AccountPages::ExtAuthRows() const {
    QList<ServerTable::Row> rows;
    const SettingsListPage* page = Page("SMTPExtAuth");
    if (!page) return rows;
    for (const auto& [row, readKey] : page->RowsToWrite()) {
        // An empty readKey skips the lookup, and the row is then written from its fields. Tags are
        // compared as text, so a line that was edited and later changed back to its first form
        // counts as read again.
        const auto read =
            readKey.isEmpty() ? extAuthRead_.constEnd() : extAuthRead_.constFind(readKey.toLower());
        // A line as it was read goes back byte for byte; the dialog's lines are quoted as the
        // writer quotes.
        const bool asRead = read != extAuthRead_.constEnd() && *read == row->tag();
        rows << ServerTable::Row{readKey, asRead ? QStringList() : MethodFields(row->tag()), asRead};
    }
    return rows;
}

void AccountPages::NewExtAuth() {
    SettingsListPage* page = Page("SMTPExtAuth");
    if (!page) return;
    QString line;
    if (!Asked(&window_, [&] { return AskExtAuth(window_, line); })) return;
    const QString name = MethodFields(line).first();
    // A line without a name offers no key for a row, so it is dropped without a message.
    if (name.isEmpty()) return;
    if (!KeyFree(*page, name, "The external SMTP authentication method already exists.")) return;
    ShowExtAuthLine(page->list()->addItem(name, name), line);
    // A method removed and added again under its name is no longer the line that was read.
    extAuthRead_.remove(name.toLower());
    page->MarkModified();
}

void AccountPages::EditExtAuth() {
    RowEdit edit(Page("SMTPExtAuth"));
    if (!edit.selected()) return;
    QString line = edit.selected()->tag();
    ListItem* row = edit.Ask(&window_, [&] { return AskExtAuth(window_, line); });
    // The tag still holds the line from before the dialog, so an unchanged line leaves the page
    // unmarked.
    if (!row || line == row->tag()) return;
    // extAuthRead_ is left alone on purpose of the comparison in ExtAuthRows: the new tag differs
    // from the line stored there, which makes the writer build the row from its fields.
    ShowExtAuthLine(row, line);
    edit.page().MarkModified();
}
