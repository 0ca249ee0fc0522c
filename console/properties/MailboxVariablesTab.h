#pragma once

#include "AccountTab.h"
#include "console/foundation/StaleEntry.h"

class QPushButton;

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

    // Lists the variables from the server, one row each, the first selected.
    bool Load() override;

    void AddVariable();
    void EditVariable();
    void RemoveVariables();

    platform::comctl::ListView* lvUserVars() const { return List(); }
    QPushButton* cmdUserVarAdd() const { return NewButton(); }
    QPushButton* cmdUserVarEdit() const { return EditButton(); }
    QPushButton* cmdUserVarDel() const { return RemoveButton(); }
    platform::comctl::PopupMenu* mnuVars() const { return Menu(); }

signals:
    // The variables changed on the server: the window reloads them, and with `statistics` its
    // statistics after them.
    void reloadRequested(bool statistics);

protected:
    void NewEntry() override { AddVariable(); }
    void EditEntry() override { EditVariable(); }
    void RemoveEntries() override { RemoveVariables(); }
    // The window reloads the variables and the statistics.
    void RefreshEntries() override;

private:
    // The variable dialog on one variable (empty: a new one); true when it changed the server.
    bool UpdateVariable(const QString& name);
    // Reads the variables again before the variable `key` is removed and asks before removing
    // a value another administrator set since its row was shown; declined, nothing is removed.
    StaleEntry::Verdict BeforeRemoval(const QString& key);
    // Load with `selected` (a row key) selected, or else the first row.
    bool Read(const QString& selected);
};
