#include "MailboxListForms.h"

#include "fPop3Conn_List.h"
#include "fUser_AddMl.h"
#include "fUser_AddStd.h"
#include "fUser_GoSearch.h"
#include "fUser_List.h"
#include "fUser_Search.h"

#include "platform/ui/FormFactory.h"

namespace MailboxListForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fUser_List"), [] { return new fUser_List; });
    platform::ui::registerFormCreator(QStringLiteral("fUser_Search"), [] { return new fUser_Search; });
    platform::ui::registerFormCreator(QStringLiteral("fUser_AddStd"), [] { return new fUser_AddStd; });
    platform::ui::registerFormCreator(QStringLiteral("fUser_AddMl"), [] { return new fUser_AddMl; });
    platform::ui::registerFormCreator(QStringLiteral("fUser_GoSearch"), [] { return new fUser_GoSearch; });
    platform::ui::registerFormCreator(QStringLiteral("fPop3Conn_List"), [] { return new fPop3Conn_List; });
}

} // namespace MailboxListForms
