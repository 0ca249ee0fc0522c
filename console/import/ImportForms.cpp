#include "ImportForms.h"

#include "fImport_MLUsers.h"
#include "fImport_Mailbox.h"

#include "platform/ui/FormFactory.h"

namespace ImportForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fImport_MLUsers"), [] { return new fImport_MLUsers; });
    platform::ui::registerFormCreator(QStringLiteral("fImport_Mailbox"), [] { return new fImport_Mailbox; });
}

} // namespace ImportForms
