#include "ConsoleForms.h"

#include "GeneralDialogs.h"
#include "console/domains/DomainForms.h"
#include "console/frozen/FrozenForms.h"
#include "console/import/ImportForms.h"
#include "console/import/MemberImportTasks.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/MailboxListForms.h"
#include "console/mailproc/MailProcForms.h"
#include "console/online/OnlineForms.h"
#include "console/properties/PropertyForms.h"
#include "console/settings/SettingsForms.h"
#include "fApp_LongProcess.h"

namespace ConsoleForms {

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
    // The member import's bodies run in the long-task window under their task names.
    fApp_LongProcess::RegisterTask(QStringLiteral("Import.Tab"), MemberImportTasks::TaskImportTab);
    fApp_LongProcess::RegisterTask(QStringLiteral("Import.Text"), MemberImportTasks::TaskImportText);
    fApp_LongProcess::RegisterTask(QStringLiteral("Import.MLUser"), MemberImportTasks::TaskImportMLUser);
    fApp_LongProcess::RegisterTask(QStringLiteral("Import.ValidML"), MemberImportTasks::TaskImportValidML);
}

} // namespace ConsoleForms
