/*
 * Ties window names and a task name to the code that creates or runs them, so callers need only
 * the name.
 */
#include "PropertyForms.h"

#include "MailboxMsgDelete.h"
#include "fUser_Custom.h"
#include "fUser_InfoML.h"
#include "fUser_InfoMLAdv.h"
#include "fUser_InfoStd.h"

#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/LongTasks.h"
#include "platform/ui/FormFactory.h"

namespace PropertyForms {

// Has to run before one of these windows is opened by name or the deletion task is started. The
// creators build a new window without a parent at each call.
void Register() {
    platform::ui::registerFormCreator(ICustomMailbox::WindowName, [] { return new fUser_Custom; });
    platform::ui::registerFormCreator(IUserProperties::MailingListWindowName,
                                      [] { return new fUser_InfoML; });
    platform::ui::registerFormCreator(IMailingListAdvanced::WindowName, [] { return new fUser_InfoMLAdv; });
    platform::ui::registerFormCreator(IUserProperties::MailboxWindowName, [] { return new fUser_InfoStd; });
    LongTasks::Register(QStringLiteral("Mailbox.MsgDelete"), MailboxMsgDelete::TaskMailboxMsgDelete);
}

} // namespace PropertyForms
