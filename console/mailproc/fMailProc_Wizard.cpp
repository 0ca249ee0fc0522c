/*
 * Leads the user from a choice of six actions to one page for the chosen action and turns that
 * page into action lines. GetAction words the last choice for mailbox or SMTP delivery, runs the
 * dialog and hands out result_, which Finish fills from Result just before closing. Choices, pages
 * and the target and program arrays are tied together by position, so their orders must change
 * together. The program pages keep the complete action line in each row's tag, and their columns
 * are derived from it. Handlers that open another window check that the wizard still exists before
 * they touch it again.
 */
#include "fMailProc_Wizard.h"

#include "console/foundation/WizardKit.h"

#include "RelayRows.h"
#include "fMailProc_CmdEdit.h"

#include "console/foundation/ActionLineCodec.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailProcWizard.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using platform::comctl::ListItem;

const QString fMailProc_Wizard::kServerWebSite = QStringLiteral("https://www.example.com/");

namespace {

// Closes each program line in Result, the last one included.
const QString kCrLf = QStringLiteral("\r\n");

using DialogKit::PageText;

// The heading and explanation every page starts with.
QVBoxLayout* PageTop(QWidget* page, const QString& group, const QString& heading, const QString& text) {
    // Creates the page's layout with the two labels already in it and returns it, so that each
    // builder can append its own controls below. The labels are named after the group, as in
    // "lblRelay(0)" and "lblRelay(1)".
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageText(page, group + QStringLiteral("(0)"), heading, true));
    layout->addWidget(PageText(page, group + QStringLiteral("(1)"), text));
    layout->addSpacing(6);
    return layout;
}

// The texts of the two program pages: external commands, then filters.
struct ProgramTexts {
    const char* group;
    const char* heading;
    const char* text;
    const char* list;
    const char* firstColumn;
    // Button names are composed from this prefix: "cmdCmd" gives "cmdCmdAdd", "cmdCmdEdit",
    // "cmdCmdDel", "cmdCmdUp" and "cmdCmdDown".
    const char* buttonPrefix;
    const char* menu;
    const char* menuNew;
    const char* menuIcon;
    const char* noneSelected;
    const char* question;
};

// The position in this table is the index used by programs_ and the program handlers, and also the
// offset from CommandsPage: 0 for external commands, 1 for filters.
const ProgramTexts kPrograms[] = {
    {"lblCommands", "Execute an External Command",
     "You can specify multiple external commands that should be executed by Corvane.", "lvCommands",
     "Command", "cmdCmd", "mnuCmd", "&New External Command...", "EXECCOMMAND",
     "There are no external commands selected.",
     "Are you sure you want to delete the selected external commands(s)?"},
    {"lblFilters", "Execute a Corvane Filter",
     "You can specify multiple Corvane filters that should be executed.", "lvFilters", "Filter", "cmdFilter",
     "mnuFilter", "&New Corvane Filter...", "EXECFILTER", "There are no Corvane filters selected.",
     "Are you sure you want to delete the selected Corvane filter(s)?"},
};

// Without a connected server the version is 0, which is below any minimum it is compared with, so
// features bound to a version are refused.
qint32 ServerVersion() {
    return ServerConnection::Current().Server() ? ServerConnection::Current().Server()->ServerVersionNumeric()
                                                : 0;
}

} // namespace

// The order of the steps matters. The pages must be registered before the builders ask for them by
// number, and the controls and buttons must exist before they are named as default button or focus
// target. The choice page is shown last, when all routes are set.
fMailProc_Wizard::fMailProc_Wizard(Edition edition, QWidget* parent)
    : EntryDialog(parent), edition_(edition) {
    setObjectName(edition == Edition::Newer ? IMailProcWizard::WindowName124 : IMailProcWizard::WindowName);
    setWindowTitle(QStringLiteral("Custom Action Wizard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        DialogKit::Banner(QStringLiteral("Custom Action Wizard"),
                          QStringLiteral("This wizard allows you to apply actions to messages for a "
                                         "specified mailbox or domain such as forwarding, and "
                                         "redirection."),
                          this, QStringLiteral("CUSTOMACTION")));

    auto* pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    wizard_ = std::make_unique<WizardKit>(this, pages);
    wizard_->AddPages(kPages);
    lblCurrentFrame_ = wizard_->AddPageLabel();
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 8);
    body->addWidget(pages, 1);
    layout->addLayout(body, 1);

    BuildChoicePage();
    BuildTargetPage(0, QStringLiteral("Add an Email Redirect"),
                    QStringLiteral("Enter the email addresses or domains the message will be redirected to."),
                    QStringLiteral("Redirects"));
    BuildTargetPage(1, QStringLiteral("Add an Email Forward"),
                    QStringLiteral("Enter the email addresses or domains the message will be forwarded to."),
                    QStringLiteral("Forwards"));
    BuildRelayPage();
    BuildProgramPage(0);
    BuildProgramPage(1);
    BuildClosingPage();

    wizard_->AddButtons(layout, cmdBack_, cmdNext_, cmdCancel_);
    // Every page after the choice finishes; Back always returns to the choice.
    wizard_->setFinishPages(RedirectPage);
    for (const int page : {RedirectPage, ForwardPage}) {
        // Redirect and forward are neighbouring pages, so the distance from RedirectPage is the
        // index into targets_: 0 and 1.
        const TargetPage& t = targets_[page - RedirectPage];
        wizard_->setDefaultButton(page, t.add);
        wizard_->setFocus(page, t.box, true);
    }
    wizard_->setDefaultButton(RelayPage, relayRows_->relays()->cmdAdd());
    wizard_->setFocus(RelayPage, relayRows_->relays()->cmdAdd());
    for (const int page : {CommandsPage, FiltersPage}) {
        // The same scheme as for the targets, counted from CommandsPage.
        wizard_->setDefaultButton(page, programs_[page - CommandsPage]->cmdAdd());
        wizard_->setFocus(page, programs_[page - CommandsPage]->cmdAdd());
    }
    wizard_->setFocus(ChoicePage, cmdNext_);
    wizard_->setFocus(ClosingPage, cmdNext_);
    for (int page = RedirectPage; page <= ClosingPage; ++page)
        wizard_->setBackRoute(page, ChoicePage);
    connect(cmdBack_, &QPushButton::clicked, this, &fMailProc_Wizard::cmdBack_Click);
    connect(cmdNext_, &QPushButton::clicked, this, &fMailProc_Wizard::cmdNext_Click);
    CancelBy(cmdCancel_);
    wizard_->ShowOnly(ChoicePage);
    resize(edition == Edition::Newer ? 600 : 540, 470);
}

void fMailProc_Wizard::BuildChoicePage() {
    QWidget* page = pbFrame(ChoicePage);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(PageText(page, QStringLiteral("lblAction"),
                          QStringLiteral("Choose which action you wish to perform."), true));
    l->addSpacing(6);
    // The order is that of the choice constants, because the button index is what SelectedChoice
    // returns. The last caption is a placeholder that GetAction replaces for each call.
    const QString captions[] = {
        QStringLiteral("Redirect messages to another email address when they are received."),
        QStringLiteral(
            "Forward messages to another email address when they are received as if they were coming "
            "from the local email account."),
        QStringLiteral("Relay the message to another SMTP server."),
        QStringLiteral("Execute an external command, script, or application on the server."),
        QStringLiteral("Run an existing Corvane Filter."),
        QStringLiteral("Save the messages to the local mailbox."),
    };
    for (int i = 0; i < 6; ++i) {
        optAction_[i] = new QRadioButton(captions[i], page);
        optAction_[i]->setObjectName(QStringLiteral("optAction(%1)").arg(i));
        l->addWidget(optAction_[i]);
    }
    // Having one button checked from the start means that Next leads somewhere even if the user
    // picks nothing.
    optAction_[Redirect]->setChecked(true);
    l->addStretch(1);
}

void fMailProc_Wizard::BuildTargetPage(int index, const QString& heading, const QString& text,
                                       const QString& listCaption) {
    // One builder serves both target pages. Index 0 is redirect and 1 is forward, and the object
    // names are put together from the kind, as in "cmdRedirectAdd" or "lstForward".
    const bool redirect = index == 0;
    const QString kind = redirect ? QStringLiteral("Redirect") : QStringLiteral("Forward");
    QWidget* page = pbFrame(redirect ? RedirectPage : ForwardPage);
    QVBoxLayout* l = PageTop(page, QStringLiteral("lbl") + kind, heading, text);
    TargetPage& t = targets_[index];
    t.box = DialogKit::LineEdit(page, redirect ? "txtRedirect" : "txtForward");
    t.box->setMaxLength(255);
    t.add =
        DialogKit::Button(QStringLiteral("&Add"), QStringLiteral("cmd") + kind + QStringLiteral("Add"), page);
    t.list = new QListWidget(page);
    t.list->setObjectName(QStringLiteral("lst") + kind);
    t.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list's key presses go to eventFilter first, which adds Delete and Ctrl+A.
    t.list->installEventFilter(this);
    t.remove = DialogKit::Button(QStringLiteral("&Remove"),
                                 QStringLiteral("cmd") + kind + QStringLiteral("Del"), page);
    auto* grid = new QGridLayout;
    grid->addWidget(PageText(page, QStringLiteral("lbl") + kind + QStringLiteral("Box"),
                             QStringLiteral("Email Address or Domain")),
                    0, 0);
    grid->addWidget(t.box, 1, 0);
    grid->addWidget(t.add, 1, 1);
    grid->addWidget(PageText(page, QStringLiteral("lbl") + kind + QStringLiteral("List"), listCaption), 2, 0);
    grid->addWidget(t.list, 3, 0);
    grid->addWidget(t.remove, 3, 1, Qt::AlignTop);
    l->addLayout(grid, 1);
    connect(t.add, &QPushButton::clicked, this,
            redirect ? &fMailProc_Wizard::cmdRedirectAdd_Click : &fMailProc_Wizard::cmdForwardAdd_Click);
    // The list pointer is captured by value because t is a local reference that ends with this
    // function. With the wizard as context object, Qt drops the connection when the wizard is
    // destroyed.
    connect(t.remove, &QPushButton::clicked, this, [list = t.list] { RemoveTargets(list); });
}

void fMailProc_Wizard::BuildRelayPage() {
    QWidget* page = pbFrame(RelayPage);
    QVBoxLayout* l = PageTop(
        page, QStringLiteral("lblRelay"), QStringLiteral("Perform an SMTP Relay"),
        QStringLiteral(
            "You can specify multiple servers that the messages should automatically be relayed through."));
    // The rows handle the relay servers themselves; the wizard comes back to them in Result to
    // fetch the list as text.
    relayRows_ =
        new RelayRows(edition_ == Edition::Newer ? RelayRows::Edition::Newer : RelayRows::Edition::Older,
                      false, true, page);
    l->addWidget(relayRows_, 1);
}

// Builds the page for external commands or filters from its row in kPrograms. The two pages have
// the same columns and buttons, and differ in names, captions and icon.
void fMailProc_Wizard::BuildProgramPage(int index) {
    const ProgramTexts& t = kPrograms[index];
    QWidget* page = pbFrame(CommandsPage + index);
    QVBoxLayout* l = PageTop(page, QLatin1String(t.group), QLatin1String(t.heading), QLatin1String(t.text));
    const QString prefix = QLatin1String(t.buttonPrefix);
    OrderedList::Parts parts;
    parts.list = QLatin1String(t.list);
    parts.columns = {{QLatin1String(t.firstColumn), 1800},
                     {QStringLiteral("Path"), 2400},
                     {QStringLiteral("Priority"), 900},
                     {QStringLiteral("Wait Time"), 1000},
                     {QStringLiteral("Parameters"), 1800}};
    parts.addName = prefix + QStringLiteral("Add");
    parts.addCaption = QStringLiteral("&Add...");
    parts.editName = prefix + QStringLiteral("Edit");
    parts.editCaption = QStringLiteral("&Edit...");
    parts.removeName = prefix + QStringLiteral("Del");
    parts.removeCaption = QStringLiteral("&Remove");
    parts.upName = prefix + QStringLiteral("Up");
    parts.downName = prefix + QStringLiteral("Down");
    parts.menu = QLatin1String(t.menu);
    parts.menuNewCaption = QLatin1String(t.menuNew);
    parts.menuNewIcon = QLatin1String(t.menuIcon);
    parts.moveOneOnly = true;
    programs_[index] = new OrderedList(parts, page);
    l->addWidget(programs_[index], 1);
    // The list reports what the user asked for and the wizard carries it out. Capturing the index
    // lets three handlers serve both pages.
    connect(programs_[index], &OrderedList::newRequested, this, [this, index] { AddProgram(index); });
    connect(programs_[index], &OrderedList::editRequested, this, [this, index] { EditProgram(index); });
    connect(programs_[index], &OrderedList::removeRequested, this, [this, index] { RemovePrograms(index); });
}

void fMailProc_Wizard::BuildClosingPage() {
    QWidget* page = pbFrame(ClosingPage);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    // Both labels start empty, since their wording depends on the bMailboxSave argument of
    // GetAction.
    lblSave_[0] = PageText(page, QStringLiteral("lblSave(0)"), QString(), true);
    lblSave_[1] = PageText(page, QStringLiteral("lblSave(1)"), QString());
    l->addWidget(lblSave_[0]);
    l->addWidget(lblSave_[1]);
    l->addStretch(1);
}

platform::comctl::ListView* fMailProc_Wizard::lvRelay() const {
    return relayRows_->list();
}

platform::comctl::ListView* fMailProc_Wizard::lvCommands() const {
    return programs_[0]->list();
}

platform::comctl::ListView* fMailProc_Wizard::lvFilters() const {
    return programs_[1]->list();
}

// The std::unique_ptr in wizard_ needs the complete WizardKit type to delete it, so the destructor
// is defined here, where that type's header is included.
fMailProc_Wizard::~fMailProc_Wizard() = default;

// The closing choice and its page are worded before Run, because they mean local delivery for a
// mailbox and normal SMTP delivery otherwise. After Cancel sAction still takes result_, which
// Finish alone fills, so callers should go by the return value.
bool fMailProc_Wizard::GetAction(QString& sAction, bool bMailboxSave) {
    optAction_[Closing]->setText(bMailboxSave ? QStringLiteral("Save the messages to the local mailbox.")
                                              : QStringLiteral("Continue with normal SMTP delivery."));
    lblSave_[0]->setText(bMailboxSave ? QStringLiteral("Save Messages Locally")
                                      : QStringLiteral("Continue SMTP delivery."));
    // Result reads this property to choose the kind of delivery line, which keeps that choice
    // independent of the label's wording.
    lblSave_[0]->setProperty("Tag", bMailboxSave ? QStringLiteral("MAILBOX") : QStringLiteral("SMTP"));
    lblSave_[1]->setText(
        bMailboxSave
            ? QStringLiteral("Incoming messages will be saved to the local mailbox.  This option is "
                             "necessary if any other actions are present, otherwise messages will not "
                             "be saved to the mailbox.")
            : QStringLiteral("Messages will continue on with normal SMTP delivery.  This option is "
                             "necessary if any other actions are present, otherwise messages will not "
                             "be processed by normal mail delivery."));
    const Outcome outcome = Run();
    // An unloaded wizard may not exist any more, so result_ is not read and sAction keeps its
    // value.
    if (outcome == Outcome::Unloaded) return false;
    sAction = result_;
    return outcome == Outcome::Confirmed;
}

// Returns the index of the checked button. The fallback to Redirect covers the case of no checked
// button, so callers can use the result as an index without a test.
int fMailProc_Wizard::SelectedChoice() const {
    for (int i = 0; i < 6; ++i)
        if (optAction_[i]->isChecked()) return i;
    return Redirect;
}

void fMailProc_Wizard::cmdNext_Click() {
    // On every page but the first, Next acts as Finish, as there is a single page for each action.
    if (wizard_->CurrentAs<Page>() != ChoicePage) return Finish();
    // The pages from RedirectPage on follow the order of the choices. Relay is the third button,
    // index 2, and its page lies two after RedirectPage.
    wizard_->Advance(RedirectPage + SelectedChoice());
}

void fMailProc_Wizard::cmdBack_Click() {
    wizard_->Retreat(wizard_->BackTarget());
}

void fMailProc_Wizard::Finish() {
    // The result is taken while the controls still hold the input; GetAction picks it up once the
    // dialog has closed.
    result_ = Result();
    CloseAsConfirmed();
}

// Composes the action text from the page of the checked choice and ignores anything entered on the
// others. A relay or program page without rows gives an empty text, and the wizard still closes as
// confirmed, so a caller can receive true with nothing to add.
QString fMailProc_Wizard::Result() const {
    switch (SelectedChoice()) {
    case Redirect:
    case Forward: {
        // Works because Redirect and Forward are the first two choices and so match the indexes 0
        // and 1 of targets_.
        const TargetPage& t = targets_[SelectedChoice()];
        QStringList targets;
        for (int i = 0; i < t.list->count(); ++i)
            targets << t.list->item(i)->text();
        return ActionLineCodec::WizardTargetLines(
            SelectedChoice() == Redirect ? ActionLineCodec::Kind::Redirect : ActionLineCodec::Kind::Forward,
            targets);
    }
    case Relay: {
        const QString list = relayRows_->Text();
        return list.isEmpty() ? QString() : ActionLineCodec::WizardRelayLine(list);
    }
    case Commands:
    case Filters: {
        const platform::comctl::ListView* list = programs_[SelectedChoice() - Commands]->list();
        QString out;
        // Collects the stored lines from the tags instead of rebuilding them from the columns. Two
        // rows give "first\r\nsecond\r\n", in the order shown in the list.
        for (int i = 0; i < list->count(); ++i)
            out += list->item(i)->tag() + kCrLf;
        return out;
    }
    // Reached for the closing choice, which writes a single delivery line, for SMTP or for the
    // mailbox according to the Tag set in GetAction.
    default:
        return ActionLineCodec::DeliveryLine(lblSave_[0]->property("Tag").toString() == QLatin1String("SMTP")
                                                 ? ActionLineCodec::Kind::Smtp
                                                 : ActionLineCodec::Kind::Mailbox);
    }
}

void fMailProc_Wizard::cmdRedirectAdd_Click() {
    AddTarget(targets_[0], true);
}

void fMailProc_Wizard::cmdForwardAdd_Click() {
    AddTarget(targets_[1], false);
}

// Accepts an email address at once; any other text must be a domain name and needs a server that
// supports domains as targets. On a refusal the text stays in the box for correction. The redirect
// flag affects the wording of the version message and nothing else.
void fMailProc_Wizard::AddTarget(TargetPage& page, bool redirect) {
    const QString typed = page.box->text().trimmed();
    if (!modGeneral::IsValidEmailAddress(typed, false)) {
        if (!modGeneral::IsValidDomainName(typed, false)) {
            platform::ui::warning(QStringLiteral("Invalid Email Address or Domain."));
            return;
        }
        // The numeric version 119 corresponds to the 1.19 named in the message. Without a server,
        // ServerVersion gives 0 and the domain is refused as well.
        if (ServerVersion() < 119) {
            platform::ui::warning(
                QStringLiteral("Your server does not support %1 to a domain name.  You must be using \r\n"
                               "Corvane Server version 1.19 or higher to use this feature.\r\n\r\n"
                               "For more information please visit ")
                    .arg(redirect ? QStringLiteral("redirection") : QStringLiteral("forwarding")) +
                kServerWebSite);
            return;
        }
        // Reached for domain names alone; the case of an email address is left as typed. Missing
        // preferences count as no lower-casing.
        if (modStartup::Preferences && modStartup::Preferences->ForceLowerCase())
            page.box->setText(page.box->text().toLower());
    }
    page.list->addItem(page.box->text());
    // Emptying the box and returning the focus to it lets several targets be entered one after
    // another.
    page.box->clear();
    page.box->setCursorPosition(0);
    page.box->setFocus();
}

void fMailProc_Wizard::RemoveTargets(QListWidget* list) {
    // selectedItems returns a separate list of pointers, so deleting while looping over it does
    // not disturb the loop. Deleting a QListWidgetItem also takes it out of its widget, and an
    // empty selection does nothing.
    for (QListWidgetItem* item : list->selectedItems())
        delete item;
}

// Returning true consumes the key, so the list does not handle it a second time. Other keys, other
// events and other watched objects go on to the base class.
bool fMailProc_Wizard::eventFilter(QObject* watched, QEvent* event) {
    for (const TargetPage& t : targets_) {
        if (watched != t.list || event->type() != QEvent::KeyPress) continue;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            RemoveTargets(t.list);
            return true;
        }
        // The comparison is exact: Ctrl+Shift+A, for instance, does not match and is passed on.
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            t.list->selectAll();
            return true;
        }
    }
    return EntryDialog::eventFilter(watched, event);
}

// Opens the program editor on line, which is both input and output: empty to create a line, filled
// to edit one. The display name it also returns is dropped, because FillProgramRow derives the
// name from the line. True means that the line was confirmed and that the wizard is still there,
// so callers may use their members after it.
bool fMailProc_Wizard::AskProgram(int index, QString& line) {
    QString display;
    const platform::ui::FormGuard guard(this);
    // The editor has no parent to delete it, so it must be unloaded here. The QPointer turns null
    // if the editor is destroyed while it is open, and the test below then skips the unload.
    QPointer<fMailProc_CmdEdit> editor = new fMailProc_CmdEdit(index == 0 ? fMailProc_CmdEdit::Twin::Command
                                                                          : fMailProc_CmdEdit::Twin::Filter);
    const bool confirmed = index == 0 ? editor->GetCommand(line, display) : editor->GetFilter(line, display);
    if (editor) platform::ui::unload(editor);
    return guard && confirmed;
}

// Used for new and edited rows alike. The tag takes the complete line, which Result and
// EditProgram read back; the columns are for display.
void fMailProc_Wizard::FillProgramRow(ListItem* item, const QString& line) {
    const ActionLineCodec::Program program = ActionLineCodec::ReadProgram(line);
    item->setTag(line);
    item->setText(program.displayName);
    item->setText(1, program.folder);
    const qint32 priority = program.priority;
    // Any value other than -1 and 1 is shown as Normal.
    item->setText(2, priority == -1  ? QStringLiteral("Low")
                     : priority == 1 ? QStringLiteral("High")
                                     : QStringLiteral("Normal"));
    item->setText(3, program.waitText);
    // Joined with blanks for reading only: a parameter that contains a blank could not be told
    // apart here, but it stays intact in the tag.
    item->setText(4, program.parameters.join(QLatin1Char(' ')).trimmed());
}

void fMailProc_Wizard::AddProgram(int index) {
    QString line;
    // The row is created after the editor has been confirmed, so a cancelled one leaves no blank
    // row behind.
    if (!AskProgram(index, line) || line.isEmpty()) return;
    OrderedList* list = programs_[index];
    FillProgramRow(list->list()->addItem(list->NextKey(), QString()), line);
}

void fMailProc_Wizard::EditProgram(int index) {
    platform::comctl::ListView* list = programs_[index]->list();
    const QList<ListItem*> selected = list->selectedItems();
    // Editing needs exactly one selected row; with none or several the request is ignored.
    if (selected.size() != 1) return;
    // The key is remembered instead of the item pointer, since the row could disappear while the
    // editor is open. It is looked up again afterwards, and if it is gone the edited line is
    // dropped.
    const QString key = selected.front()->key();
    QString line = selected.front()->tag();
    if (!AskProgram(index, line)) return;
    if (ListItem* item = list->item(key)) FillProgramRow(item, line);
}

// With nothing selected it says so and asks nothing. Otherwise the rows go after a Yes, provided
// that the wizard still exists when the message box returns.
void fMailProc_Wizard::RemovePrograms(int index) {
    const ProgramTexts& t = kPrograms[index];
    if (programs_[index]->list()->selectedItems().isEmpty()) {
        platform::ui::information(QLatin1String(t.noneSelected));
        return;
    }
    const platform::ui::FormGuard guard(this);
    const auto answer = platform::ui::msgBox(QLatin1String(t.question), platform::ui::Buttons::YesNo,
                                             platform::ui::Icon::Question);
    if (guard && answer == platform::ui::Answer::Yes) programs_[index]->RemoveSelected();
}
