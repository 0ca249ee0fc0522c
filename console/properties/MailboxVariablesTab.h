#pragma once

#include "AccountTab.h"

#include <QPoint>
#include <memory>

class QPushButton;
class RowMenu;

namespace platform::comctl {
class ListView;
class PopupMenu;
} // namespace platform::comctl

// The Properties tab of the mailbox window: the mailbox's variables, added, changed and removed
// on the server at once.
class MailboxVariablesTab : public AccountTab {
    Q_OBJECT
public:
    explicit MailboxVariablesTab(IAccountTabHost& host, QWidget* parent = nullptr);
    ~MailboxVariablesTab() override;

    // Lists the variables from the server, one row each, the first selected.
    bool Load() override;
    QPushButton* DefaultButton() const override { return cmdUserVarAdd_; }

    void AddVariable();
    void EditVariable();
    void RemoveVariables();

    platform::comctl::ListView* lvUserVars() const { return lvUserVars_; }
    QPushButton* cmdUserVarAdd() const { return cmdUserVarAdd_; }
    QPushButton* cmdUserVarEdit() const { return cmdUserVarEdit_; }
    QPushButton* cmdUserVarDel() const { return cmdUserVarDel_; }
    platform::comctl::PopupMenu* mnuVars() const;

signals:
    // The variables changed on the server: the window reloads them, and with `statistics` its
    // statistics after them.
    void reloadRequested(bool statistics);

private:
    // The variable dialog on one variable (empty: a new one); true when it changed the server.
    bool UpdateVariable(const QString& name);
    void KeyDown(int& keyCode, int shift);
    void MouseUp(int button, QPoint pos);
    void MenuClick(int index);

    platform::comctl::ListView* lvUserVars_;
    QPushButton* cmdUserVarAdd_;
    QPushButton* cmdUserVarEdit_;
    QPushButton* cmdUserVarDel_;
    std::unique_ptr<RowMenu> mnuVars_;
};
