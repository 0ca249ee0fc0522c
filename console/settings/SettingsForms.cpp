#include "SettingsForms.h"

#include "ServerTabPages.h"
#include "SettingsDialogForms.h"
#include "fConfig_Main125.h"

#include "platform/ui/FormFactory.h"

namespace SettingsForms {

void Register() {
    using platform::ui::registerFormCreator;
    registerFormCreator(QStringLiteral("fConfig_Main125"), [] { return new fConfig_Main125; });
    SettingsDialogForms::Register();
    ServerTabPages::Register();
}

} // namespace SettingsForms
