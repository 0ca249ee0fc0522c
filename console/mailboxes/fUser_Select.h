#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IMailboxPicker.h"
#include "cvcomm121/SearchResult.h"

class QPushButton;

namespace platform::comctl {
class TreeNode;
class TreeView;
} // namespace platform::comctl

// The mailbox picker: every account of the server in a tree under its domain, each with a
// check box; Add hands back the ticked addresses. Created for one GetList call.
class fUser_Select : public EntryDialog, public IMailboxPicker {
    Q_OBJECT
public:
    enum ViewStyle : qint32 { Mailboxes = 0, MailingLists = 1, Both = 2 };

    explicit fUser_Select(QWidget* parent = nullptr);

    // Fills the tree with the accounts of the style, leaving out `Exclude` (an address, compared
    // without regard to case or key braces), and shows the picker modally. Add puts the ticked
    // addresses into MailList, each followed by ";" and without key braces, and answers true.
    // Cancel or the close box answer false and leave MailList alone. A lost connection answers
    // false without showing the picker, which has then unloaded itself.
    bool GetList(const QString& Caption, qint32 ViewStyle, QString& MailList,
                 const QString& Exclude) override;

    // The tree from a search's results: domains ascending by their key, ordinal (upper case
    // before lower case, names in braces last), tagged "domain"; below each its accounts of the
    // style by their text. Domains left without an account are not listed.
    void FillTree(const cvcomm121::SearchResults& results, qint32 viewStyle, const QString& exclude);

    platform::comctl::TreeView* tvUsers() const { return tvUsers_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void tvUsers_NodeCheck(platform::comctl::TreeNode* node);
    void tvUsers_KeyDown(int& keyCode, int shift);
    QString TickedAccounts() const;

    platform::comctl::TreeView* tvUsers_;
    QPushButton* cmdAdd_;
    QPushButton* cmdCancel_;
    bool inNodeCheck_ = false; // the ticks the handler makes itself do not come back to it
};
