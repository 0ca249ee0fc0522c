/*
 * Gives the form factory one creator for each window name, so a window can be opened by name by
 * code that does not include its class. Registering builds no window; a creator makes a new form
 * at every call, so two calls never share one.
 */
#include "MailboxListForms.h"

#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IViewWindow.h"
#include "fPop3Conn_List.h"
#include "fUser_AddMl.h"
#include "fUser_AddStd.h"
#include "fUser_GoSearch.h"
#include "fUser_List.h"
#include "fUser_Search.h"

#include "platform/ui/FormFactory.h"

namespace MailboxListForms {

void Register() {
    platform::ui::registerFormCreator(ViewWindow::Mailboxes, [] { return new fUser_List; });
    platform::ui::registerFormCreator(ViewWindow::MailboxSearch, [] { return new fUser_Search; });
    platform::ui::registerFormCreator(IMailboxAdd::WindowName, [] { return new fUser_AddStd; });
    platform::ui::registerFormCreator(IMailingListAdd::WindowName, [] { return new fUser_AddMl; });
    platform::ui::registerFormCreator(ISearchChooser::WindowName, [] { return new fUser_GoSearch; });
    platform::ui::registerFormCreator(ViewWindow::Pop3Connectors, [] { return new fPop3Conn_List; });
}

} // namespace MailboxListForms
