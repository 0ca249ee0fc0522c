// cvbugreport: the bug report tool.
#include "tools/bugreport/modStartup.h"

#include "tools/common/ToolStartup.h"

// Main goes in as a callback, so the wizard is built only after Run has created the QApplication.
int main(int argc, char** argv) {
    return ToolStartup::Run(argc, argv, CVBugReport::modStartup::ProductName,
                            CVBugReport::modStartup::Description, CVBugReport::modStartup::Main);
}
