#pragma once

#include "MailboxView.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/ServerResult.h"

class QFrame;
class QLineEdit;
class QPushButton;

// The mailbox search view: mailboxes and mailing lists of every domain whose address matches a
// pattern written like an address ("info*@*.com"). One instance for the run; the rows are
// only ever what the last search found.
class fUser_Search : public MailboxView, public IMailboxSearch {
    Q_OBJECT
public:
    explicit fUser_Search(QWidget* parent = nullptr);

    // The pattern that RefreshList runs; setting it does nothing else.
    QString SearchText() const { return SearchText_; }
    Q_INVOKABLE void setSearchText(const QString& text) override { SearchText_ = text; }

    // Runs the search of SearchText; the flag is ignored, the server is always asked.
    void RefreshList();
    void RefreshList(bool /*FullRefresh*/) override { RefreshList(); }
    // "*@*" back in the box and the list emptied; the last search is kept for Refresh.
    Q_INVOKABLE void ResetList() override;
    void setSearchBoxText(const QString& text) override;
    void FocusSearchBox() override;
    void ShowAccount(const QString& domain, const QString& name) override;
    void ViewSelected() override;
    void UpdateActionMenu() override;

    QFrame* fraSearch() const { return fraSearch_; }
    QLineEdit* txtSearch() const { return txtSearch_; }
    QLabel* lblInstructions() const { return lblInstructions_; }
    QPushButton* cmdReset() const { return cmdReset_; }
    QPushButton* cmdSearch() const { return cmdSearch_; }

protected:
    void LayOutMore() override;
    void DescriptionBarChanged(bool visible) override;

private:
    void cmdSearch_Click();
    // Failed also when nothing was asked (no search text, busy).
    ServerResult Search();

    QFrame* fraSearch_;
    QLabel* lblSearch_;
    QLineEdit* txtSearch_;
    QLabel* lblInstructions_;
    QWidget* pbXPFix1_;
    QPushButton* cmdReset_;
    QPushButton* cmdSearch_;
    QString SearchText_;
};
