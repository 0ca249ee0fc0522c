#include "MailProcForms.h"

#include "fConfig_CFilter.h"
#include "fConfig_MsgFilter.h"
#include "fConfig_MsgFilter_Chooser.h"
#include "fConfig_MsgFilter_Rule.h"
#include "fMailProc_CmdEdit.h"
#include "fMailProc_Relay.h"
#include "fMailProc_RelaysEdit.h"
#include "fMailProc_Wizard.h"

#include "platform/ui/FormFactory.h"

namespace MailProcForms {

void Register() {
    using platform::ui::registerFormCreator;
    registerFormCreator(QStringLiteral("fMailProc_Relay124"),
                        [] { return new fMailProc_Relay(fMailProc_Relay::Edition::Newer); });
    registerFormCreator(QStringLiteral("fMailProc_Relay"),
                        [] { return new fMailProc_Relay(fMailProc_Relay::Edition::Older); });
    registerFormCreator(QStringLiteral("fMailProc_RelaysEdit124"),
                        [] { return new fMailProc_RelaysEdit(fMailProc_RelaysEdit::Edition::Newer); });
    registerFormCreator(QStringLiteral("fMailProc_RelaysEdit"),
                        [] { return new fMailProc_RelaysEdit(fMailProc_RelaysEdit::Edition::Older); });
    registerFormCreator(QStringLiteral("fMailProc_Wizard124"),
                        [] { return new fMailProc_Wizard(fMailProc_Wizard::Edition::Newer); });
    registerFormCreator(QStringLiteral("fMailProc_Wizard"),
                        [] { return new fMailProc_Wizard(fMailProc_Wizard::Edition::Older); });
    registerFormCreator(QStringLiteral("fMailProc_CmdEdit"),
                        [] { return new fMailProc_CmdEdit(fMailProc_CmdEdit::Twin::Command); });
    registerFormCreator(QStringLiteral("fMailProc_FilterEdit"),
                        [] { return new fMailProc_CmdEdit(fMailProc_CmdEdit::Twin::Filter); });
    registerFormCreator(QStringLiteral("fConfig_CFilter"), [] { return new fConfig_CFilter; });
    registerFormCreator(QStringLiteral("fConfig_MsgFilter"), [] { return new fConfig_MsgFilter; });
    registerFormCreator(QStringLiteral("fConfig_MsgFilter_Chooser"),
                        [] { return new fConfig_MsgFilter_Chooser; });
    registerFormCreator(QStringLiteral("fConfig_MsgFilter_Rule"), [] { return new fConfig_MsgFilter_Rule; });
}

} // namespace MailProcForms
