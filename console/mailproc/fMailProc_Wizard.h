#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IMailProcWizard.h"
#include "console/foundation/WizardKit.h"

#include <QString>

#include <memory>

class OrderedList;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class RelayRows;

namespace platform::comctl {
class ListItem;
class ListView;
} // namespace platform::comctl

// The custom-action wizard: one new action of a domain, mailbox, mailing list, custom domain or
// custom mailbox, as one or more lines of a single kind. Page 0 offers six choices; each leads
// to its own page (redirect and forward targets, relay servers, external commands, filters, the
// closing choice) and Finish builds the lines from it. Back always returns to page 0; every
// page keeps what was entered. The newer edition (fMailProc_Wizard124) relays with TLS use and
// outbound address; the older (fMailProc_Wizard) with server and port only. Created for one
// GetAction call and unloaded by the caller.
class fMailProc_Wizard : public EntryDialog, public IMailProcWizard {
    Q_OBJECT
public:
    enum class Edition { Older, Newer };
    explicit fMailProc_Wizard(Edition edition, QWidget* parent = nullptr);

    // True on Finish, also with an empty result; sAction gets the lines (each followed by CR LF,
    // but the relay line). bMailboxSave offers "MAILBOX" as the closing choice, else "SMTP".
    bool GetAction(QString& sAction, bool bMailboxSave) override;

    ~fMailProc_Wizard() override;

    enum Choice { Redirect = 0, Forward = 1, Relay = 2, Commands = 3, Filters = 4, Closing = 5 };
    // The choice page, then one page per choice in the order of the choices.
    enum Page { ChoicePage, RedirectPage, ForwardPage, RelayPage, CommandsPage, FiltersPage, ClosingPage };
    static constexpr int kPages = ClosingPage + 1;

    // The page shown; lblCurrentFrame shows its number too.
    int CurrentFrame() const { return wizard_->Current(); }
    QWidget* pbFrame(int page) const { return wizard_->Page(page); }
    // The lines Finish builds from the selected choice.
    QString Result() const;

    void cmdNext_Click();
    void cmdBack_Click();
    void cmdRedirectAdd_Click();
    void cmdForwardAdd_Click();

    // The web address that ends the refusal of a domain target on a server below 1.19.
    static const QString kServerWebSite;

    Edition edition() const { return edition_; }
    QRadioButton* optAction(int choice) const { return optAction_[choice]; }
    QLabel* lblCurrentFrame() const { return lblCurrentFrame_; }
    QLabel* lblSave(int index) const { return lblSave_[index]; }
    QLineEdit* txtRedirect() const { return targets_[0].box; }
    QPushButton* cmdRedirectAdd() const { return targets_[0].add; }
    QListWidget* lstRedirect() const { return targets_[0].list; }
    QPushButton* cmdRedirectDel() const { return targets_[0].remove; }
    QLineEdit* txtForward() const { return targets_[1].box; }
    QPushButton* cmdForwardAdd() const { return targets_[1].add; }
    RelayRows* relayRows() const { return relayRows_; }
    platform::comctl::ListView* lvRelay() const;
    OrderedList* commands() const { return programs_[0]; }
    OrderedList* filters() const { return programs_[1]; }
    platform::comctl::ListView* lvCommands() const;
    platform::comctl::ListView* lvFilters() const;
    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A redirect or forward page's box, Add, list and Remove.
    struct TargetPage {
        QLineEdit* box = nullptr;
        QPushButton* add = nullptr;
        QListWidget* list = nullptr;
        QPushButton* remove = nullptr;
    };
    // Page 0 and the pages that follow it.
    void BuildChoicePage();
    void BuildTargetPage(int index, const QString& heading, const QString& text, const QString& listCaption);
    void BuildRelayPage();
    void BuildProgramPage(int index);
    void BuildClosingPage();
    int SelectedChoice() const;
    // Adds the typed target to the list, or refuses it; `redirect` names the kind in the
    // refusal of a domain.
    void AddTarget(TargetPage& page, bool redirect);
    static void RemoveTargets(QListWidget* list);
    // The program pages: 0 external commands, 1 filters.
    void AddProgram(int index);
    void EditProgram(int index);
    void RemovePrograms(int index);
    // Asks the page's editor; true on OK with the new line in `line`.
    bool AskProgram(int index, QString& line);
    static void FillProgramRow(platform::comctl::ListItem* item, const QString& line);
    void Finish();

    Edition edition_;
    std::unique_ptr<WizardKit> wizard_;
    QLabel* lblCurrentFrame_;
    QRadioButton* optAction_[6] = {};
    TargetPage targets_[2];
    RelayRows* relayRows_ = nullptr;
    OrderedList* programs_[2] = {};
    QLabel* lblSave_[2] = {};
    QPushButton* cmdBack_;
    QPushButton* cmdNext_;
    QPushButton* cmdCancel_;
    QString result_;
};
