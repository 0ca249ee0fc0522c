#pragma once

#include "ServerTable.h"
#include "SettingsPart.h"

#include <QList>
#include <QString>

class SettingsListPage;
class fConfig_Main125;

// One rule of an address restriction file as its reader holds it until the list is filled.
struct IPMapRecord {
    QString address;
    QString mask;
    bool allow = false;
    qint32 precedence = 0;
    ServerTable::Record source;
};

// The four address restriction pages of the settings editor (SMTP, POP3, finger and the
// administration protocol) and their files: rows of address, mask and "Allow" or "Deny", keyed
// address ":" mask ":" 1 or 0, in the order of precedence. New appends a rule at the end, Edit
// changes a rule in its place; a rule that is already there is refused. The reader orders the
// file's rules by their precedence (the first of a key wins), the writer numbers them 1..n in
// list order and writes an emptied list as the one rule that allows every address.
class IPMapPages : public SettingsPart {
public:
    explicit IPMapPages(fConfig_Main125& window);

    // Makes the four pages' commands part of every new settings editor window and registers
    // their files' reader and writer.
    static void Register();

    static QString RowKey(const QString& address, const QString& mask, bool allow);
    // The file's rules of four fields: the third allows when it reads "ALLOW" in any letter case,
    // the precedence is the leading number of the fourth, halves to even (0 without one).
    static QList<IPMapRecord> Records(const ServerTable& table);
    // Fills the page's list from the file.
    static void Read(SettingsListPage& page, ServerTable& table);
    // The file's records for the list, in its order.
    static QList<ServerTable::Row> Rows(const SettingsListPage& page);
    // Sorts records[0..last] in place by precedence (last -1: to the end), ascending unless
    // `descending`. The order of equal precedences follows the steps of this quicksort.
    static void pQuickSortIPMap(QList<IPMapRecord>& records, int last, bool descending);

    static void New(SettingsListPage& page);
    static void Edit(SettingsListPage& page);
};
