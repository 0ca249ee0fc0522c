#include "MailboxListForms.h"

#include "fUser_List.h"

#include "platform/ui/FormFactory.h"

namespace MailboxListForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fUser_List"), [] { return new fUser_List; });
}

} // namespace MailboxListForms
