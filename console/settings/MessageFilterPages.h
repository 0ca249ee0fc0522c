#pragma once

#include "ServerTable.h"
#include "SettingsFiles.h"
#include "SettingsPart.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class SettingsIo;
class SettingsListPage;
class fConfig_Main125;

// The settings editor's message filter pages and their files.
//
// The filter list shows one row per "*.tab" file of the server's filters folder, keyed by the
// file name in lower case, with its description from filterinfo.tab. The message filter editor
// writes a filter's own file at once, and Remove deletes it at once; only the descriptions wait
// for OK, which writes filterinfo.tab for exactly the filters the list holds.
//
// The inbound and outbound rule lists (filters.in.tab, filters.out.tab) show one rule per row
// under a generated key: filter, sender, recipient, remote and local address; the file holds the
// filter last. The server applies the rules in the file's order, so the file keeps it whatever
// order the list is sorted in (SettingsListPage::RowsToWrite): rules read stay in their place,
// new ones go after them.
class MessageFilterPages : public SettingsPart {
public:
    explicit MessageFilterPages(fConfig_Main125& window);

    // Makes the pages' commands part of every new settings editor window and registers their
    // files' reading and writing.
    static void Register();

    // The filter list: the folder's listing, then the descriptions.
    ReadState LoadFilterList(SettingsIo& io);
    bool SaveFilterList(SettingsIo& io);

    // A rule file's record makes a row when it has five fields, its filter is a valid name or
    // address, and its sender and recipient are valid address patterns.
    static bool IsRule(const QStringList& fields);
    void ReadRules(SettingsListPage& page, ServerTable& table);
    QList<ServerTable::Row> RuleRows(const SettingsListPage& page) const;

    void NewFilter(SettingsListPage& page);
    void EditFilter(SettingsListPage& page);
    void RemoveFilters(SettingsListPage& page);
    void NewRule(SettingsListPage& page);
    void EditRule(SettingsListPage& page);

private:
    fConfig_Main125& window_;
    ServerTable filterInfo_;
};
