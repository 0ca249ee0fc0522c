// cvcryptui: the password encoding tool.
#include "tools/cryptui/modStartup.h"

#include "tools/common/ToolStartup.h"

// Run calls Main only once the QApplication exists, which Qt requires before fMain's widgets are
// constructed.
int main(int argc, char** argv) {
    return ToolStartup::Run(argc, argv, CVCryptUI::modStartup::ProductName,
                            CVCryptUI::modStartup::Description, CVCryptUI::modStartup::Main);
}
