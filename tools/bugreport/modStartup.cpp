/*
 * Sets the product name before constructing the wizard, whose destruction, not merely its hiding,
 * triggers the exit.
 */
#include "tools/bugreport/modStartup.h"

#include "console/online/fBugReport_Wizard.h"
#include "tools/common/ToolStartup.h"

namespace CVBugReport::modStartup {

void Main() {
    ToolStartup::Begin(QString::fromLatin1(ProductName));
    ToolStartup::ShowOnlyWindow(new fBugReport_Wizard(fBugReport_Wizard::Edition::Tool));
}

} // namespace CVBugReport::modStartup
