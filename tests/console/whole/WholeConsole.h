#pragma once

// The main window with the windows of every area registered as the program registers them, on
// the fake server of MainConsole.
#include "MainConsole.h"

#include "console/domains/DomainForms.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/MailboxListForms.h"
#include "console/mailproc/MailProcForms.h"
#include "console/properties/PropertyForms.h"
#include "console/shell/GeneralDialogs.h"

class WholeConsole : public MainConsole {
protected:
    // Registered for the whole program: the same windows serve every test.
    void RegisterViews() override {
        GeneralDialogs::Register();
        DomainForms::Register();
        MailboxListForms::Register();
        MailboxDialogForms::Register();
        PropertyForms::Register();
        MailProcForms::Register();
    }
    void UnregisterViews() override {}
};
