/*
 * Searches the server for mailboxes and mailing lists matching a typed address pattern, lists the
 * hits and opens the selected one. The button and Enter both lead to cmdSearch_Click, which checks
 * the text and keeps it in SearchText_; Search sends that kept pattern, so RefreshList repeats the
 * last accepted search whatever the box says now. Each row carries its address as key and the
 * hit's type as tag, and ShowAccount and ViewSelected rely on these. Server calls can end with
 * this window gone, so the methods test for that before touching members again.
 */
#include "fUser_Search.h"

#include "MailboxRows.h"
#include "SearchTexts.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/ServerCall.h"

#include "console/foundation/IMailboxView.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The list is placed from these two: 64 + 92 + 4 puts its top at 160, so a taller frame moves the
// list down with it.
constexpr int FrameTop = 64;
constexpr int FrameHeight = 92;

// The second argument picks what the keyword is tested as; Search passes 0 for a domain, 1 for a
// mailbox name and 2 for a password. Without an AccessSecurity object nothing is banned.
bool Banned(const QString& keyword, qint32 check) {
    return modStartup::AccessSecurity && modStartup::AccessSecurity->IsBanned(keyword, check);
}

} // namespace

fUser_Search::fUser_Search(QWidget* parent)
    : MailboxView(ViewWindow::MailboxSearch, QStringLiteral("mnuActSearch_"),
                  QStringLiteral("mnuActSearch_Search"), parent) {
    setWindowTitle(QStringLiteral("Mailbox Search"));
    lblCaption()->setText(QStringLiteral("Mailbox Search"));
    lblDescription()->setText(QStringLiteral("Search for a mailbox or mailing list located on the server."));

    fraSearch_ = new QFrame(this);
    fraSearch_->setObjectName(QStringLiteral("fraSearch"));
    fraSearch_->setGeometry(8, FrameTop, 584, FrameHeight);
    lblSearch_ = new QLabel(QStringLiteral("Mailbox Search:"), fraSearch_);
    lblSearch_->setObjectName(QStringLiteral("lblSearch"));
    lblSearch_->setGeometry(8, 8, 110, 22);
    txtSearch_ = new QLineEdit(QStringLiteral("*@*"), fraSearch_);
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    txtSearch_->setGeometry(120, 8, 260, 22);
    lblSearch_->setBuddy(txtSearch_);
    pbXPFix1_ = new QWidget(fraSearch_);
    pbXPFix1_->setObjectName(QStringLiteral("pbXPFix1"));
    pbXPFix1_->setGeometry(388, 4, 190, 30);
    cmdReset_ = new QPushButton(QStringLiteral("&Reset"), pbXPFix1_);
    cmdReset_->setObjectName(QStringLiteral("cmdReset"));
    cmdReset_->setGeometry(0, 2, 80, 26);
    cmdSearch_ = new QPushButton(QStringLiteral("&Start Search"), pbXPFix1_);
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch_->setGeometry(86, 2, 100, 26);
    lblInstructions_ = new QLabel(QString::fromLatin1(SearchInstructions), fraSearch_);
    lblInstructions_->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions_->setWordWrap(true);
    lblInstructions_->setGeometry(8, 40, 568, 44);
    lvUsers()->move(0, FrameTop + FrameHeight + 4);

    connect(cmdReset_, &QPushButton::clicked, this, [this] { ResetList(); });
    connect(cmdSearch_, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // Enter in the box starts the search, as a default button would; Enter in the list still
    // opens the selected hit.
    connect(txtSearch_, &QLineEdit::returnPressed, cmdSearch_, &QPushButton::click);

    updateMenuOnKey_ = false;
    const int style = modStartup::Preferences ? modStartup::Preferences->WindowSearchStyle() : 1;
    // The order given here fixes the column numbers used elsewhere: 0 mailbox, 1 domain, 2
    // password, 3 type. Search fills them, ShowAccount rewrites 2, and ViewSelected reads 0 and 1
    // back.
    SetUp({{"Mailbox", 1890.14}, {"Domain", 3780.28}, {"Password", 1440}, {"Type", 1500.09}}, style,
          {fraSearch_, lvUsers()});
    // The wide domain column gives way in a narrow window, so the type column stays in view.
    lvUsers()->setYieldingColumn(1);
}

void fUser_Search::LayOutMore() {
    const int themed = modStartup::ThemesActive ? 4 : 0;
    // The frame keeps the same margin on both sides, less 4 with themes on: at x = 8 in a window
    // 600 wide it becomes 580, or 584 without themes. qMax stops a very narrow window from giving
    // a negative width.
    fraSearch_->resize(qMax(0, width() - 2 * fraSearch_->x() - themed), fraSearch_->height());
    lblInstructions_->resize(qMax(0, fraSearch_->width() - 2 * lblInstructions_->x()),
                             lblInstructions_->height());
}

// With the description bar hidden and themes active neither branch runs, and the frame keeps the
// shape it had.
void fUser_Search::DescriptionBarChanged(bool visible) {
    if (visible)
        fraSearch_->setFrameShape(QFrame::Box);
    else if (!modStartup::ThemesActive)
        fraSearch_->setFrameShape(QFrame::NoFrame);
}

void fUser_Search::cmdSearch_Click() {
    if (ServerConnection::Current().IsBusy()) return;
    const QString text = txtSearch_->text();
    if (!modGeneral::IsValidEmailAddress(text, true)) {
        platform::ui::warning(QString::fromLatin1(InvalidSearch));
        return;
    }
    // Stored only after the check, so a refused text leaves the previous pattern in place for
    // RefreshList.
    SearchText_ = text;
    const platform::ui::FormGuard guard(this);
    // Only a search that ran to its end has a count to tell.
    if (Search() != ServerResult::Done || !guard) return;
    if (modStartup::Preferences && !modStartup::Preferences->DisplaySearchCount()) return;
    // This counts the rows shown, so hits that Search left out are not in the total.
    platform::ui::information(QStringLiteral("A total of %1 users were found.").arg(lvUsers()->count()));
}

void fUser_Search::RefreshList() {
    Search();
}

// Done means the list was rebuilt from a complete answer, Failed that the window is still usable
// without new hits, and Lost that the caller must not use the window any more.
ServerResult fUser_Search::Search() {
    platform::comctl::ListView* list = lvUsers();
    const qint32 mode =
        modStartup::AccessSecurity ? modStartup::AccessSecurity->CurrentMode() : Security::NotConfigured;
    if (SearchText_.isEmpty()) return ServerResult::Failed;
    // The text is split at its first @: "*@*" gives "*" for both parts. Without an @, left(-1)
    // returns the whole text as the mailbox pattern and the domain pattern is empty.
    const qsizetype at = SearchText_.indexOf(QLatin1Char('@'));
    const QString mailboxPattern = SearchText_.left(at);
    const QString domainPattern = at < 0 ? QString() : SearchText_.mid(at + 1);
    // Hits found under another security mode may show what this one hides.
    const auto stale = [&] {
        if (mode != securityContext_) list->clear();
    };
    if (ServerConnection::Current().IsBusy() || !ServerConnection::Current().IsConnected()) {
        stale();
        return ServerResult::Failed;
    }

    cvcomm121::SearchResults results;
    // The domain pattern goes first, the reverse of the order in which the user types them.
    const CallAnswer answer = ServerCall(this).Run(
        [&](ICommands& c) { return c.UserSearch(domainPattern, mailboxPattern, results); });
    if (answer.Lost()) {
        if (!answer.windowGone) {
            hide();
            platform::ui::unload(this);
        }
        return ServerResult::Lost;
    }
    // The window can go during the call even when the connection held; reporting Lost keeps
    // callers away from its members.
    if (answer.windowGone) return ServerResult::Lost;
    if (!answer.Done()) {
        stale();
        list->update();
        return ServerResult::Failed;
    }

    list->clear();
    list->setRedraw(false);
    // Counting starts at 1, so entry 0 is never shown and a result holding only that entry gives
    // an empty list.
    for (qsizetype i = 1; i < results.size(); ++i) {
        const cvcomm121::SearchResult& hit = results.at(i);
        // A banned password hides the whole row, not just its password column.
        const bool hidden = Banned(hit.Password, 2);
        if (hidden || Banned(hit.Mailbox, 1)) continue;
        if (Banned(hit.Domain, 0)) continue;
        const bool mailbox = hit.Type == QLatin1String("U");
        if (!mailbox && hit.Type != QLatin1String("M")) continue;
        const int icon =
            modGeneral::IconIndex(mailbox ? QStringLiteral("MAILBOX") : QStringLiteral("MAILINGLIST"));
        // The key is built from the names as the server gave them, while the columns show their
        // display form; ShowAccount finds the row by this same name@domain key.
        platform::comctl::ListItem* row = list->addItem(hit.Mailbox + QLatin1Char('@') + hit.Domain,
                                                        MailboxRows::DisplayName(hit.Mailbox), icon, icon);
        row->setText(1, MailboxRows::DisplayName(hit.Domain));
        row->setText(2, MailboxRows::PasswordText(hit.Password));
        row->setText(3, mailbox ? QStringLiteral("Standard Mailbox") : QStringLiteral("Mailing List"));
        row->setTag(hit.Type);
    }
    // The hits come in the server's order; they are shown in the order the header shows.
    list->sort();
    // Done after the sort, so the row selected is the first one the user sees.
    SelectFirstRow();
    // Noted only when the list has been refilled: a later failed search compares against the mode
    // these rows were filtered under.
    securityContext_ = mode;
    list->setRedraw(true);
    list->update();
    return ServerResult::Done;
}

// Works on the window alone, without a server call, so it needs no check for a busy connection.
void fUser_Search::ResetList() {
    txtSearch_->setText(QStringLiteral("*@*"));
    lvUsers()->clear();
    txtSearch_->setCursorPosition(0);
    txtSearch_->setFocus();
}

// Changes the box only; the pattern in use changes once a search is started from it.
void fUser_Search::setSearchBoxText(const QString& text) {
    txtSearch_->setText(text);
}

void fUser_Search::FocusSearchBox() {
    txtSearch_->selectAll();
    txtSearch_->setFocus();
}

void fUser_Search::ShowAccount(const QString& domain, const QString& name) {
    platform::comctl::ListItem* row = lvUsers()->item(name + QLatin1Char('@') + domain);
    // The lookups below go through domain and user without checks of their own, so an account not
    // held must end here.
    if (!row || !GoneEntry::AccountHeld(domain, name)) return;
    QString domainKey = domain;
    QString key = name;
    const auto user = ServerConnection::Current().Server()->Domains()->Item(domainKey)->Users()->Item(key);
    row->setText(2, MailboxRows::PasswordText(user->Password()));
}

void fUser_Search::ViewSelected() {
    platform::comctl::ListItem* row = lvUsers()->selectedItem();
    if (!row || !ServerConnection::Current().Server()) return;
    const QString name = modGeneral::ToListKey(row->text(0));
    QString domain = row->text(1);
    const bool mailingList = row->tag() != QLatin1String("U");
    if (domain.isEmpty()) return;
    if (!ServerConnection::Current().IsConnected()) return;
    const platform::ui::FormGuard guard(this);

    // A domain not among the loaded ones may just not have been read yet: the domain list is
    // fetched once, and only a second miss is told to the user as gone.
    if (!ServerConnection::Current().Server()->Domains()->Exists(domain)) {
        if (!ServerCall(this).Run([](ICommands& c) { return c.DomainList(); }).Proceed()) return;
        if (!ServerConnection::Current().Server()->Domains()->Exists(domain)) {
            GoneEntry::TellDomainGone(domain);
            return;
        }
    }
    // Gone from its domain since the search: the user is told, the account leaves every list and
    // what the server holds now is shown instead.
    if (GoneEntry::AccountGone(domain, name, mailingList)) {
        if (guard) RefreshList();
        return;
    }
    // Tested again because the check above can outlast this window, and the properties need an
    // account that is loaded.
    if (!guard || !GoneEntry::AccountHeld(domain, name)) return;

    // Deleted there, or removed on the server meanwhile (the window has said so): the account has
    // left every list, this one too, and with its domain the domain's row and mailbox view.
    const UserViewed viewed = ViewUserIn(mailingList, name, domain);
    // The row in the domain's mailbox view shows what the window read too.
    if (auto* mailboxes = dynamic_cast<IMailboxView*>(platform::ui::loadedForm(ViewWindow::Mailboxes));
        mailboxes && mailboxes->Domain().compare(modGeneral::ToListKey(domain), Qt::CaseInsensitive) == 0)
        mailboxes->ShowAccount(name);
    // Comes last because it runs a new search and rebuilds the rows; the guard skips it if this
    // window closed while the properties were open.
    if (viewed.changed && guard) RefreshList();
}

void fUser_Search::UpdateActionMenu() {
    const bool selected = lvUsers()->selectedItem() != nullptr;
    setMenuItem(QStringLiteral("Sep2"), selected);
    setMenuItem(QStringLiteral("Properties"), selected);
}
