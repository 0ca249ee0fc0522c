#pragma once

#include "AccountTab.h"

#include <QString>
#include <memory>

class RowMenu;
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
    ~Pop3LinksTab() override;

    // LoadPop3Links: the list rebuilt from the server; false, the rows as they were, when not.
    bool Load() override;
    QPushButton* DefaultButton() const override { return cmdPopLnkAdd_; }

    // True only when the server removed the link with that row key.
    bool DeletePop3Link(const QString& key);

    // New, Edit and Remove, as their buttons, the list's keys and the popup menu run them.
    void AddLink();
    void EditLink();
    void RemoveLinks();

    platform::comctl::ListView* lvPopLnk() const { return lvPopLnk_; }
    QPushButton* cmdPopLnkAdd() const { return cmdPopLnkAdd_; }
    QPushButton* cmdPopLnkDel() const { return cmdPopLnkDel_; }
    QPushButton* cmdPopLnkEdit() const { return cmdPopLnkEdit_; }
    platform::comctl::PopupMenu* mnuPop3() const;

private:
    // Opens the link dialog of the server's edition on `key` (empty: a new link) and reloads
    // the list when it changed the server.
    void OpenLinkDialog(const QString& key);
    void FillRows();
    void KeyDown(int& keyCode, int shift);
    void MenuClick(int index);

    QString loadFailedText_;
    // The server's version when the tab was made: it chose the columns.
    qint32 version_ = 0;
    platform::comctl::ListView* lvPopLnk_;
    QPushButton* cmdPopLnkAdd_;
    QPushButton* cmdPopLnkDel_;
    QPushButton* cmdPopLnkEdit_;
    std::unique_ptr<RowMenu> mnuPop3_;
};
