#pragma once

// The mailbox list and search views and the add and search dialogs, made known to the form
// factory under their names: "fUser_List", "fUser_Search", "fUser_AddStd", "fUser_AddMl" and
// "fUser_GoSearch".
namespace MailboxListForms {

void Register();

} // namespace MailboxListForms
