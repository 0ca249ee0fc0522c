/*
 * Fills the form factory by calling the Register function of the general dialogs and of each
 * console area in turn.
 */
#include "ConsoleForms.h"

#include "GeneralDialogs.h"
#include "console/domains/DomainForms.h"
#include "console/frozen/FrozenForms.h"
#include "console/import/ImportForms.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/MailboxListForms.h"
#include "console/mailproc/MailProcForms.h"
#include "console/online/OnlineForms.h"
#include "console/properties/PropertyForms.h"
#include "console/settings/SettingsForms.h"

namespace ConsoleForms {

// This has to run before a window is opened by name, since the factory can create only what has
// been registered with it.
void Register() {
    GeneralDialogs::Register();
    DomainForms::Register();
    MailboxListForms::Register();
    MailboxDialogForms::Register();
    PropertyForms::Register();
    SettingsForms::Register();
    MailProcForms::Register();
    FrozenForms::Register();
    OnlineForms::Register();
    ImportForms::Register();
}

} // namespace ConsoleForms
