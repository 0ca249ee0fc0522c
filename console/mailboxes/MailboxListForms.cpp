#include "MailboxListForms.h"

#include "fUser_AddMl.h"
#include "fUser_AddStd.h"
#include "fUser_List.h"

#include "platform/ui/FormFactory.h"

namespace MailboxListForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fUser_List"), [] { return new fUser_List; });
    platform::ui::registerFormCreator(QStringLiteral("fUser_AddStd"), [] { return new fUser_AddStd; });
    platform::ui::registerFormCreator(QStringLiteral("fUser_AddMl"), [] { return new fUser_AddMl; });
}

} // namespace MailboxListForms
