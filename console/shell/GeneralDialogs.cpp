/*
 * Ties the general windows' names to functions that create them. Each creator builds its window
 * when it is called, so registering creates no widget and the factory hands out a new window for
 * each request. A window that other areas use through an interface is registered under that
 * interface's WindowName, the others under ShellWindow names, so opener and creator share one
 * constant.
 */
#include "GeneralDialogs.h"

#include "console/foundation/IEMailList.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IPasswordEntry.h"
#include "console/foundation/IProgressWindow.h"
#include "console/foundation/ITextViewer.h"
#include "console/foundation/modGeneral.h"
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
    platform::ui::registerFormCreator(ShellWindow::About, [] { return new fApp_About; });
    platform::ui::registerFormCreator(ITextViewer::WindowName, [] { return new fApp_DocView; });
    platform::ui::registerFormCreator(IEMailList::WindowName, [] { return new fApp_EMailList; });
    platform::ui::registerFormCreator(ILongTask::WindowName, [] { return new fApp_LongProcess; });
    platform::ui::registerFormCreator(IProgressWindow::WindowName, [] { return new fApp_Progress; });
    platform::ui::registerFormCreator(ShellWindow::Options, [] { return new fApp_Options; });
    platform::ui::registerFormCreator(IPasswordEntry::WindowName, [] { return new fApp_PasswordVerify; });
}

} // namespace GeneralDialogs
