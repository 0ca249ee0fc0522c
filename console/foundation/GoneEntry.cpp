/*
 * Finds out whether a domain or account has vanished from the server, tells the user and removes
 * its traces from the open windows. The two checks read a list again through ServerCall and then
 * look in the server object's collections, which that read has refreshed. Dropping works on loaded
 * views alone and asks the server nothing, so it can also be called by itself after a removal.
 * Names are brought to key form first, because rows are found by key.
 */
#include "GoneEntry.h"

#include "CVCommands.h"
#include "IDomainList.h"
#include "IMailboxView.h"
#include "IViewWindow.h"
#include "ServerCall.h"
#include "ServerConnection.h"
#include "modGeneral.h"
#include "modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"

namespace GoneEntry {

namespace {

// A name in key form, whether given so or as shown ("4seasons.test" is "{4seasons.test}").
QString KeyForm(const QString& name) {
    // Going through the shown form first lets a name that is already a key come out unchanged
    // instead of being wrapped twice.
    return modGeneral::ToListKey(modGeneral::FromListKey(name));
}

// The list of a loaded view, else nullptr.
platform::comctl::ListView* ViewList(const QString& name) {
    // The cast gives nullptr both for a view that is not loaded and for a form that is no
    // IViewWindow, so callers test just the list.
    auto* view = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(name));
    return view ? view->List() : nullptr;
}

} // namespace

bool DomainGone(const QString& domain) {
    const CallAnswer answer = ServerCall().Run([](ICommands& c) { return c.DomainList(); });
    // Fetched after the call, since a lost connection during it can leave no server object to ask.
    const auto server = ServerConnection::Current().Server();
    if (!answer.Done() || !server) return false;
    QString key = domain;
    if (server->Domains()->Exists(key)) return false;

    DropDomain(domain);
    TellDomainGone(domain);
    return true;
}

bool AccountGone(const QString& domain, const QString& account, bool mailingList) {
    // An account still held returns at once, without a server call.
    if (AccountHeld(domain, account)) return false;
    // A domain the console no longer holds has been told gone: the facade's walk says so again.
    const auto server = ServerConnection::Current().Server();
    QString domainKey = domain;
    if (!server || !server->Domains()->Exists(domainKey)) return false;
    // A failed read proves nothing about the account, so it must not lead to a removal.
    if (!ServerCall().Run([&](ICommands& c) { return c.UserList(domain); }).Done()) return false;
    if (AccountHeld(domain, account)) return false;
    platform::ui::warning(NoLongerExists(
        (mailingList ? QStringLiteral("The mailing list ") : QStringLiteral("The mailbox ")) +
        modGeneral::FromListKey(account) + QLatin1Char('@') + modGeneral::FromListKey(domain)));
    DropAccount(domain, account);
    return true;
}

void TellDomainGone(const QString& domain) {
    platform::ui::warning(NoLongerExists(CVCommands::DomainNamed(domain)));
}

void DropDomain(const QString& name) {
    const QString domain = KeyForm(name);
    // The mailbox view of the domain closes; the domain view comes to the front in its place.
    QWidget* domains = platform::ui::loadedForm(ViewWindow::Domains);
    if (QWidget* mailboxes = platform::ui::loadedForm(ViewWindow::Mailboxes)) {
        auto* view = dynamic_cast<IMailboxView*>(mailboxes);
        // A mailbox view showing another domain stays open.
        if (view && view->Domain().compare(domain, Qt::CaseInsensitive) == 0) {
            mailboxes->hide();
            platform::ui::unload(mailboxes);
            // The domain view is brought forward only if it is loaded and the main window has
            // supplied both functions.
            if (domains && modStartup::MainWindow.ShowView && modStartup::MainWindow.SetCurrentWindow) {
                modStartup::MainWindow.ShowView(domains);
                modStartup::MainWindow.SetCurrentWindow(ViewWindow::Domains);
            }
        }
    }
    // The domain view keys its rows in lower case.
    if (platform::comctl::ListView* list = ViewList(ViewWindow::Domains)) list->removeItem(domain.toLower());
    // The search's hits are keyed mailbox@domain.
    if (platform::comctl::ListView* hits = ViewList(ViewWindow::MailboxSearch)) {
        const QString tail = QLatin1Char('@') + domain;
        // Runs from the last row to the first, because a removal moves the later rows up and a
        // forward loop would skip the one after it.
        for (int row = hits->count() - 1; row >= 0; --row)
            if (hits->item(row)->key().endsWith(tail, Qt::CaseInsensitive)) hits->removeItem(hits->item(row));
    }
}

void DropAccount(const QString& domainName, const QString& accountName) {
    const QString domain = KeyForm(domainName);
    const QString account = KeyForm(accountName);
    // Row keys ignore letter case.
    const auto* mailboxes = dynamic_cast<IMailboxView*>(platform::ui::loadedForm(ViewWindow::Mailboxes));
    platform::comctl::ListView* rows = ViewList(ViewWindow::Mailboxes);
    // The same account name can exist in several domains, so the row goes only when the view shows
    // this domain.
    if (mailboxes && rows && mailboxes->Domain().compare(domain, Qt::CaseInsensitive) == 0)
        rows->removeItem(account);
    if (platform::comctl::ListView* hits = ViewList(ViewWindow::MailboxSearch))
        hits->removeItem(account + QLatin1Char('@') + domain);
    // Told whether or not the mailbox view is open, as the domain view keeps its own mailbox
    // count.
    if (auto* domains = dynamic_cast<IDomainList*>(platform::ui::loadedForm(ViewWindow::Domains)))
        domains->AccountRemoved(domain, account);
}

bool AccountHeld(const QString& domain, const QString& account) {
    const auto server = ServerConnection::Current().Server();
    if (!server) return false;
    QString domainKey = domain;
    // Existence is checked before Item is asked for the domain, so a domain no longer held answers
    // false.
    if (!server->Domains()->Exists(domainKey)) return false;
    QString key = account;
    return server->Domains()->Item(domainKey)->Users()->Exists(key);
}

// Only shows the message; unlike DomainGone it removes no row, which is left to the caller.
void TellCustomDomainGone(const QString& key) {
    platform::ui::warning(NoLongerExists(CVCommands::CustomDomainNamed(key)));
}

} // namespace GoneEntry
