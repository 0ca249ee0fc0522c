#pragma once

// The mailbox list and search views, the POP3 connector view and the add and search dialogs,
// made known to the form factory under their names: "fUser_List", "fUser_Search",
// "fPop3Conn_List", "fUser_AddStd", "fUser_AddMl" and "fUser_GoSearch".
namespace MailboxListForms {

void Register();

} // namespace MailboxListForms
