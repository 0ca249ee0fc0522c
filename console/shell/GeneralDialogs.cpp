#include "GeneralDialogs.h"

#include "fApp_About.h"
#include "fApp_DocView.h"
#include "fApp_EMailList.h"
#include "fApp_LongProcess.h"
#include "fApp_Options.h"
#include "fApp_PasswordVerify.h"
#include "fApp_Progress.h"

#include "platform/ui/FormFactory.h"

namespace GeneralDialogs {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fApp_About"), [] { return new fApp_About; });
    platform::ui::registerFormCreator(QStringLiteral("fApp_DocView"), [] { return new fApp_DocView; });
    platform::ui::registerFormCreator(QStringLiteral("fApp_EMailList"), [] { return new fApp_EMailList; });
    platform::ui::registerFormCreator(QStringLiteral("fApp_LongProcess"),
                                      [] { return new fApp_LongProcess; });
    platform::ui::registerFormCreator(QStringLiteral("fApp_Progress"), [] { return new fApp_Progress; });
    fApp_LongProcess::LinkServerOperations();
    platform::ui::registerFormCreator(QStringLiteral("fApp_Options"), [] { return new fApp_Options; });
    platform::ui::registerFormCreator(QStringLiteral("fApp_PasswordVerify"),
                                      [] { return new fApp_PasswordVerify; });
}

} // namespace GeneralDialogs
