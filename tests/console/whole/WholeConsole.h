#pragma once

// The main window with the windows of every area registered as the program registers them, on
// the fake server of MainConsole.
#include "MainConsole.h"

#include "console/domains/DomainForms.h"
#include "console/foundation/IViewWindow.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/MailboxListForms.h"
#include "console/mailproc/MailProcForms.h"
#include "console/properties/PropertyForms.h"
#include "console/shell/GeneralDialogs.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/FormFactory.h"

#include <gtest/gtest.h>

class WholeConsole : public MainConsole {
protected:
    // The windows of the areas most tests drive; a test adds what else it opens.
    void RegisterViews() override {
        GeneralDialogs::Register();
        DomainForms::Register();
        MailboxListForms::Register();
        MailboxDialogForms::Register();
        PropertyForms::Register();
        MailProcForms::Register();
    }
    // Every window registered goes again, so no test finds what another one registered.
    void UnregisterViews() override {
        for (const QString& name : platform::ui::registeredFormNames())
            platform::ui::registerFormCreator(name, {});
    }

    // Explores a domain from the domain list in front, as its Explore command does: the mailbox
    // list opens for it and fills itself from the server.
    static void ExploreDomain(const QString& domain) {
        auto* domains = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(ViewWindow::Domains));
        ASSERT_NE(domains, nullptr);
        ASSERT_NE(domains->List()->item(domain), nullptr);
        domains->List()->item(domain)->setSelected(true);
        domains->ViewSelected();
    }
};
