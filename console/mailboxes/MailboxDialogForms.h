#pragma once

// The mailbox dialogs made known to the form factory under their window names, so windows that
// do not link against them can open them: fUser_MLUser, fUser_Variable, fUser_ExtAlias,
// fUser_Select, the POP3 connector review fPop3Conn_Info, the POP3 link dialog in its three
// editions (fUser_Pop3Lnk, fUser_Pop3Lnk124, fUser_Pop3Lnk125) and the POP3 connector wizard in
// its three (fPop3Conn_Wizard, fPop3Conn_Wizard124, fPop3Conn_Wizard125).
namespace MailboxDialogForms {

void Register();

} // namespace MailboxDialogForms
