#include "ImportForms.h"

#include "fImport_MLUsers.h"

#include "platform/ui/FormFactory.h"

namespace ImportForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fImport_MLUsers"), [] { return new fImport_MLUsers; });
}

} // namespace ImportForms
