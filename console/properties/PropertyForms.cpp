#include "PropertyForms.h"

#include "fUser_Custom.h"

#include "platform/ui/FormFactory.h"

namespace PropertyForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fUser_Custom"), [] { return new fUser_Custom; });
}

} // namespace PropertyForms
