#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IMemberImport.h"
#include "console/foundation/ServerResult.h"
#include "console/foundation/WizardKit.h"

#include <QString>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cvcomm121 {
class IMlUsers;
}

namespace platform::comctl {
class ListView;
class ProgressBar;
} // namespace platform::comctl

// The member import wizard: adds many members to one mailing list at once. The administrator
// chooses a source (a text file scanned for addresses, a member file of address, TAB and
// permission lines, or the members of other lists on the server) and a permission; the
// long-task window gathers the candidates (the "Import.*" tasks), which are shown for checking,
// with the members the list already has in red, and the rows not in red are then added one by
// one with a progress bar and a Cancel button.
//
// Seven pages (pbFrame(0) to pbFrame(6)), the current number shown by lblCurrentFrame. The
// long tasks fill lvMLUsers and check the lists of txtMLists.
class fImport_MLUsers : public EntryDialog, public IMemberImport {
    Q_OBJECT
public:
    // The pages: the source and permission choices, one page per source, the check and the run.
    enum Page { SourcePage, AccessPage, TextFilePage, MemberFilePage, ListsPage, VerifyPage, RunPage };
    // The last page; Next reads "&Finish" on the page before it.
    static constexpr int LastPage = RunPage;
    // The sources, each with its own page.
    enum Source { TextFileSource, MemberFileSource, ListsSource };
    // The permission choices; the last keeps the one a member file gives.
    enum Access { ReadAccess, ReadWriteAccess, AuthorizedAccess, SourceAccess };

    explicit fImport_MLUsers(QWidget* parent = nullptr);
    ~fImport_MLUsers() override;

    // Shows the wizard modally for the list sUserName of sDomain. False when the administrator
    // left it with Cancel before the run, or when the connection went; true otherwise (the run
    // ended, whatever its outcome, or the window was closed from its frame). A fresh wizard
    // serves each call.
    bool ImportUsers(const QString& sUserName, const QString& sDomain) override;

    int CurrentPage() const { return wizard_->Current(); }
    QWidget* pbFrame(int page) const { return wizard_->Page(page); }
    QLabel* lblCurrentFrame() const { return lblCurrentFrame_; }
    QRadioButton* optSource(int index) const { return optSource_.at(index); }
    QRadioButton* optAccess(int index) const { return optAccess_.at(index); }
    QLineEdit* txtFileLoc() const { return txtFileLoc_; }
    QPushButton* cmdFileLoc() const { return cmdFileLoc_; }
    QLineEdit* txtMLUserLoc() const { return txtMLUserLoc_; }
    QPushButton* cmdMLUserLoc() const { return cmdMLUserLoc_; }
    QLineEdit* txtMLists() const { return txtMLists_; }
    QPushButton* cmdMLists() const { return cmdMLists_; }
    platform::comctl::ListView* lvMLUsers() const { return lvMLUsers_; }
    QPushButton* cmdRemoveDupes() const { return cmdRemoveDupes_; }
    QPushButton* cmdMLUserEdit() const { return cmdMLUserEdit_; }
    QPushButton* cmdMLUserDel() const { return cmdMLUserDel_; }
    QWidget* pbRefresh() const { return pbRefresh_; }
    platform::comctl::ProgressBar* pgbImport() const { return pgbImport_; }
    QLabel* lblImport() const { return lblImport_; }
    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    bool Running() const { return running_; }

    // Marks in red the rows whose address the target list already has, as entering the check
    // page does; the list is hidden meanwhile and the messages run once per 100 rows.
    void MarkExistingMembers();
    // Deletes the rows marked as members already; with `report` says how many went.
    void RemoveExistingMembers(bool report);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildPages();

    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdFileLoc_Click();
    void cmdMLUserLoc_Click();
    void cmdMLists_Click();
    void cmdMLUserEdit_Click();
    void cmdMLUserDel_Click();
    void lvMLUsers_ColumnClick(int column);
    void lvMLUsers_KeyDown(int& keyCode, int shift);

    void NextFromFile(QLineEdit* box, bool textScan);
    void NextFromLists();
    void GoToPage(int page);
    void LockButtons();
    void UnlockButtons();
    void FocusBox(QLineEdit* box);
    void Browse(QLineEdit* box, const QString& filter);
    void TidyListAddresses();
    bool CheckListAddresses();
    bool ValidateLists();
    bool ScanTextFile();
    bool ReadMemberFile();
    bool GatherListMembers();
    // Runs one long task and answers its result (Done success); Lost when the connection went,
    // the wizard then being hidden.
    ServerResult RunTask(const QString& taskString, const QString& taskLine, bool useProgressBar);
    QString PermissionWord(bool textScan) const;
    // The target list's members as the console holds them, fetched again when the console no
    // longer holds them; nullptr when they cannot be had.
    std::shared_ptr<cvcomm121::IMlUsers> TargetMembers();
    void ShowRefreshPanel(bool on);
    bool ImportMembers();
    // The connection went: no more server calls and no messages of the wizard's own.
    void Lost();
    bool StillConnected();

    QString listName_;
    QString domain_;
    bool running_ = false;
    bool cancelRequested_ = false;
    bool lost_ = false;

    std::unique_ptr<WizardKit> wizard_;
    QLabel* lblCurrentFrame_ = nullptr;
    std::array<QRadioButton*, 3> optSource_{};
    std::array<QRadioButton*, 4> optAccess_{};
    QLineEdit* txtFileLoc_ = nullptr;
    QPushButton* cmdFileLoc_ = nullptr;
    QLineEdit* txtMLUserLoc_ = nullptr;
    QPushButton* cmdMLUserLoc_ = nullptr;
    QLineEdit* txtMLists_ = nullptr;
    QPushButton* cmdMLists_ = nullptr;
    platform::comctl::ListView* lvMLUsers_ = nullptr;
    QPushButton* cmdRemoveDupes_ = nullptr;
    QPushButton* cmdMLUserEdit_ = nullptr;
    QPushButton* cmdMLUserDel_ = nullptr;
    QWidget* pbRefresh_ = nullptr;
    platform::comctl::ProgressBar* pgbImport_ = nullptr;
    QLabel* lblImport_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};
