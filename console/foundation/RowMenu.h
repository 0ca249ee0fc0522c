#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class QWidget;

namespace platform::comctl {
class ListView;
class PopupMenu;
} // namespace platform::comctl

// The popup menu of a list of the domain properties: New, Delete, a refresh, Properties, under
// the root "_Mnu<Name>" keyed `prefix` ("mnuActions": "mnuActionsNew", "mnuActionsDelete",
// "mnuActionsRefresh", "mnuActionsProperties" and the separators "...Sep1", "...Sep2"); a menu
// without a refresh caption and extras has no refresh entry, and its first separator shows and
// hides with Delete. It pops
// up at the selected row (the context-menu key) or at the cursor (the right mouse button) and
// shows the row entries as the rows there allow.
class RowMenu {
public:
    // An always shown entry of a list's own, after the first separator: its key is the prefix
    // followed by `name`, and Chosen gives `name`.
    struct Extra {
        QString caption;
        QString icon;
        QString name;
    };

    RowMenu(platform::comctl::ListView* list, QWidget* owner, const QString& prefix,
            const QString& newCaption, const QString& newIcon, const QString& refreshCaption,
            const QList<Extra>& extras = {});

    // A menu whose window names its entries itself (the settings editor's lists): the top
    // entry's caption, the New entry, and the names of the Delete and Properties entries (keys
    // `prefix` + name). An empty `editName` leaves out the second separator and Properties. The
    // first separator shows and hides with Delete.
    struct Named {
        QString root;
        QString newCaption, newIcon;
        QString newName = QStringLiteral("New");
        QString removeName = QStringLiteral("Delete");
        QString editName = QStringLiteral("Properties");
    };
    RowMenu(platform::comctl::ListView* list, QWidget* owner, const QString& prefix, const Named& named);

    platform::comctl::PopupMenu* menu() const { return menu_; }

    // At the selected row, 8 pixels in; nothing without one. With `propertiesForOneOnly`,
    // the second separator and Properties show only while not more than one row is selected.
    void PopupAtSelectedRow(bool propertiesForOneOnly);
    // At the cursor; `pos` is where the list was clicked. Without a row there, Delete and
    // Properties are hidden; Properties only for a single selected row.
    void PopupAtCursor(QPoint pos);

    // The chosen entry without the prefix: "New", "Delete", "Refresh" or "Properties".
    QString Chosen(int index) const;

private:
    void ShowRowEntries(bool remove, bool properties);

    platform::comctl::ListView* list_;
    platform::comctl::PopupMenu* menu_;
    QString prefix_;
    QString newName_ = QStringLiteral("New");
    QString removeName_ = QStringLiteral("Delete");
    QString editName_ = QStringLiteral("Properties");
    bool separatorWithDelete_ = false;
};
