/*
 * Hands the form factory one creator for each window name and gives OnlineServices its two maker
 * functions, so that callers reach the concrete classes through names and interfaces alone. It has
 * to run before the first of them is requested; each call makes a new object.
 */
#include "OnlineForms.h"

#include "AppUpdate.h"
#include "RecentNews.h"
#include "fBugReport_Wizard.h"
#include "fUpdate_Main.h"
#include "fUpdate_View.h"

#include "console/foundation/IBugReport.h"
#include "console/foundation/IOnlineServices.h"
#include "console/foundation/IUpdateWizard.h"
#include "console/foundation/IViewWindow.h"
#include "platform/ui/FormFactory.h"

namespace OnlineForms {

void Register() {
    platform::ui::registerFormCreator(IBugReport::WindowName, [] { return new fBugReport_Wizard; });
    platform::ui::registerFormCreator(IUpdateWizard::WindowName, [] { return new fUpdate_Main; });
    platform::ui::registerFormCreator(ViewWindow::Update, [] { return new fUpdate_View; });
    OnlineServices::NewAppUpdate = [] { return std::unique_ptr<IAppUpdate>(new AppUpdate); };
    OnlineServices::NewRecentNews = [] { return std::unique_ptr<IRecentNews>(new RecentNews); };
}

} // namespace OnlineForms
