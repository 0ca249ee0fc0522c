/*
 * Walks the user through creating one POP3 connector and adds it on the server. The constructor
 * builds the pages once, so input survives going back and forth. Next checks the page being left
 * and picks the following one by the chosen action, Back uses routes registered with the wizard
 * kit, and the summary text is rebuilt each time its page is about to show. On the last page Next
 * runs Finish, which encodes the action into the connector's local user and local domain, sends
 * it, and sends a second call when the connector should be off. The page checks must have passed
 * first, because Finish does not repeat them.
 */
#include "fPop3Conn_Wizard.h"

#include "Pop3LinkText.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/MailboxDialogParts.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/PortBox.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/WizardKit.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/widgets/ctxUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

using Edition = Pop3Options::Edition;

namespace {

// The summary has the highest page number. The number of pages, the finish page and the switch
// from Next to Finish all depend on it, so a page added after the summary has to change this
// constant.
constexpr int kLastPage = fPop3Conn_Wizard::SummaryPage;
const QString kBreak = QStringLiteral("\r\n");

// Gives false while no preferences are loaded, so typed names then keep their case.
bool forceLowerCase() {
    const Configuration* preferences = modStartup::Preferences.get();
    return preferences && preferences->ForceLowerCase();
}

// A page of a heading, an explanation and one labelled box.
QLineEdit* singleBoxPage(QWidget* page, const QString& group, const QStringList& texts, const char* boxName,
                         const QString& caption, int captionIndex) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label names skip the number reserved for the caption. With three texts and captionIndex
    // 2 the texts become (0), (1) and (3) and the caption (2); with captionIndex 3 they stay (0),
    // (1), (2) and the caption is (3). The first text is the heading.
    for (int i = 0; i < texts.size(); ++i)
        layout->addWidget(DialogKit::PageText(
            page, QStringLiteral("%1(%2)").arg(group).arg(i < captionIndex ? i : i + 1), texts[i], i == 0));
    QLineEdit* box = DialogKit::LineEdit(page, boxName);
    QLabel* label = DialogKit::PageText(page, QStringLiteral("%1(%2)").arg(group).arg(captionIndex), caption);
    // The buddy makes the caption's & shortcut move the focus to the box.
    label->setBuddy(box);
    layout->addSpacing(8);
    layout->addWidget(label);
    layout->addWidget(box);
    layout->addStretch(1);
    // The page owns the box through Qt's parent chain; the caller keeps a plain pointer to it.
    return box;
}

// The handled domains as the summary names them: 'a'; 'a', or 'b'; 'a', 'b', or 'c'.
QString quotedDomainList(const QStringList& domains) {
    // For a, b and c the loop writes 'a', 'b', each with a comma behind it, then "or " and the
    // last name without a comma follow. A single domain skips both the loop and the "or", and an
    // empty list gives an empty text.
    QString list;
    for (qsizetype i = 0; i + 1 < domains.size(); ++i)
        list += u'\'' + domains[i] + QStringLiteral("', ");
    if (domains.size() > 1) list += QStringLiteral("or ");
    if (!domains.isEmpty()) list += u'\'' + domains.last() + u'\'';
    return list;
}

} // namespace

QString fPop3Conn_Wizard::FormName(Edition edition) {
    return IPop3ConnectorWizard::WindowName(edition);
}

// Builds the controls of every page, whatever action is chosen later, so the other methods can
// read any page's boxes without asking whether it was visited. The edition shapes the connection
// page and is used again for the summary and the option string.
fPop3Conn_Wizard::fPop3Conn_Wizard(Edition edition, QWidget* parent)
    : EntryDialog(parent), edition_(edition) {
    setObjectName(FormName(edition));
    setWindowTitle(QStringLiteral("POP3 Connector Wizard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* banner = DialogKit::Banner(QStringLiteral("POP3 Connector Wizard"),
                                     QStringLiteral("This wizard helps you create POP3 Connectors that allow "
                                                    "you to process messages located in an external POP3 "
                                                    "mailbox."),
                                     this, QStringLiteral("POP3CONNECTOR"));
    banner->title()->setObjectName(QStringLiteral("lblCaption"));
    layout->addWidget(banner);

    wizard_ = std::make_unique<WizardKit>(this, layout);
    // Page numbers count from 0, hence one page more than the last number.
    wizard_->AddPages(kLastPage + 1);

    {
        QWidget* page = pbFrame(ActionPage);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DialogKit::PageText(page, QStringLiteral("lblAction(0)"),
                                         QStringLiteral("Choose which action you wish to perform."), true));
        // The order of these texts must match the Action values: the buttons are looked up as
        // optAction_[Forward], [Redistribute] and [Append], and cmdNext_Click adds the same value
        // to ForwardPage to find the action's page.
        const QString actions[] = {
            QStringLiteral("Forward messages from an external POP3 mailbox to a different email address."),
            QStringLiteral("Redistribute messages from an external POP3 mailbox to the same recipients on a "
                           "different domain."),
            QStringLiteral("Append to the domain name of a message's recipients in an external POP3 mailbox "
                           "and then forward the message to the new email address.")};
        for (int i = 0; i < 3; ++i) {
            optAction_[i] = new QRadioButton(actions[i], page);
            optAction_[i]->setObjectName(QStringLiteral("optAction(%1)").arg(i));
            l->addWidget(optAction_[i]);
        }
        // One button is checked from the start and buttons under one parent exclude each other, so
        // there is an action chosen at any time.
        optAction_[Forward]->setChecked(true);
        l->addStretch(1);
    }
    BuildConnectionPage(pbFrame(ConnectionPage));
    txtForward_ = singleBoxPage(
        pbFrame(ForwardPage), QStringLiteral("lblForward"),
        {QStringLiteral("Forwarding Address"),
         QStringLiteral("Enter the email address that messages in the external POP3 mailbox should be "
                        "forwarded to.")},
        "txtForward", QStringLiteral("&Email Address"), 2);
    txtTargetDomain_ = singleBoxPage(
        pbFrame(RedistributePage), QStringLiteral("lblRedistribute"),
        {QStringLiteral("Select New Target Domain"),
         QStringLiteral("Enter the new target domain for recipients of messages found in the external POP3 "
                        "mailbox."),
         QStringLiteral("For example, if you enter 'new.com' as the target domain, a message sent to "
                        "'user@old.com' will be forwarded to 'user@new.com'.")},
        "txtTargetDomain", QStringLiteral("&Target Domain"), 2);
    // Two texts and an example precede the caption here, so it takes number 3; the redistribute
    // page has its caption at 2 and its example at 3.
    txtAppend_ = singleBoxPage(
        pbFrame(AppendPage), QStringLiteral("lblAppend"),
        {QStringLiteral("Append To Domain"),
         QStringLiteral(
             "Enter the text that will be appended to a recipient's domain name for messages found "
             "in the external POP3 mailbox before being forwarded."),
         QStringLiteral("For example, if you enter '.local', a message sent to 'user@domain.com' will be "
                        "forwarded to 'user@domain.com.local'.")},
        "txtAppend", QStringLiteral("&Append To Domain:"), 3);
    {
        QWidget* page = pbFrame(DomainsPage);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DialogKit::PageText(page, QStringLiteral("lblProcess(0)"),
                                         QStringLiteral("Domain Names to Process"), true));
        l->addWidget(DialogKit::PageText(
            page, QStringLiteral("lblProcess(1)"),
            QStringLiteral("Enter the original domain names for recipients in the external POP3 mailbox that "
                           "will be processed by this connector.  Messages addressed to a recipient of a "
                           "domain not found in this list will be ignored or generate an error depending on "
                           "the server configuration.")));
        txtDomain_ = DialogKit::LineEdit(page, "txtDomain");
        cmdDomainAdd_ = new QPushButton(QStringLiteral("&Add"), page);
        cmdDomainAdd_->setObjectName(QStringLiteral("cmdDomainAdd"));
        lstDomain_ = new QListWidget(page);
        lstDomain_->setObjectName(QStringLiteral("lstDomain"));
        cmdDomainDel_ = new QPushButton(QStringLiteral("&Remove"), page);
        cmdDomainDel_->setObjectName(QStringLiteral("cmdDomainDel"));
        QLabel* domainLabel =
            DialogKit::PageText(page, QStringLiteral("lblProcess(2)"), QStringLiteral("&Domain Name"));
        domainLabel->setBuddy(txtDomain_);
        QLabel* listLabel = DialogKit::PageText(page, QStringLiteral("lblProcess(3)"),
                                                QStringLiteral("&Handled Domain Names"));
        listLabel->setBuddy(lstDomain_);
        auto* grid = new QGridLayout;
        grid->addWidget(domainLabel, 0, 0);
        grid->addWidget(txtDomain_, 1, 0);
        grid->addWidget(cmdDomainAdd_, 1, 1);
        grid->addWidget(listLabel, 2, 0);
        grid->addWidget(lstDomain_, 3, 0);
        grid->addWidget(cmdDomainDel_, 3, 1, Qt::AlignTop);
        l->addSpacing(8);
        l->addLayout(grid, 1);
        connect(cmdDomainAdd_, &QPushButton::clicked, this, &fPop3Conn_Wizard::cmdDomainAdd_Click);
        connect(cmdDomainDel_, &QPushButton::clicked, this, &fPop3Conn_Wizard::cmdDomainDel_Click);
    }
    {
        QWidget* page = pbFrame(SummaryPage);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DialogKit::PageText(page, QStringLiteral("lblReview(0)"),
                                         QStringLiteral("Review POP3 Connector"), true));
        l->addWidget(DialogKit::PageText(
            page, QStringLiteral("lblReview(1)"),
            QStringLiteral("Please review the summary for the new POP3 Connector below for "
                           "accuracy.  The mailboxes in the example are for demonstration "
                           "purposes and are not meant to reflect the actual.")));
        txtReview_ = new QPlainTextEdit(page);
        txtReview_->setObjectName(QStringLiteral("txtReview"));
        txtReview_->setReadOnly(true);
        chkEnabled_ = new QCheckBox(QStringLiteral("&Enable the POP3 Connector"), page);
        chkEnabled_->setObjectName(QStringLiteral("chkEnabled"));
        // On by default, which spares Finish the second call that switches the connector off.
        chkEnabled_->setChecked(true);
        l->addWidget(txtReview_, 1);
        l->addWidget(chkEnabled_);
    }

    wizard_->AddButtons(layout, cmdBack_, cmdNext_, cmdCancel_);
    wizard_->setFinishPages(kLastPage, kLastPage);
    // Enter on the domains page adds the typed domain.
    wizard_->setDefaultButton(DomainsPage, cmdDomainAdd_);
    wizard_->setFocus(ConnectionPage, connection_.txtServer, true);
    wizard_->setFocus(ForwardPage, txtForward_, true);
    wizard_->setFocus(RedistributePage, txtTargetDomain_, true);
    wizard_->setFocus(AppendPage, txtAppend_, true);
    wizard_->setFocus(DomainsPage, txtDomain_, true);
    // Starts the review at its top and puts the focus on the check box, the one input of the
    // summary page.
    wizard_->setArrival([this](int page) {
        if (page != SummaryPage) return;
        txtReview_->moveCursor(QTextCursor::Start);
        chkEnabled_->setFocus();
    });
    // Back follows the action chosen: each action's page returns to the connection, the domains
    // to the action's page and the summary to the page that led to it.
    wizard_->setBackRoute(RedistributePage, ConnectionPage);
    wizard_->setBackRoute(AppendPage, ConnectionPage);
    wizard_->setBackRoute(DomainsPage,
                          [this] { return ChosenAction() == Redistribute ? RedistributePage : AppendPage; });
    // Given as a function, not a fixed page, because the action can still change after the
    // constructor has run. Forward has no domains page, so its summary goes straight back to the
    // address.
    wizard_->setBackRoute(SummaryPage,
                          [this] { return ChosenAction() == Forward ? ForwardPage : DomainsPage; });
    connect(cmdBack_, &QPushButton::clicked, this, &fPop3Conn_Wizard::cmdBack_Click);
    connect(cmdNext_, &QPushButton::clicked, this, &fPop3Conn_Wizard::cmdNext_Click);
    CancelBy(cmdCancel_);
    // Comes after all pages, buttons and routes are in place, so the wizard opens on the choice of
    // action.
    wizard_->ShowOnly(ActionPage);
    resize(520, 460);
}

// Defined here, where WizardKit is a complete type, as the unique_ptr needs to delete it.
fPop3Conn_Wizard::~fPop3Conn_Wizard() = default;

void fPop3Conn_Wizard::BuildConnectionPage(QWidget* page) {
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(DialogKit::PageText(page, QStringLiteral("lblPopAccount(0)"),
                                     QStringLiteral("Setup POP3 Connection"), true));
    l->addWidget(DialogKit::PageText(
        page, QStringLiteral("lblPopAccount(1)"),
        QStringLiteral("Enter the required information below to establish a connection with "
                       "the remote server for your POP3 Connector.")));

    // connection_ creates the input boxes and keeps the pointers to them; the checks, the summary
    // and Finish read the boxes through it. Which boxes exist depends on the edition, so
    // txtOutBind can be null.
    QGridLayout* grid = connection_.Build(page, edition_,
                                          {"txtPopServer", "txtOutBind", QStringLiteral("&Username"),
                                           QStringLiteral("Con&firm Password"),
                                           QStringLiteral("Use secure APOP Login Authentication"),
                                           QStringLiteral("Use Standard Login Authentication"), true, true});
    l->addSpacing(8);
    l->addLayout(grid);
    l->addStretch(1);
}

// Hands on RunModal's answer. Finish ends the run through CloseAsConfirmed once the connector
// stands, or through UnloadAsCancelled after a lost connection.
bool fPop3Conn_Wizard::GetConnector() {
    return RunModal();
}

// Forward is also the fallback, so the answer is a valid action even if no button were checked.
fPop3Conn_Wizard::Action fPop3Conn_Wizard::ChosenAction() const {
    if (optAction_[Redistribute]->isChecked()) return Redistribute;
    if (optAction_[Append]->isChecked()) return Append;
    return Forward;
}

// Keeps the order of the list box. The first entry serves as the summary's example, and the whole
// list is joined with commas into the local domain that is sent.
QStringList fPop3Conn_Wizard::HandledDomains() const {
    QStringList domains;
    for (int i = 0; i < lstDomain_->count(); ++i)
        domains << lstDomain_->item(i)->text();
    return domains;
}

// The route is Action, Connection, then the chosen action's page. Forward goes on to the summary
// directly, while Redistribute and Append pass the domains page first. A page that fails its check
// keeps the user where they are. A new page needs its step here and its back route in the
// constructor.
void fPop3Conn_Wizard::cmdNext_Click() {
    const int leaving = CurrentPage();
    // The summary page has nothing to check, so its Next goes straight to storing.
    if (leaving == kLastPage) return Finish();
    if (!CheckPage(leaving)) return;
    int next = leaving + 1;
    // Works while the three action pages stand next to each other in the order of the Action
    // values: with Append as value 2 the next page is ForwardPage + 2.
    if (leaving == ConnectionPage)
        next = ForwardPage + int(ChosenAction());
    else if (leaving == ForwardPage || leaving == DomainsPage)
        next = SummaryPage;
    else if (leaving == RedistributePage || leaving == AppendPage)
        next = DomainsPage;
    // Built anew on every arrival, so changes made after going back show up in the review.
    if (next == SummaryPage) BuildSummary();
    wizard_->Advance(next);
}

void fPop3Conn_Wizard::cmdBack_Click() {
    const int previous = wizard_->BackTarget();
    // A negative target means there is no page to go back to.
    if (previous < 0) return;
    wizard_->Retreat(previous);
}

// The caret and the focus are set after the message, because the message box takes the focus while
// it is open. The user returns to the box at fault, with the caret at its end or its start.
void fPop3Conn_Wizard::Refuse(const QString& message, QLineEdit* box, bool caretAtEnd) {
    platform::ui::warning(message);
    box->setCursorPosition(caretAtEnd ? box->text().size() : 0);
    box->setFocus();
}

bool fPop3Conn_Wizard::CheckPage(int page) {
    switch (page) {
    case ConnectionPage:
        return CheckConnection();
    case ForwardPage:
        if (modGeneral::IsValidEmailAddress(txtForward_->text().trimmed(), false)) return true;
        Refuse(QStringLiteral("Invalid email address."), txtForward_);
        return false;
    case RedistributePage:
        if (modGeneral::IsValidDomainName(txtTargetDomain_->text().trimmed(), false)) return true;
        Refuse(QStringLiteral("Invalid domain name."), txtTargetDomain_);
        return false;
    case AppendPage:
        // The text lands behind a domain name: it must still make an address of one.
        if (modGeneral::IsValidEmailAddress(QStringLiteral("user@domain.com") + txtAppend_->text().trimmed(),
                                            false))
            return true;
        Refuse(QStringLiteral("The text that you wish to append contains invalid characters."), txtAppend_);
        return false;
    // Counts the list, not the entry box: a name typed but not added is not part of the connector.
    case DomainsPage:
        if (lstDomain_->count() > 0) return true;
        Refuse(QStringLiteral("You must specify at least one domain to be processed by this connector."),
               txtDomain_);
        return false;
    // The action page has a button checked at all times, so it can be left freely.
    default:
        return true;
    }
}

bool fPop3Conn_Wizard::CheckConnection() {
    // Enter may press Next while the port box still has the focus: its leave rule first, so only
    // a port from 1 to 65535 is shown and sent.
    connection_.portBox->applyLeaveRule();
    // The boxes are checked from server to outbound address and the first failure ends the check,
    // so the user sees one message at a time.
    QString server = connection_.txtServer->text().trimmed();
    if (!modGeneral::IsValidHostName(server)) {
        Refuse(QStringLiteral("Invalid POP3 server."), connection_.txtServer);
        return false;
    }
    QString user = connection_.txtUserName->text().trimmed();
    // Either form is accepted, since a remote mailbox may be known by a full address or by a bare
    // user name.
    if (!modGeneral::IsValidEmailAddress(user, false) && !modGeneral::IsValidUserName(user, false)) {
        Refuse(QStringLiteral("Invalid POP3 username."), connection_.txtUserName, false);
        return false;
    }
    // Read without trimming, unlike the other boxes: blanks at either end belong to the password,
    // and Finish sends it the same way.
    const QString password = connection_.txtPassword->text();
    if (password.isEmpty() || !modGeneral::IsPlainText(password, false, false)) {
        connection_.txtPassword2->clear();
        Refuse(QStringLiteral("You can not have a blank password."), connection_.txtPassword, false);
        return false;
    }
    if (password != connection_.txtPassword2->text()) {
        // Just the repetition is cleared; the first entry stays, so the user can retype the second
        // or correct the first.
        connection_.txtPassword2->clear();
        Refuse(QStringLiteral("The passwords do not match."), connection_.txtPassword);
        return false;
    }
    // The box is missing in some editions, and where it exists it may stay blank; the address is
    // checked only when one was typed.
    if (connection_.txtOutBind) {
        const QString outBind = connection_.txtOutBind->text().trimmed();
        if (!outBind.isEmpty() && !modGeneral::IsValidIPAddress(outBind)) {
            Refuse(QStringLiteral("The Outbound IP address is invalid."), connection_.txtOutBind);
            return false;
        }
    }
    return true;
}

// Serves both the Add button and Enter on the domains page. Duplicates are found regardless of
// case, so "New.com" is refused when "new.com" is listed; that is why lowering the case can wait
// until after the checks. The box is emptied and keeps the focus, ready for the next domain.
void fPop3Conn_Wizard::cmdDomainAdd_Click() {
    QString domain = txtDomain_->text().trimmed();
    QString refusal;
    if (!modGeneral::IsValidDomainName(domain, false))
        refusal = QStringLiteral("Invalid Domain name.");
    else if (HandledDomains().contains(domain, Qt::CaseInsensitive))
        refusal = QStringLiteral("The Domain is already in the list.");
    if (!refusal.isEmpty()) return Refuse(refusal, txtDomain_);
    if (forceLowerCase()) domain = domain.toLower();
    lstDomain_->addItem(domain);
    txtDomain_->clear();
    txtDomain_->setCursorPosition(0);
    txtDomain_->setFocus();
}

void fPop3Conn_Wizard::cmdDomainDel_Click() {
    const int row = lstDomain_->currentRow();
    // A list can have a current row that is not selected; nothing is removed then, nor when there
    // is no current row (-1).
    if (row < 0 || !lstDomain_->currentItem()->isSelected()) return;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete lstDomain_->takeItem(row);
}

Pop3Options fPop3Conn_Wizard::ChosenOptions() const {
    return connection_.Chosen();
}

void fPop3Conn_Wizard::BuildSummary() {
    // The 22 dashes underline the heading, which is 22 characters long.
    summary_ = QStringLiteral("POP3 Connector Summary") + kBreak + QString(22, u'-') + kBreak + kBreak +
               ConnectionParagraph() + ActionParagraph();
    txtReview_->setPlainText(summary_);
    txtReview_->moveCursor(QTextCursor::Start);
}

// The oldest edition gets a shorter sentence and returns before the outbound address, connection
// security and leave option are read. The code after that return uses txtOutBind and
// cmbConnectionSec without a null check, so each later edition must have both boxes.
QString fPop3Conn_Wizard::ConnectionParagraph() const {
    QString text = QStringLiteral("Connect to the server ") + connection_.txtServer->text() +
                   QStringLiteral(" on port ") + connection_.txtPort->text();
    const Pop3Options o = ChosenOptions();
    if (edition_ == Edition::Oldest) {
        text += QStringLiteral(" with the username '") + connection_.txtUserName->text() +
                QStringLiteral("' using ") +
                (o.authentication == 0 ? QStringLiteral("APOP authentication.")
                                       : QStringLiteral("standard authentication."));
        return text + kBreak + kBreak;
    }
    const QString outBind = connection_.txtOutBind->text().trimmed();
    if (!outBind.isEmpty()) text += QStringLiteral(" using the IP address ") + outBind;
    // The last entry of each edition's list is the unencrypted connection.
    const bool unencrypted = o.security == connection_.cmbConnectionSec->count() - 1;
    // The unencrypted text is found by position, because the lists differ in length. In a list of
    // three entries, index 2 is the last and means unencrypted; in a list of four, index 2 means
    // completely encrypted and 3 unencrypted. The clamp keeps other values inside the table, so -1
    // for no selection reads as 0.
    const QString security[] = {QStringLiteral(" through an encrypted connection if available"),
                                QStringLiteral(" through a required encrypted connection"),
                                QStringLiteral(" through a completely encrypted connection"),
                                QStringLiteral(" through an unencrypted connection")};
    text += security[unencrypted ? 3 : std::clamp(o.security, 0, 2)];
    text += QStringLiteral(" with the username '") + connection_.txtUserName->text() + u'\'';
    const QString authentication[] = {QStringLiteral(" using APOP authentication if available."),
                                      QStringLiteral(" using APOP authentication only."),
                                      QStringLiteral(" using clear text authentication.")};
    text += authentication[std::clamp(o.authentication, 0, 2)];
    text += o.leave ? QStringLiteral(" Messages are not deleted from the server after being downloaded.")
                    : QStringLiteral(" Messages are deleted from the server after being downloaded.");
    return text + kBreak + kBreak;
}

QString fPop3Conn_Wizard::ActionParagraph() const {
    const Action action = ChosenAction();
    if (action == Forward)
        return QStringLiteral("Forward all messages in the external mailbox to '") + txtForward_->text() +
               QStringLiteral("'.  ") + kBreak + kBreak;

    const QStringList domains = HandledDomains();
    // value(0) gives an empty text for an empty list instead of failing; the check of the domains
    // page ensures there is at least one entry.
    const QString first = domains.value(0);
    QString text = QStringLiteral("When a message is addressed to a mailbox for the ") +
                   (domains.size() > 1 ? QStringLiteral("domains ") : QStringLiteral("domain ")) +
                   quotedDomainList(domains);
    QString forwardedTo;
    if (action == Redistribute) {
        const QString target = txtTargetDomain_->text().trimmed().toLower();
        text += QStringLiteral(", replace the domain name with '") + target +
                QStringLiteral("' and then forward the message to the email address.");
        forwardedTo = target;
    } else {
        text += QStringLiteral(", append to the domain name of the recipient with the text '") +
                txtAppend_->text().trimmed() +
                QStringLiteral("' and then forward the message to the new email address.");
        forwardedTo = first + txtAppend_->text();
    }
    return text + kBreak + kBreak + QStringLiteral("Example:") + kBreak +
           QStringLiteral("A message addressed to 'user@") + first.toLower() +
           QStringLiteral("' will be forwarded to 'user@") + forwardedTo + QStringLiteral("'.") + kBreak +
           kBreak;
}

void fPop3Conn_Wizard::Finish() {
    // Nothing is sent while another call is running; the wizard stays open and the user can press
    // the button again.
    if (ServerConnection::Current().IsBusy()) return;
    const QString extUser = connection_.txtUserName->text().trimmed();
    const QString password = connection_.txtPassword->text();
    const QString options = ChosenOptions().Write(edition_);
    // Server and port travel as one text. The same value goes into the add call and into the key
    // below, so both name the same connector.
    const QString extServer = Pop3LinkText::ServerText(connection_.txtServer->text().trimmed(),
                                                       connection_.txtPort->text().trimmed());
    const bool lowerCase = forceLowerCase();

    // The kind of connector travels as the first character of its local domain.
    QString locUser = extUser, locDomain;
    switch (ChosenAction()) {
    case Forward: {
        QString address = txtForward_->text().trimmed();
        if (lowerCase) address = address.toLower();
        const qsizetype at = address.indexOf(u'@');
        locUser = address.left(at);
        locDomain = u'@' + address.mid(at + 1);
        break;
    }
    case Redistribute: {
        QString target = txtTargetDomain_->text().trimmed();
        if (lowerCase) target = target.toLower();
        // Target "new.com" with domains a.com and b.com gives "?new.com,a.com,b.com". The target
        // must come first, ahead of the handled domains, and the local user stays the remote user
        // name.
        locDomain = u'?' + target + u',' + HandledDomains().join(u',');
        break;
    }
    case Append:
        // Text ".local" with domains a.com and b.com gives "&.local,a.com,b.com".
        locDomain = u'&' + txtAppend_->text().trimmed() + u',' + HandledDomains().join(u',');
        break;
    }

    // The wizard can be unloaded while a call or a message is open. After each of them the guard
    // must be asked before any member is touched.
    const platform::ui::FormGuard guard(this);
    // A lost connection on the way says whether the connector and its switch reached the server;
    // the record outlives the wizard, which the disconnect unloads.
    PartialSave save;
    const QString connector = QStringLiteral("the POP3 connector");
    const QString switchedOff = QStringLiteral("switching it off");
    // The steps are planned before the first call, so a loss during the add can also account for
    // the switch that was never sent. Plan and Send use the same strings to name a step.
    save.Plan(connector);
    if (!chkEnabled_->isChecked()) save.Plan(switchedOff);
    const SaveUnderWay saving(*this);
    // Captures local values, not the wizard's controls, so the call does not depend on the boxes
    // still existing.
    const auto add = [&](ICommands& c) {
        return c.PopConnAdd(locDomain, locUser, extServer, extUser, password, options);
    };
    const ServerResult added = save.Send(connector, [&] { return ServerCall().Run(add).result; });
    // A finished add whose wizard has vanished counts as a lost connection too. The report comes
    // before the guard is checked, because the user has to be told even when the wizard is gone.
    if (added == ServerResult::Lost || (added == ServerResult::Done && !guard))
        save.Report(ServerResult::Lost);
    if (!guard) return;
    if (added == ServerResult::Lost) return UnloadAsCancelled();
    // Any other failure leaves the wizard open on the summary with its input intact, so the user
    // can go back, correct it and send again.
    if (added != ServerResult::Done) return;
    // The connector stands from here: the wizard ends as confirmed unless the connection goes.
    // The server adds every connector switched on; one the user wants off is switched off at once,
    // before it can collect (and delete) remote mail.
    if (!chkEnabled_->isChecked()) {
        // Must equal the key the connector is listed under: local user, local domain with its kind
        // mark, server text and remote user, joined by colons and put in list-key form, in the
        // order fPop3Conn_List::RowKey uses.
        const QString key =
            modGeneral::ToListKey(locUser + u':' + locDomain + u':' + extServer + u':' + extUser);
        const ServerResult switched = save.Send(switchedOff, [&] {
            return ServerCall().Run([&](ICommands& c) { return c.PopConnEnable(key, false); }).result;
        });
        // The same rule as for the add: a vanished wizard is reported as a loss before anything
        // else happens.
        if (switched == ServerResult::Lost || (switched == ServerResult::Done && !guard))
            save.Report(ServerResult::Lost);
        if (!guard) return;
        if (switched == ServerResult::Lost) return UnloadAsCancelled();
        // The facade has told why the switch failed; the connector stands, switched on, and the
        // caller's list shows it so.
        if (switched != ServerResult::Done) return CloseAsConfirmed();
    }
    platform::ui::information(QStringLiteral("POP3 Connector added successfully."));
    // The wizard may have been unloaded while the message was open, so the guard is asked once
    // more.
    if (guard) CloseAsConfirmed();
}
