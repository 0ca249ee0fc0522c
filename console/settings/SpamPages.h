#pragma once

#include "ServerTable.h"
#include "SettingsPart.h"

#include <QHash>
#include <QList>
#include <QString>

class SettingsListPage;
class fConfig_Main125;

// The blocked networks (spammers.tab), the blocked addresses (spam-address.tab) and the default
// mailbox properties (userdef.tab) of the settings editor.
// - A blocked network is an address, a mask and a rejection code (1 disconnect, 0 authentication
//   only, minus n a delay of n seconds), keyed address ":" mask; the file names it by address
//   "/" prefix when the mask is a prefix mask, else by address and mask, and gives the code as
//   "code=" unless it is 1. The server reads a code only after "code=" in lower case, and so does
//   the editor: a line whose code field is spelled otherwise is shown as the disconnect the
//   server makes of it. A network that was read and not changed keeps its line as it stood.
// - A blocked address may hold "*" and "?"; it is asked for with the one-line input dialog.
// - A property is a variable name and its value; the file's order is kept until a sort.
class SpamPages : public SettingsPart {
public:
    explicit SpamPages(fConfig_Main125& window);

    // Makes the three pages' commands part of every new settings editor window and registers
    // their files' readers and writers.
    static void Register();

    // "Disconnect" above 0, "Require Authentication" for 0, "<n> second delay" below 0.
    static QString pRejectionText(qint32 code);
    // The one-line input dialog asked once; true with the accepted value in `value`.
    static bool pInputBox(const QString& description, const QString& title, const QString& initial,
                          qint32 mode, qint32 flags, const QString& valueName, QString& value);
    // The input box's description for a blocked address.
    static QString AddressDescription();

    // A network record of spammers.tab read: the address, the mask and the code text, or false
    // when the record gives no row.
    struct Network {
        QString address, mask, code;
    };
    static bool ParseNetwork(const QStringList& fields, Network& network);
    // The code of a "code=" field ("1" when it is none, spelled in other letters, or its number
    // is unreadable).
    static QString CodeOf(const QString& field);
    // The numeric test of the code (decimal, "." as the point, blanks around allowed, within the
    // 32-bit range once rounded).
    static bool IsCodeNumber(const QString& text);

    void ReadAddresses(SettingsListPage& page, ServerTable& table);
    void ReadNetworks(SettingsListPage& page, ServerTable& table);
    void ReadProperties(SettingsListPage& page, ServerTable& table);
    QList<ServerTable::Row> AddressRows(const SettingsListPage& page) const;
    QList<ServerTable::Row> NetworkRows(const SettingsListPage& page) const;
    QList<ServerTable::Row> PropertyRows(const SettingsListPage& page) const;

    // Commands.
    static void NetworkNew(SettingsListPage& page);
    static void NetworkEdit(SettingsListPage& page);
    static void AddressNew(SettingsListPage& page);
    static void AddressEdit(SettingsListPage& page);
    static void PropertyNew(SettingsListPage& page);
    static void PropertyEdit(SettingsListPage& page);

private:
    // The code each network was read with, by its row key.
    QHash<QString, QString> networksRead_;
};
