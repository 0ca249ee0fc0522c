/*
 * Fills two registries by name, form creators for the windows and functions for the long tasks, so
 * it has to run before a window or task is asked for by name.
 */
#include "ImportForms.h"

#include "MemberImportTasks.h"
#include "fImport_MLUsers.h"
#include "fImport_Mailbox.h"

#include "console/foundation/IMemberImport.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/LongTasks.h"
#include "platform/ui/FormFactory.h"

namespace ImportForms {

void Register() {
    // Only a creator is stored: no form is built here, and each call of it makes a new one.
    platform::ui::registerFormCreator(IMemberImport::WindowName, [] { return new fImport_MLUsers; });
    platform::ui::registerFormCreator(IMailboxImport::WindowName, [] { return new fImport_Mailbox; });
    // The member import's bodies run in the long-task window under their task names.
    LongTasks::Register(QStringLiteral("Import.Tab"), MemberImportTasks::TaskImportTab);
    LongTasks::Register(QStringLiteral("Import.Text"), MemberImportTasks::TaskImportText);
    LongTasks::Register(QStringLiteral("Import.MLUser"), MemberImportTasks::TaskImportMLUser);
    LongTasks::Register(QStringLiteral("Import.ValidML"), MemberImportTasks::TaskImportValidML);
}

} // namespace ImportForms
