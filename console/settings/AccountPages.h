#pragma once

#include "ServerTable.h"
#include "SettingsFiles.h"
#include "SettingsPart.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class SettingsIo;
namespace platform::comctl {
class ListItem;
} // namespace platform::comctl
class SettingsListPage;
class fConfig_Main125;

// What a row of the administrator or custom SMTP user list holds beside its columns. The column
// shows the password or, for a masked row, twelve asterisks; the commands and the writers always
// take the password from here.
struct AccountSecret {
    QString password;
    bool masked = false;
    // ctrlaccounts.tab: the password field as the file held it. It is written back unchanged
    // until the password is edited, so a field the encoding cannot read is not lost.
    std::optional<QString> encoded;
};

// The account pages of the settings editor: the server administrators (ctrlaccounts.tab with a
// level file "ctrl-" + key + ".tab" per restricted account), the custom SMTP users
// (smtpauth.tab) and the external authentication methods (smtpextauth.tab).
//
// Passwords are shown only while the access security is unlocked: a row made while it is not
// (read, or added by New) is masked, and every shown row is masked as soon as the security
// leaves the unlocked mode. A masked row stays masked.
//
// Saving the administrators never leaves an account with more rights than before on a failure:
// the restricted accounts' level files are written first, then ctrlaccounts.tab, and the level
// files of accounts no longer restricted are removed last; the first failure stops it.
class AccountPages : public SettingsPart {
public:
    explicit AccountPages(fConfig_Main125& window);
    ~AccountPages() override;

    // Makes the three pages' commands part of every new settings editor window and registers
    // their files' handlers.
    static void Register();

    static const QString kMask;

    // "None", "Administration Accounts" or "Server Configuration" for "N", "A" and "S".
    static QString LevelText(const QString& letter);
    // The level a level file's text gives: the last line "SERVERCONFIGLEVEL=" 0, 1 or 2 decides
    // (other numbers change nothing); only lines ended by CR LF count.
    static QString LevelOfFile(const QString& text);
    // The text of a level file for a level; empty for "None".
    static QString LevelFileText(const QString& level);
    // The name of a listed level file's account ("ctrl-Bob.tab" gives "Bob"); empty for a name
    // that is no level file.
    static QString AccountOfLevelFile(const QString& fileName);

    // The external authentication line's command: fields 2 to the last, joined by blanks.
    static QString ExtAuthCommand(const QString& line);
    // The rows of smtpextauth.tab for the editors of servers 1.19 to 1.23, whose lines carry a
    // base challenge as field 2: name, base challenge and command.
    struct OlderExtAuthRow {
        QString name, challenge, command;
    };
    static QList<OlderExtAuthRow> OlderExtAuthRows(const ServerTable& table);
    // The columns of one such record, its fields unquoted: the command is field 3 of a record of
    // three fields, else fields 3 to the last joined by blanks.
    static OlderExtAuthRow OlderExtAuthRowOf(const QStringList& fields);

    // The readers and writers.
    ReadState LoadAdministrators(SettingsIo& io);
    bool SaveAdministrators(SettingsIo& io);
    bool ValidateAdministrators();
    void ReadSMTPUsers(ServerTable& table);
    QList<ServerTable::Row> SMTPUserRows() const;
    void ReadExtAuth(ServerTable& table);
    QList<ServerTable::Row> ExtAuthRows() const;

    // The pages' New and Edit.
    void NewAdministrator();
    void EditAdministrator();
    void NewSMTPUser();
    void EditSMTPUser();
    void NewExtAuth();
    void EditExtAuth();

private:
    SettingsListPage* Page(const char* name) const;
    // A new account's row: its name, its rights or level, its password, and the page marked.
    void AddAccount(QHash<QString, AccountSecret>& secrets, SettingsListPage& page, const QString& key,
                    const QString& name, const QString& rights, const QString& password);
    // Puts a password into a new row as the security's mode has it now.
    void setNewPassword(QHash<QString, AccountSecret>& secrets, SettingsListPage& page, const QString& key,
                        const QString& password, std::optional<QString> encoded = std::nullopt);
    void MaskShownRows();
    // A method's row from the line the dialog handed back: its tag and, past the name, the
    // command (the older editions: the base challenge and the command).
    void ShowExtAuthLine(platform::comctl::ListItem* row, const QString& line) const;

    fConfig_Main125& window_;
    QHash<QString, AccountSecret> administrators_; // by lower-case key
    QHash<QString, AccountSecret> smtpUsers_;      // by lower-case key
    QHash<QString, QString> extAuthRead_;          // the line each method was read with
    ServerTable administratorTable_;
    std::shared_ptr<std::function<void(qint32)>> modeWatch_;
};
