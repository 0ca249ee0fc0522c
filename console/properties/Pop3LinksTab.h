#pragma once

#include "AccountTab.h"

#include <QString>

class QPushButton;

namespace platform::comctl {
class ListView;
class PopupMenu;
} // namespace platform::comctl

// The "External POP3 Links" tab: the remote POP3 accounts whose mail the server collects into
// the account. Every change goes to the server at once through the link dialog of the server's
// edition or the removal, so the window's Cancel does not undo it.
class Pop3LinksTab : public AccountTab {
    Q_OBJECT
public:
    // loadFailedText: the warning when the links cannot be listed (each window has its own).
    Pop3LinksTab(IAccountTabHost& host, QString loadFailedText, QWidget* parent = nullptr);

    // LoadPop3Links: the list rebuilt from the server; false, the rows as they were, when not.
    bool Load() override;

    // True only when the server removed the link with that row key.
    bool DeletePop3Link(const QString& key);

    // New, Edit and Remove, as their buttons, the list's keys and the popup menu run them.
    void AddLink();
    void EditLink();
    void RemoveLinks();

    platform::comctl::ListView* lvPopLnk() const { return List(); }
    QPushButton* cmdPopLnkAdd() const { return NewButton(); }
    QPushButton* cmdPopLnkDel() const { return RemoveButton(); }
    QPushButton* cmdPopLnkEdit() const { return EditButton(); }
    platform::comctl::PopupMenu* mnuPop3() const { return Menu(); }

protected:
    void NewEntry() override { AddLink(); }
    void EditEntry() override { EditLink(); }
    void RemoveEntries() override { RemoveLinks(); }

private:
    // Opens the link dialog of the server's edition on `key` (empty: a new link), then reads
    // the list again.
    void OpenLinkDialog(const QString& key);
    // Load with `selected` (a row key) selected, or else the first row.
    bool Read(const QString& selected);
    void FillRows(const QString& selected);

    QString loadFailedText_;
    // The server's version when the tab was made: it chose the columns.
    qint32 version_ = 0;
};
