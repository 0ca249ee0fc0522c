/*
 * Ties the window names of the mail processing forms to functions that create them. Code elsewhere
 * can then open a form through the factory by its name and interface, without including the form's
 * class.
 */
#include "MailProcForms.h"

#include "console/foundation/IFilterLineEditor.h"
#include "console/foundation/IFilterRuleEditor.h"
#include "console/foundation/IMailProcCommandEditor.h"
#include "console/foundation/IMailProcFilterEditor.h"
#include "console/foundation/IMailProcRelayEditor.h"
#include "console/foundation/IMailProcWizard.h"
#include "console/foundation/IMessageFilterEditor.h"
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

// Has to run before any of these forms is asked for by name. Registering builds no window: each
// function runs only when called, and then makes a new form without a parent.
void Register() {
    using platform::ui::registerFormCreator;
    // The relay, relay editor and wizard forms are each registered twice. The name ending in 124
    // creates the Newer edition and the plain name the Older one, so the name a caller picks
    // decides the edition.
    registerFormCreator(fMailProc_Relay::WindowName124,
                        [] { return new fMailProc_Relay(fMailProc_Relay::Edition::Newer); });
    registerFormCreator(fMailProc_Relay::WindowName,
                        [] { return new fMailProc_Relay(fMailProc_Relay::Edition::Older); });
    registerFormCreator(IMailProcRelayEditor::WindowName124,
                        [] { return new fMailProc_RelaysEdit(fMailProc_RelaysEdit::Edition::Newer); });
    registerFormCreator(IMailProcRelayEditor::WindowName,
                        [] { return new fMailProc_RelaysEdit(fMailProc_RelaysEdit::Edition::Older); });
    registerFormCreator(IMailProcWizard::WindowName124,
                        [] { return new fMailProc_Wizard(fMailProc_Wizard::Edition::Newer); });
    registerFormCreator(IMailProcWizard::WindowName,
                        [] { return new fMailProc_Wizard(fMailProc_Wizard::Edition::Older); });
    // One class serves both the command and the filter editor; the Twin value passed here is what
    // sets them apart.
    registerFormCreator(IMailProcCommandEditor::WindowName,
                        [] { return new fMailProc_CmdEdit(fMailProc_CmdEdit::Twin::Command); });
    registerFormCreator(IMailProcFilterEditor::WindowName,
                        [] { return new fMailProc_CmdEdit(fMailProc_CmdEdit::Twin::Filter); });
    registerFormCreator(IFilterLineEditor::WindowName, [] { return new fConfig_CFilter; });
    registerFormCreator(IMessageFilterEditor::WindowName, [] { return new fConfig_MsgFilter; });
    registerFormCreator(IMessageFilterChooser::WindowName, [] { return new fConfig_MsgFilter_Chooser; });
    registerFormCreator(IFilterRuleEditor::WindowName, [] { return new fConfig_MsgFilter_Rule; });
}

} // namespace MailProcForms
