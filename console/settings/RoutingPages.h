#pragma once

#include "ServerTable.h"
#include "SettingsPart.h"

#include <QList>
#include <QString>

class SettingsListPage;
class fConfig_Main125;

// The SMTP routing and whitelist pages of the settings editor and their files:
// - explicit routing (smtpgw.tab: domain, gateways) and domain forwarding (smtpfwd.tab: domain,
//   relay list), keyed by the domain; Edit changes only the second column;
// - the clients allowed to relay (smtprelay.tab: address, mask), keyed address ":" mask;
// - the whitelisted host names (smtp.hnprop.tab), keyed by the name in lower case, and networks
//   (smtp.ipprop.tab, address "/" prefix), keyed address "/" prefix once the prefix is held to
//   1..32, so that a loaded network and one typed in collide alike. Each whitelist entry waives
//   at least one of three checks, shown as "Yes" or "No".
// The three routing lists are sorted after reading; the whitelists keep the file's order.
class RoutingPages : public SettingsPart {
public:
    explicit RoutingPages(fConfig_Main125& window);

    // Makes the five pages' commands part of every new settings editor window and registers
    // their files' readers and writers.
    static void Register();

    // The file texts of the whitelist options, in writing order.
    static const QStringList& OptionTexts();

    // Readers: fill the page's list from the file, Take each record that made a row, Drop a
    // repeated key and leave the rest to the kept lines.
    static void ReadPairs(SettingsListPage& page, ServerTable& table, bool keyedByMask);
    static void ReadHostnames(SettingsListPage& page, ServerTable& table);
    static void ReadNetworks(SettingsListPage& page, ServerTable& table);
    // The older editions' networks: the record is taken only with "WhiteList=1"; the row has the
    // address and mask only.
    static void ReadWhiteListNetworks(SettingsListPage& page, ServerTable& table);

    // Writers: the list's rows in its order.
    static QList<ServerTable::Row> PairRows(const SettingsListPage& page);
    static QList<ServerTable::Row> HostnameRows(const SettingsListPage& page);
    static QList<ServerTable::Row> NetworkRows(const SettingsListPage& page);
    static QList<ServerTable::Row> WhiteListNetworkRows(const SettingsListPage& page);

    // The address "/" prefix text of a network record split and its prefix held to 1..32;
    // false when the text has no "/" after its first character.
    static bool SplitNetwork(const QString& field, QString& address, qint32& prefix);
    static QString NetworkKey(const QString& address, qint32 prefix);

    // Commands.
    static void DomainNew(SettingsListPage& page, bool forwarding);
    static void DomainEdit(SettingsListPage& page, bool forwarding);
    static void RelayNew(SettingsListPage& page);
    static void RelayEdit(SettingsListPage& page);
    static void NetworkNew(SettingsListPage& page);
    static void NetworkEdit(SettingsListPage& page);
    static void HostnameNew(SettingsListPage& page);
    static void HostnameEdit(SettingsListPage& page);
};
