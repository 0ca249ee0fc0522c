#include "MailboxDialogForms.h"

#include "fPop3Conn_Info.h"
#include "fPop3Conn_Wizard.h"
#include "fUser_ExtAlias.h"
#include "fUser_MLUser.h"
#include "fUser_Pop3Lnk.h"
#include "fUser_Select.h"
#include "fUser_Variable.h"

#include "platform/ui/FormFactory.h"

namespace MailboxDialogForms {

void Register() {
    using platform::ui::registerFormCreator;
    // The POP3 links tab of the mailbox properties opens the link dialog by this name.
    IPop3LinkEditor::WindowName = &fUser_Pop3Lnk::FormName;
    registerFormCreator(QStringLiteral("fUser_MLUser"), [] { return new fUser_MLUser; });
    registerFormCreator(QStringLiteral("fUser_Variable"), [] { return new fUser_Variable; });
    registerFormCreator(QStringLiteral("fUser_ExtAlias"), [] { return new fUser_ExtAlias; });
    registerFormCreator(QStringLiteral("fUser_Select"), [] { return new fUser_Select; });
    registerFormCreator(QStringLiteral("fPop3Conn_Info"), [] { return new fPop3Conn_Info; });
    for (const auto edition :
         {Pop3Options::Edition::Oldest, Pop3Options::Edition::Edition124, Pop3Options::Edition::Edition125}) {
        registerFormCreator(fUser_Pop3Lnk::FormName(edition),
                            [edition] { return new fUser_Pop3Lnk(edition); });
        registerFormCreator(fPop3Conn_Wizard::FormName(edition),
                            [edition] { return new fPop3Conn_Wizard(edition); });
    }
}

} // namespace MailboxDialogForms
