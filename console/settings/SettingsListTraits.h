#pragma once

#include "ServerTabValues.h"

#include <QList>
#include <QString>
#include <QStringList>

// A column of a settings list: its caption, its width in twips, the sort state it starts with
// (0 unsorted, 1 ascending, 2 descending) and its sort type (none keeps the list's own).
struct SettingsListColumn {
    enum class Type { Default, Text, Numeric };
    QString caption;
    double width = 1440;
    int sortState = 0;
    Type type = Type::Default;
};

// What sets one of the settings editor's 26 lists apart: its name (the list view's name without
// "lv"), its page, the file its commands mark changed, the label above it, its columns and the
// settings made when the window opens, how it orders its rows and its popup menu.
struct SettingsListTraits {
    QString name;
    QString page;
    QString file;
    QString label;
    QList<SettingsListColumn> columns;
    // At opening: shade the first column (with version 6 common controls), sort the rows, fit the
    // columns to the list.
    bool highlight = false;
    bool sortAtOpening = false;
    bool fit = false;
    // Kept in the order of the file, with Up and Down; no sorting by a column click.
    bool ordered = false;
    // Its own Remove asks before it removes anything.
    bool removeAsks = false;
    // The right button opens the menu when it goes down rather than up.
    bool menuOnPress = false;
    // The delivery attempt list: Add and Del in place of New, Edit and Remove.
    bool deliveryAttempts = false;
    // The list and its buttons start disabled; a check box of its page enables them.
    bool startsDisabled = false;
    // The menu's top entry (never shown), its New item and that item's icon key.
    QString menuTop;
    QString newCaption;
    QString newIcon;

    // A column click sorts the list.
    bool Sortable() const { return !ordered && !deliveryAttempts; }
    QString ListName() const { return QStringLiteral("lv") + name; }
    QString MenuName() const { return QStringLiteral("mnu") + name; }
};

// The table of the settings editor's lists.
namespace SettingsListTable {

// The 26 lists in the order their columns are set up when the window opens.
const QList<SettingsListTraits>& SetUpOrder();
// Their names in the order their popup menus are created.
const QStringList& MenuOrder();
// The list of a name; nullptr for any other.
const SettingsListTraits* Find(const QString& name);
// A list as an edition of the editor has it: the editions for servers up to 1.23 show the
// default gateways by server and port only, the address whitelist without its three option
// columns and the external authentication methods with their base challenge.
SettingsListTraits OfEdition(const SettingsListTraits& traits, ServerTabEdition edition);

} // namespace SettingsListTable
