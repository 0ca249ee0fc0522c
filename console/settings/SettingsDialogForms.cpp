/*
 * Gives the form factory a creator for each settings dialog, stored under the dialog's form name.
 * Dialogs with a single form go through Add, which takes the name from the class; those with two
 * variants are entered once per variant, with the variant held in the creator. Register builds no
 * dialog itself: that happens when a creator is called.
 */
#include "SettingsDialogForms.h"

#include "fConfig_Chooser.h"
#include "fConfig_CtrlAccounts.h"
#include "fConfig_DomainFwd.h"
#include "fConfig_DomainGW.h"
#include "fConfig_HNWhiteList.h"
#include "fConfig_HdrTag.h"
#include "fConfig_IPMap.h"
#include "fConfig_InputBox.h"
#include "fConfig_InputBox_CIDR.h"
#include "fConfig_RBL.h"
#include "fConfig_SMTPAuth.h"
#include "fConfig_SMTPExtAuth.h"
#include "fConfig_SMTPRelay.h"
#include "fConfig_ServerEdit.h"
#include "fConfig_ServerEditTLS.h"
#include "fConfig_SmartDNSHost.h"
#include "fConfig_Spammers.h"
#include "fConfig_UserDef.h"
#include "fConfig_WhiteList.h"

#include "platform/ui/FormFactory.h"

namespace SettingsDialogForms {

namespace {

// T needs a WindowName and a constructor without arguments. Each call of the creator makes a new
// dialog and keeps no pointer to it, so the caller's side has to see to its lifetime.
template <class T> void Add() {
    platform::ui::registerFormCreator(T::WindowName, [] { return new T; });
}

} // namespace

void Register() {
    Add<fConfig_InputBox>();
    Add<fConfig_InputBox_CIDR>();
    Add<fConfig_IPMap>();
    Add<fConfig_SMTPRelay>();
    Add<fConfig_Spammers>();
    Add<fConfig_RBL>();
    Add<fConfig_HNWhiteList>();
    Add<fConfig_UserDef>();
    Add<fConfig_HdrTag>();
    Add<fConfig_SmartDNSHost>();
    Add<fConfig_CtrlAccounts>();
    Add<fConfig_Chooser>();
    Add<fConfig_DomainGW>();
    // The same flag picks the name and goes to the constructor, which keeps the two in step. It is
    // captured by value because the creator runs after the loop variable is gone.
    for (const bool newer : {false, true}) {
        platform::ui::registerFormCreator(fConfig_WhiteList::FormName(newer),
                                          [newer] { return new fConfig_WhiteList(newer); });
        platform::ui::registerFormCreator(fConfig_SMTPAuth::FormName(newer),
                                          [newer] { return new fConfig_SMTPAuth(newer); });
    }
    // The mail exchanger dialogs, and as "SMTP Gateway" the default gateway list's.
    for (const bool gateway : {false, true}) {
        platform::ui::registerFormCreator(fConfig_ServerEditTLS::FormName(gateway),
                                          [gateway] { return new fConfig_ServerEditTLS(gateway); });
        platform::ui::registerFormCreator(fConfig_ServerEdit::FormName(gateway),
                                          [gateway] { return new fConfig_ServerEdit(gateway); });
    }
    for (const auto edition : {fConfig_DomainFwd::Edition::Older, fConfig_DomainFwd::Edition::Newer})
        platform::ui::registerFormCreator(fConfig_DomainFwd::FormName(edition),
                                          [edition] { return new fConfig_DomainFwd(edition); });
    // Separate from the loop above because each class has an Edition type of its own.
    for (const auto edition : {fConfig_SMTPExtAuth::Edition::Older, fConfig_SMTPExtAuth::Edition::Newer})
        platform::ui::registerFormCreator(fConfig_SMTPExtAuth::FormName(edition),
                                          [edition] { return new fConfig_SMTPExtAuth(edition); });
}

} // namespace SettingsDialogForms
