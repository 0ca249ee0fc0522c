#include "PropertyForms.h"

#include "fUser_InfoStd.h"

#include "platform/ui/FormFactory.h"

namespace PropertyForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fUser_InfoStd"), [] { return new fUser_InfoStd; });
}

} // namespace PropertyForms
