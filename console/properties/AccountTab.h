#pragma once

#include "console/foundation/ListEditorTab.h"

#include <QString>

// What a tab of an account's property window needs of the window that carries it.
class IAccountTabHost : public IListEditorHost {
public:
    // The account the tab edits (a mailbox, or a mailing list), both in list-key form.
    virtual QString Domain() const = 0;
    virtual QString Account() const = 0;
};

// One tab of an account's property window: the aliases, the external POP3 links or the custom
// actions, carried alike by the mailbox window and by a mailing list's additional settings. A
// list editor whose host names the account.
class AccountTab : public ListEditorTab {
    Q_OBJECT
public:
    explicit AccountTab(IAccountTabHost& host, QWidget* parent = nullptr)
        : ListEditorTab(host, parent), host_(host) {}

protected:
    IAccountTabHost& Host() const { return host_; }

private:
    IAccountTabHost& host_;
};
