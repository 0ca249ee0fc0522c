#include "SettingsForms.h"

#include "AccountPages.h"
#include "IPMapPages.h"
#include "MessageFilterPages.h"
#include "RoutingPages.h"
#include "ServerTabPages.h"
#include "SettingsDialogForms.h"
#include "SettingsListPages.h"
#include "SmtpFilterPages.h"
#include "SpamPages.h"
#include "fConfig_Main125.h"

#include "platform/ui/FormFactory.h"

namespace SettingsForms {

void Register() {
    using platform::ui::registerFormCreator;
    for (ServerTabEdition edition : {ServerTabEdition::Main, ServerTabEdition::Main123,
                                     ServerTabEdition::Main124, ServerTabEdition::Main125})
        registerFormCreator(fConfig_Main125::FormNameOf(edition),
                            [edition] { return new fConfig_Main125(edition); });
    SettingsDialogForms::Register();
    // The list pages come first: the server.tab pages give five of them their commands and put
    // their own controls above those lists.
    SettingsListPages::Register();
    ServerTabPages::Register();
    IPMapPages::Register();
    AccountPages::Register();
    RoutingPages::Register();
    SpamPages::Register();
    MessageFilterPages::Register();
    SmtpFilterPages::Register();
}

} // namespace SettingsForms
