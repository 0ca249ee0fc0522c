/*
 * Fills the form factory with creators, each a small function that makes a new dialog when its
 * window name is asked for. Register has to run before the first of these names is opened.
 */
#include "MailboxDialogForms.h"

#include "console/foundation/IExternalAliasEditor.h"
#include "console/foundation/IMailboxPicker.h"
#include "console/foundation/IMailboxVariableEditor.h"
#include "console/foundation/IMailingListMemberEditor.h"
#include "fPop3Conn_Info.h"
#include "fPop3Conn_Wizard.h"
#include "fUser_ExtAlias.h"
#include "fUser_MLUser.h"
#include "fUser_Pop3Lnk.h"
#include "fUser_Select.h"
#include "fUser_Variable.h"

#include "platform/ui/FormFactory.h"

namespace MailboxDialogForms {

// Registers five dialogs under fixed names and two for each of the three editions, eleven names in
// all.
void Register() {
    using platform::ui::registerFormCreator;
    // The POP3 links tab of the mailbox properties opens the link dialog by this name.
    IPop3LinkEditor::WindowName = &fUser_Pop3Lnk::FormName;
    registerFormCreator(IMailingListMemberEditor::WindowName, [] { return new fUser_MLUser; });
    registerFormCreator(IMailboxVariableEditor::WindowName, [] { return new fUser_Variable; });
    registerFormCreator(IExternalAliasEditor::WindowName, [] { return new fUser_ExtAlias; });
    registerFormCreator(IMailboxPicker::WindowName, [] { return new fUser_Select; });
    registerFormCreator(fPop3Conn_Info::WindowName, [] { return new fPop3Conn_Info; });
    // Both dialogs get a name of their own per edition. The creators capture the edition by value,
    // because they run long after this loop variable has gone.
    for (const auto edition :
         {Pop3Options::Edition::Oldest, Pop3Options::Edition::Edition124, Pop3Options::Edition::Edition125}) {
        registerFormCreator(fUser_Pop3Lnk::FormName(edition),
                            [edition] { return new fUser_Pop3Lnk(edition); });
        registerFormCreator(fPop3Conn_Wizard::FormName(edition),
                            [edition] { return new fPop3Conn_Wizard(edition); });
    }
}

} // namespace MailboxDialogForms
