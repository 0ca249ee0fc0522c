#include "GeneralDialogs.h"

#include "fApp_About.h"
#include "fApp_DocView.h"
#include "fApp_EMailList.h"
#include "fApp_Options.h"

#include "platform/ui/FormFactory.h"

namespace GeneralDialogs {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fApp_About"), [] { return new fApp_About; });
    platform::ui::registerFormCreator(QStringLiteral("fApp_DocView"), [] { return new fApp_DocView; });
    platform::ui::registerFormCreator(QStringLiteral("fApp_EMailList"), [] { return new fApp_EMailList; });
    platform::ui::registerFormCreator(QStringLiteral("fApp_Options"), [] { return new fApp_Options; });
}

} // namespace GeneralDialogs
