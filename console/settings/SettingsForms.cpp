#include "SettingsForms.h"

#include "IPMapPages.h"
#include "MessageFilterPages.h"
#include "ServerTabPages.h"
#include "SettingsDialogForms.h"
#include "SettingsListPages.h"
#include "SmtpFilterPages.h"
#include "fConfig_Main125.h"

#include "platform/ui/FormFactory.h"

namespace SettingsForms {

void Register() {
    using platform::ui::registerFormCreator;
    registerFormCreator(QStringLiteral("fConfig_Main125"), [] { return new fConfig_Main125; });
    SettingsDialogForms::Register();
    // The server.tab pages lay out the page bodies they share with lists first; the list pages
    // join those layouts.
    ServerTabPages::Register();
    SettingsListPages::Register();
    IPMapPages::Register();
    MessageFilterPages::Register();
    SmtpFilterPages::Register();
}

} // namespace SettingsForms
