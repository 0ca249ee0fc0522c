#include "OnlineForms.h"

#include "fBugReport_Wizard.h"

#include "platform/ui/FormFactory.h"

namespace OnlineForms {

void Register() {
    platform::ui::registerFormCreator(QStringLiteral("fBugReport_Wizard"),
                                      [] { return new fBugReport_Wizard; });
}

} // namespace OnlineForms
