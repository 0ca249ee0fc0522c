/*
 * Names the product and calls ShowCryptoAPIMessagesInBoxes before constructing fMain, so both are
 * done when the window appears.
 */
#include "tools/cryptui/modStartup.h"

#include "controlclient/shared/CryptoAPIBoxes.h"
#include "tools/common/ToolStartup.h"
#include "tools/cryptui/fMain.h"

namespace CVCryptUI::modStartup {

void Main() {
    ToolStartup::Begin(QString::fromLatin1(ProductName));
    cvcomm121::ShowCryptoAPIMessagesInBoxes();
    ToolStartup::ShowOnlyWindow(new fMain);
}

} // namespace CVCryptUI::modStartup
