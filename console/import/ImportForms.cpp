#include "ImportForms.h"

#include "MemberImportTasks.h"
#include "fImport_MLUsers.h"
#include "fImport_Mailbox.h"

#include "console/foundation/LongTasks.h"
#include "platform/ui/FormFactory.h"

namespace ImportForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fImport_MLUsers"), [] { return new fImport_MLUsers; });
    platform::ui::registerFormCreator(QStringLiteral("fImport_Mailbox"), [] { return new fImport_Mailbox; });
    // The member import's bodies run in the long-task window under their task names.
    LongTasks::Register(QStringLiteral("Import.Tab"), MemberImportTasks::TaskImportTab);
    LongTasks::Register(QStringLiteral("Import.Text"), MemberImportTasks::TaskImportText);
    LongTasks::Register(QStringLiteral("Import.MLUser"), MemberImportTasks::TaskImportMLUser);
    LongTasks::Register(QStringLiteral("Import.ValidML"), MemberImportTasks::TaskImportValidML);
}

} // namespace ImportForms
