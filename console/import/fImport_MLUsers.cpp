/*
 * Leads the user through choosing a source and a permission level, gathers candidate addresses
 * into a list view for checking, and then imports them. Next goes from cmdNext_Click to
 * NextFromFile or NextFromLists, which start a long task through RunTask; the task finds this form
 * as its RefForm and adds its rows to lvMLUsers_. GoToPage then marks the existing members on the
 * verify page and runs the import on the last one. Tasks and message boxes let window messages
 * run, so after each of them the code tests a FormGuard first and lost_ second before it touches
 * the form again.
 */
#include "fImport_MLUsers.h"
#include "MemberImportFormat.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IMailboxPicker.h"
#include "console/foundation/IMemberImport.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/WizardKit.h"
#include "console/foundation/modFolders.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using platform::comctl::ListView;

namespace {

// The page of each source, in the order of the sources.
constexpr int kSourcePage[3] = {fImport_MLUsers::TextFilePage, fImport_MLUsers::MemberFilePage,
                                fImport_MLUsers::ListsPage};

} // namespace

// Order matters here: wizard_ must exist before BuildPages adds pages to it, and BuildPages must
// have filled the widget pointers before the focus targets and the connections use them.
fImport_MLUsers::fImport_MLUsers(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IMemberImport::WindowName);
    setWindowTitle(QStringLiteral("Import Mailing List Members"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DialogKit::Banner(QStringLiteral("Import Mailing List Members"),
                                        QStringLiteral("This wizard will assist you import a list of email "
                                                       "addresses from a file to a specified mailing list."),
                                        this, QStringLiteral("MAILINGLISTUSER")));
    wizard_ = std::make_unique<WizardKit>(this, layout);
    lblCurrentFrame_ = wizard_->AddPageLabel();
    // Creates the option buttons, boxes and list that the lines below refer to; until then those
    // members point to no widget.
    BuildPages();
    wizard_->AddButtons(layout, cmdBack_, cmdNext_, cmdCancel_);
    wizard_->setFinishPages(LastPage - 1, LastPage - 1);
    wizard_->setFocus(SourcePage, cmdNext_);
    wizard_->setFocus(AccessPage, cmdNext_);
    wizard_->setFocus(TextFilePage, txtFileLoc_, true);
    wizard_->setFocus(MemberFilePage, txtMLUserLoc_, true);
    wizard_->setFocus(ListsPage, txtMLists_, true);
    wizard_->setFocus(VerifyPage, cmdNext_);
    wizard_->setFocus(RunPage, cmdNext_);
    // Each source page returns to the permissions; the check returns to the chosen source's page.
    wizard_->setBackRoute(SourcePage, SourcePage);
    // Together with the route above this gives fixed targets: the source page leads back to
    // itself, which cmdBack_Click treats as staying put.
    wizard_->setBackRoute(AccessPage, SourcePage);
    for (const int page : kSourcePage)
        wizard_->setBackRoute(page, AccessPage);
    // A function instead of a fixed page, because the source is chosen only while the wizard runs.
    // With the member file option checked it answers MemberFilePage; with none checked it would
    // answer VerifyPage itself, and Back would do nothing.
    wizard_->setBackRoute(VerifyPage, [this] {
        int back = VerifyPage;
        for (int i = 0; i < 3; ++i)
            if (optSource_[i]->isChecked()) back = kSourcePage[i];
        return back;
    });
    wizard_->setBackRoute(RunPage, VerifyPage);

    connect(cmdNext_, &QPushButton::clicked, this, &fImport_MLUsers::cmdNext_Click);
    connect(cmdBack_, &QPushButton::clicked, this, &fImport_MLUsers::cmdBack_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &fImport_MLUsers::cmdCancel_Click);
    connect(cmdFileLoc_, &QPushButton::clicked, this, &fImport_MLUsers::cmdFileLoc_Click);
    connect(cmdMLUserLoc_, &QPushButton::clicked, this, &fImport_MLUsers::cmdMLUserLoc_Click);
    connect(cmdMLists_, &QPushButton::clicked, this, &fImport_MLUsers::cmdMLists_Click);
    // The clicked signal carries the button's checked state as a bool, so the lambda passes a
    // fixed true instead of letting that value through.
    connect(cmdRemoveDupes_, &QPushButton::clicked, this, [this] { RemoveExistingMembers(true); });
    connect(cmdMLUserEdit_, &QPushButton::clicked, this, &fImport_MLUsers::cmdMLUserEdit_Click);
    connect(cmdMLUserDel_, &QPushButton::clicked, this, &fImport_MLUsers::cmdMLUserDel_Click);
    connect(lvMLUsers_, &ListView::columnClick, this, &fImport_MLUsers::lvMLUsers_ColumnClick);
    // A double click with no row selected is ignored, since there is nothing to edit.
    connect(lvMLUsers_, &ListView::dblClick, this, [this] {
        if (lvMLUsers_->selectedItem()) cmdMLUserEdit_Click();
    });
    connect(lvMLUsers_, &ListView::keyDown, this, &fImport_MLUsers::lvMLUsers_KeyDown);

    wizard_->ShowOnly(SourcePage);
    resize(600, 470);
}

// Defined here, where WizardKit is a complete type, because deleting the object held by wizard_
// needs its full definition.
fImport_MLUsers::~fImport_MLUsers() = default;

// Each block builds one page and stores the widgets that later code needs in members. The widgets
// get the page as parent, so Qt deletes them along with it.
void fImport_MLUsers::BuildPages() {
    // Radio buttons with the same parent exclude one another by default. Using the page as parent
    // keeps the source options and the permission options as two independent groups.
    const auto option = [](QWidget* page, const QString& name, const QString& caption) {
        auto* button = new QRadioButton(caption, page);
        button->setObjectName(name);
        page->layout()->addWidget(button);
        return button;
    };
    // Hands the new box and button back through the reference parameters, so the caller's members
    // are set directly.
    const auto fileRow = [](QWidget* page, const char* label, const char* boxName, const char* buttonName,
                            const QString& caption, QLineEdit*& box, QPushButton*& button) {
        DialogKit::AddBoxWithButton(page, label, caption, boxName, QStringLiteral("&Browse..."), buttonName,
                                    box, button);
    };

    {
        QWidget* f = wizard_->AddTitledPage(
            SourcePage, QStringLiteral("Choose where you want to get the email addresses from."),
            QStringLiteral("You can import a list of email addresses using several different "
                           "methods.  Select the method you wish to use for importing email "
                           "addresses into your mailing list."));
        const QString captions[3] = {
            QStringLiteral("Search standard text file for email addresses."),
            QStringLiteral("Import from existing MLUSERS.TAB file."),
            QStringLiteral("Use addresses found in existing mailing list on the server.")};
        // The index must agree with kSourcePage, which maps the same position to the page that
        // asks for the file or the lists.
        for (int i = 0; i < 3; ++i)
            optSource_[i] = option(f, QStringLiteral("optSource(%1)").arg(i), captions[i]);
        // One option is checked from the start, so that the loop for the access page and the back
        // route of the verify page find a source.
        optSource_[TextFileSource]->setChecked(true);
        static_cast<QVBoxLayout*>(f->layout())->addStretch(1);
    }
    {
        QWidget* f = wizard_->AddTitledPage(
            AccessPage, QStringLiteral("Choose Permission Level for Mailing List Members"),
            QStringLiteral("Each member can have certain privileges within a mailing list.  "
                           "Specify the default privileges assigned to your user."));
        // The order must match the names ReadAccess, ReadWriteAccess, AuthorizedAccess and
        // SourceAccess, by which PermissionWord reads the buttons. A doubled ampersand shows as
        // one character, while a single one marks the shortcut letter.
        const QString captions[4] = {QStringLiteral("&Read Privileges"),
                                     QStringLiteral("Read && &Write Privileges"),
                                     QStringLiteral("Read && Write (with Authorization) Privileges"),
                                     QStringLiteral("Use existing permission level defined by source.")};
        for (int i = 0; i < 4; ++i)
            optAccess_[i] = option(f, QStringLiteral("optAccess(%1)").arg(i), captions[i]);
        optAccess_[ReadAccess]->setChecked(true);
        static_cast<QVBoxLayout*>(f->layout())->addStretch(1);
    }
    {
        QWidget* f = wizard_->AddTitledPage(
            TextFilePage, QStringLiteral("Choose Text File"),
            QStringLiteral("Choose the text file you wish to use that contains a list of email "
                           "addresses for your mailing list.  The import wizard will "
                           "automatically locate all email messages located within the text "
                           "file."));
        fileRow(f, "lblFileLoc", "txtFileLoc", "cmdFileLoc", QStringLiteral("Text File Location:"),
                txtFileLoc_, cmdFileLoc_);
    }
    {
        QWidget* f = wizard_->AddTitledPage(
            MemberFilePage, QStringLiteral("Choose MLUSERS.TAB Compatible File"),
            QStringLiteral("Corvane stores a mailing list's members in a file called MLUSERS.TAB "
                           "located in the mailbox's folder.  You can retrieve a list of members "
                           "from this list, or a file in a similar format."));
        fileRow(f, "lblMLUserLoc", "txtMLUserLoc", "cmdMLUserLoc", QStringLiteral("MLUSERS.TAB Location:"),
                txtMLUserLoc_, cmdMLUserLoc_);
    }
    {
        QWidget* f = wizard_->AddTitledPage(
            ListsPage, QStringLiteral("Choose From Existing Mailing Lists"),
            QStringLiteral("You can import the members inside of an existing mailing list "
                           "located on the current server by specifying the email address for "
                           "the mailing list, or selecting the address from a list."));
        DialogKit::AddBoxWithButton(f, "lblMLists", QStringLiteral("Existing Mailing Lists:"), "txtMLists",
                                    QStringLiteral("&Select..."), "cmdMLists", txtMLists_, cmdMLists_);
    }
    {
        QWidget* f = wizard_->AddTitledPage(VerifyPage, QStringLiteral("Verify Imported Members"), QString());
        // This is the candidate list of the gathering tasks: they clear it, fill it with painting
        // held back, and sort it once at their end.
        lvMLUsers_ = new ListView(f);
        lvMLUsers_->setObjectName(QStringLiteral("lvMLUsers"));
        lvMLUsers_->setListStyle(platform::comctl::ListStyle::Details);
        lvMLUsers_->setMultiSelect(true);
        lvMLUsers_->setFullRowSelect(true);
        lvMLUsers_->addColumn(QStringLiteral("Email Address"), 4275.21);
        lvMLUsers_->addColumn(QStringLiteral("Permissions"), 1440);
        lvMLUsers_->column(0)->setSortOrder(platform::comctl::SortOrder::Ascending);
        // Without loaded preferences the list keeps its default grid line setting.
        if (modStartup::Preferences) lvMLUsers_->setGridLines(modStartup::Preferences->ShowGridLines());
        if (modStartup::CommonControls6) {
            lvMLUsers_->setSortMark(true);
            lvMLUsers_->setHighlightedColumn(0);
        }
        // While the rows are marked or removed the list gives way to this panel.
        pbRefresh_ = new QWidget(f);
        pbRefresh_->setObjectName(QStringLiteral("pbRefresh"));
        auto* refresh = new QVBoxLayout(pbRefresh_);
        auto* updating = new QLabel(QStringLiteral("Updating Display..."), pbRefresh_);
        updating->setObjectName(QStringLiteral("lblRefresh"));
        updating->setAlignment(Qt::AlignCenter);
        refresh->addWidget(updating);
        // Starts hidden. The panel and the list are added below with the same stretch, so
        // whichever is shown alone takes the whole space above the buttons.
        pbRefresh_->hide();
        cmdRemoveDupes_ = DialogKit::Button(QStringLiteral("&Remove Existing Members"),
                                            QStringLiteral("cmdRemoveDupes"), f);
        cmdMLUserEdit_ = DialogKit::Button(QStringLiteral("&Edit"), QStringLiteral("cmdMLUserEdit"), f);
        cmdMLUserDel_ = DialogKit::Button(QStringLiteral("&Remove"), QStringLiteral("cmdMLUserDel"), f);
        // The cast relies on AddTitledPage giving its pages a QVBoxLayout; another layout type
        // would make the stretch arguments below invalid.
        auto* l = static_cast<QVBoxLayout*>(f->layout());
        l->addWidget(lvMLUsers_, 1);
        l->addWidget(pbRefresh_, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(cmdRemoveDupes_);
        row->addStretch(1);
        row->addWidget(cmdMLUserEdit_);
        row->addWidget(cmdMLUserDel_);
        l->addLayout(row);
    }
    {
        QWidget* f = wizard_->AddTitledPage(
            RunPage, QStringLiteral("Importing List Members"),
            QStringLiteral("Tarnwick is currently adding the mailing list users you selected to "
                           "your server.  This may take several moments."));
        DialogKit::AddProgressRows(f, "pgbImport", QStringLiteral("[EMail]"), pgbImport_, lblImport_);
    }
}

// The target list must be stored before the dialog runs, since the pages read listName_ and
// domain_ while it is open. The answer is whatever RunModal reports for the way the dialog closed.
bool fImport_MLUsers::ImportUsers(const QString& sUserName, const QString& sDomain) {
    listName_ = sUserName;
    domain_ = sDomain;
    return RunModal();
}

// After Lost() has ended the dialog as cancelled, lost_ keeps this handler from turning that into
// a confirmed close.
void fImport_MLUsers::closeEvent(QCloseEvent* e) {
    // A close from the frame may come once members were added (the run goes on behind the
    // closed window until its end), so it counts as confirmed: the caller reads the list again.
    if (!lost_) CloseAsConfirmed();
    EntryDialog::closeEvent(e);
}

// --- Pages --------------------------------------------------------------------------------------

void fImport_MLUsers::GoToPage(int page) {
    // The page changes first, so the marking or the import that follows works with its own page
    // already current.
    wizard_->Advance(page);
    if (page == VerifyPage) {
        MarkExistingMembers();
    } else if (page == LastPage) {
        // The import can outlast the form, so the guard is tested before any member is read
        // afterwards. When the connection was lost, Lost() has already closed the dialog and no
        // message follows.
        const platform::ui::FormGuard guard(this);
        const bool imported = ImportMembers();
        if (!guard || lost_) return;
        if (!imported) platform::ui::warning(QStringLiteral("Failed to import mailing list users."));
        // A failed import closes as confirmed too, once its warning is answered, because some
        // members may have been added before it stopped. The guard is tested again because the
        // warning itself lets messages run.
        if (guard) CloseAsConfirmed();
    }
}

// Chooses the step by the current page. On the run page the default branch applies, so Next cannot
// start a second import.
void fImport_MLUsers::cmdNext_Click() {
    switch (wizard_->CurrentAs<Page>()) {
    case SourcePage:
        // A member file or an existing list carries a permission for each member, so keeping the
        // source's own level is offered and preselected. This runs at each Next on the source page
        // and replaces a level picked on an earlier visit.
        if (!optSource_[TextFileSource]->isChecked()) {
            optAccess_[SourceAccess]->setEnabled(true);
            optAccess_[SourceAccess]->setChecked(true);
        } else {
            // Plain text holds addresses only, so there is no source permission to keep. Checking
            // ReadAccess also unchecks SourceAccess, which might otherwise stay checked while
            // disabled.
            optAccess_[SourceAccess]->setEnabled(false);
            optAccess_[ReadAccess]->setChecked(true);
        }
        GoToPage(AccessPage);
        break;
    case AccessPage:
        // The options exclude one another, so at most one pass of the loop changes the page.
        for (int i = 0; i < 3; ++i)
            if (optSource_[i]->isChecked()) GoToPage(kSourcePage[i]);
        break;
    case TextFilePage:
        NextFromFile(txtFileLoc_, true);
        break;
    case MemberFilePage:
        NextFromFile(txtMLUserLoc_, false);
        break;
    case ListsPage:
        NextFromLists();
        break;
    case VerifyPage:
        // An empty list stops here, before the run page, so the import always starts from this
        // page with at least one row.
        if (lvMLUsers_->count() == 0) {
            platform::ui::warning(QStringLiteral("No mailing list members listed."));
            return;
        }
        // Blanks the label before its page appears, so no leftover text shows until the import
        // sets its own.
        lblImport_->clear();
        GoToPage(RunPage);
        break;
    default:
        break;
    }
}

// Runs the chosen reader and goes on to the verify page only on success; a missing path, a missing
// file or a failed read leaves the wizard on its page with the box focused. textScan selects both
// the task and the wording of the failure message.
void fImport_MLUsers::NextFromFile(QLineEdit* box, bool textScan) {
    const QString path = box->text().trimmed();
    if (path.isEmpty()) return FocusBox(box);
    const platform::ui::FormGuard guard(this);
    if (!modFolders::FileExists(path)) {
        platform::ui::warning(QStringLiteral("The specified file does not exist."));
        if (guard) FocusBox(box);
        return;
    }
    const bool read = textScan ? ScanTextFile() : ReadMemberFile();
    // The guard comes first because lost_ is a member and may be read only while the form exists.
    // A lost connection ends without a message, as the dialog is already closing.
    if (!guard || lost_) return;
    if (read) return GoToPage(VerifyPage);
    platform::ui::warning(textScan ? QStringLiteral("Could not process file.")
                                   : QStringLiteral("Could not process file, or invalid format."));
    if (guard) FocusBox(box);
}

// The checks run from cheap to costly: tidy the text, refuse an empty box, test the form of the
// addresses locally, ask the server whether they are lists, and only then fetch members. Each step
// that fails shows its own message, so this method just returns.
void fImport_MLUsers::NextFromLists() {
    TidyListAddresses();
    if (txtMLists_->text().trimmed().isEmpty()) return FocusBox(txtMLists_);
    const platform::ui::FormGuard guard(this);
    if (!CheckListAddresses() || !guard) return;
    if (!ValidateLists() || !guard || lost_) return;
    // When the connection is busy the step ends quietly; the page and its text stay as they are,
    // and Next can be pressed again.
    if (ServerConnection::Current().IsBusy()) return;
    const bool gathered = GatherListMembers();
    if (!guard || lost_) return;
    if (gathered) return GoToPage(VerifyPage);
    platform::ui::warning(QStringLiteral("Could not import mailing list members."));
    if (guard) FocusBox(txtMLists_);
}

void fImport_MLUsers::cmdBack_Click() {
    const int back = wizard_->BackTarget();
    // A route that leads to the current page means there is nowhere to go back to.
    if (back == CurrentPage()) return;
    wizard_->Retreat(back);
}

// During the import Cancel only records a request and leaves the dialog open, so the run can stop
// at a point of its own choosing. Otherwise the dialog closes at once.
void fImport_MLUsers::cmdCancel_Click() {
    if (running_) {
        cancelRequested_ = true;
        return;
    }
    CloseAsCancelled();
}

// Must name the same buttons as UnlockButtons; one listed only here would stay locked after the
// first task.
void fImport_MLUsers::LockButtons() {
    wizard_->Lock({cmdMLUserEdit_, cmdMLUserDel_, cmdRemoveDupes_, cmdMLists_, cmdFileLoc_, cmdMLUserLoc_});
}

void fImport_MLUsers::UnlockButtons() {
    wizard_->Unlock({cmdMLUserEdit_, cmdMLUserDel_, cmdRemoveDupes_, cmdMLists_, cmdFileLoc_, cmdMLUserLoc_});
}

// Puts the cursor behind the existing text, so that typing continues it.
void fImport_MLUsers::FocusBox(QLineEdit* box) {
    box->setCursorPosition(int(box->text().size()));
    box->setFocus(Qt::OtherFocusReason);
}

// --- Sources ------------------------------------------------------------------------------------

void fImport_MLUsers::Browse(QLineEdit* box, const QString& filter) {
    // The file dialog runs its own message loop, during which this form may be destroyed.
    const platform::ui::FormGuard guard(this);
    const std::optional<QString> chosen = platform::ui::openFileDialog(QStringLiteral("Open"), filter);
    if (!guard) return;
    // A cancelled dialog leaves the old path in the box.
    if (!chosen) return FocusBox(box);
    box->setText(*chosen);
    box->setCursorPosition(int(box->text().size()));
    // With a path chosen, Next is the likely next step, so it gets the focus instead of the box.
    cmdNext_->setFocus(Qt::OtherFocusReason);
}

void fImport_MLUsers::cmdFileLoc_Click() {
    // The filter alternates captions and patterns separated by bars, and semicolons join several
    // patterns under one caption.
    Browse(txtFileLoc_, QStringLiteral("Text Files (*.txt; *.csv; *.tab)|*.txt;*.csv;*.tab|") +
                            QStringLiteral("All Files (*.*)|*.*"));
}

void fImport_MLUsers::cmdMLUserLoc_Click() {
    Browse(txtMLUserLoc_, QStringLiteral("Tab Files (*.tab)|*.tab|") + QStringLiteral("All Files (*.*)|*.*"));
}

void fImport_MLUsers::cmdMLists_Click() {
    if (!StillConnected()) return;
    const platform::ui::FormGuard guard(this);
    QString chosen;
    // The address of the list being imported into, built from its stored keys as name@domain and
    // handed to the picker along with the request.
    const QString own =
        modGeneral::FromListKey(listName_) + QLatin1Char('@') + modGeneral::FromListKey(domain_);
    const bool picked = AskNewForm<IMailboxPicker>(IMailboxPicker::WindowName, [&](IMailboxPicker& picker) {
        return picker.GetList(QStringLiteral("Select Mailing Lists"), 1, chosen, own);
    });
    // The order matters: the guard protects the member access in StillConnected, and that call
    // precedes the test of picked so that a lost connection closes the wizard even when the picker
    // was cancelled.
    if (!guard || !StillConnected() || !picked) return;
    txtMLists_->setText(chosen);
    TidyListAddresses();
    txtMLists_->setCursorPosition(0);
    txtMLists_->setFocus(Qt::OtherFocusReason);
}

// The qualified name is needed to reach the free function, since the plain one would find this
// method itself.
void fImport_MLUsers::TidyListAddresses() {
    txtMLists_->setText(MemberImport::TidyListAddresses(txtMLists_->text()));
}

bool fImport_MLUsers::CheckListAddresses() {
    const QString text = txtMLists_->text();
    const QString entry = MemberImport::FirstInvalidListAddress(text);
    if (entry.isEmpty()) return true;
    txtMLists_->setSelection(int(text.indexOf(entry)), int(entry.size()));
    txtMLists_->setFocus(Qt::OtherFocusReason);
    // The box is selected and focused before the message, so nothing here touches the form after
    // it; the caller tests its own guard.
    platform::ui::warning(QStringLiteral("Invalid email address."));
    return false;
}

// For a text scan the source option is skipped, as such a file has no permissions to keep. If
// neither of the two wider levels is checked the answer is "R", the narrowest one.
QString fImport_MLUsers::PermissionWord(bool textScan) const {
    if (!textScan && optAccess_[SourceAccess]->isChecked()) return MemberImport::kSourcePermission;
    if (optAccess_[AuthorizedAccess]->isChecked()) return QStringLiteral("RA");
    if (optAccess_[ReadWriteAccess]->isChecked()) return QStringLiteral("RW");
    return QStringLiteral("R");
}

// Runs one long task in its own window and reports how it ended. The buttons are unlocked only
// when the form still exists and the connection holds; in the other cases the wizard is gone or
// closing.
ServerResult fImport_MLUsers::RunTask(const QString& taskString, const QString& taskLine,
                                      bool useProgressBar) {
    // The task lets window messages run, so the buttons are locked first to keep a click from
    // starting other work in between.
    LockButtons();
    const platform::ui::FormGuard guard(this);
    // Held weakly because a task may unload its window itself, as the list validation does on a
    // lost connection; the later unload then finds null and is skipped.
    QPointer<QWidget> window = platform::ui::createForm(ILongTask::WindowName);
    // Stands as the answer when the window cannot be created or is no ILongTask.
    ServerResult result = ServerResult::Failed;
    if (auto* task = dynamic_cast<ILongTask*>(window.data())) {
        // Must be set before ExecProcess: the tasks reach the candidate list and the address box
        // only through RefForm and fail without it.
        task->setRefForm(this);
        task->setFormCaption(QStringLiteral("Import Mailing List Members"));
        task->setTask(taskLine);
        result = task->ExecProcess(taskString, useProgressBar).result;
    }
    if (window) platform::ui::unload(window);
    // The form no longer exists, so no member may be touched, not even to unlock the buttons.
    // Callers must therefore test their own guard before they read lost_.
    if (!guard) return ServerResult::Lost;
    // A dropped connection overrides the task's own answer, even Done, because the wizard cannot
    // go on without the server.
    if (result == ServerResult::Lost || !ServerConnection::Current().IsConnected()) {
        Lost();
        return ServerResult::Lost;
    }
    UnlockButtons();
    return result;
}

// The task reports no percentage, so it runs without the progress bar.
bool fImport_MLUsers::ValidateLists() {
    const platform::ui::FormGuard guard(this);
    const ServerResult result =
        RunTask(QStringLiteral("Import.ValidML"), QStringLiteral("Validating Mailing Lists..."), false);
    if (!guard || lost_) return false;
    if (result == ServerResult::Done) return true;
    // The task has selected the entry that is no list.
    platform::ui::warning(QStringLiteral("Invalid Mailing List address."));
    if (guard) txtMLists_->setFocus(Qt::OtherFocusReason);
    return false;
}

// The task string is the task's name, a colon, and then the permission word and the path joined by
// a comma. Read access and /tmp/a.txt give "Import.Text:R,/tmp/a.txt".
bool fImport_MLUsers::ScanTextFile() {
    return RunTask(QStringLiteral("Import.Text:") + PermissionWord(true) + QLatin1Char(',') +
                       txtFileLoc_->text().trimmed(),
                   QStringLiteral("Please wait, this may take several moments..."),
                   true) == ServerResult::Done;
}

// PermissionWord gets false here, so the source option counts; the task then takes each member's
// permission from its line in the file.
bool fImport_MLUsers::ReadMemberFile() {
    return RunTask(QStringLiteral("Import.Tab:") + PermissionWord(false) + QLatin1Char(',') +
                       txtMLUserLoc_->text().trimmed(),
                   QStringLiteral("Please wait, this may take several moments..."),
                   true) == ServerResult::Done;
}

// The box may name several lists separated by semicolons, which the task splits and works through
// in turn. With two lists its bar goes to 50 as the first begins and to 100 as the second begins.
bool fImport_MLUsers::GatherListMembers() {
    return RunTask(QStringLiteral("Import.MLUser:") + PermissionWord(false) + QLatin1Char(',') +
                       txtMLists_->text().trimmed(),
                   QStringLiteral("Please wait, this may take several moments..."),
                   true) == ServerResult::Done;
}

// The flags are set before closing because closeEvent reads lost_: set later, the close could
// count as confirmed. Clearing running_ makes a further Cancel close the dialog instead of only
// recording a request.
void fImport_MLUsers::Lost() {
    lost_ = true;
    running_ = false;
    CloseAsCancelled();
}

// More than a query: on finding the connection gone it closes the wizard through Lost(). The test
// of lost_ comes first so that this happens only once, and callers should return at once on false.
bool fImport_MLUsers::StillConnected() {
    if (lost_) return false;
    if (ServerConnection::Current().IsConnected()) return true;
    Lost();
    return false;
}
