#include "GoneEntry.h"

#include "CVCommands.h"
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

bool DomainGone(const QString& domain) {
    const CallAnswer answer = ServerCall().Run([](ICommands& c) { return c.DomainList(); });
    const auto server = ServerConnection::Current().Server();
    if (!answer.Done() || !server) return false;
    QString key = domain;
    if (server->Domains()->Exists(key)) return false;

    DropDomain(domain);
    TellDomainGone(domain);
    return true;
}

void TellDomainGone(const QString& domain) {
    platform::ui::warning(NoLongerExists(CVCommands::DomainNamed(domain)));
}

void DropDomain(const QString& domain) {
    // The mailbox view of the domain closes; the domain view comes to the front in its place.
    QWidget* domains = platform::ui::loadedForm(ViewWindow::Domains);
    if (QWidget* mailboxes = platform::ui::loadedForm(ViewWindow::Mailboxes)) {
        auto* view = dynamic_cast<IMailboxView*>(mailboxes);
        if (view && view->Domain().compare(domain, Qt::CaseInsensitive) == 0) {
            mailboxes->hide();
            platform::ui::unload(mailboxes);
            if (domains && modStartup::MainWindow.ShowView && modStartup::MainWindow.SetCurrentWindow) {
                modStartup::MainWindow.ShowView(domains);
                modStartup::MainWindow.SetCurrentWindow(ViewWindow::Domains);
            }
        }
    }
    // The domain view keys its rows in lower case.
    if (auto* view = dynamic_cast<IViewWindow*>(domains); view && view->List())
        view->List()->removeItem(domain.toLower());
}

void TellCustomDomainGone(const QString& key) {
    platform::ui::warning(NoLongerExists(CVCommands::CustomDomainNamed(key)));
}

} // namespace GoneEntry
