/*
 * Connects the message handler of CryptoAPI to the platform's message boxes, translating its icon
 * kinds on the way; the call replaces any handler set before, and messages raised earlier are not
 * shown afterwards.
 */
#include "controlclient/shared/CryptoAPIBoxes.h"

#include "controlclient/shared/CryptoAPI.h"
#include "platform/ui/Dialogs.h"

namespace cvcomm121 {

namespace {

// None leaves the switch and shares the final return with any value outside the enumeration.
platform::ui::Icon iconOf(CryptoAPI::MessageIcon icon) {
    switch (icon) {
    case CryptoAPI::MessageIcon::Warning:
        return platform::ui::Icon::Exclamation;
    case CryptoAPI::MessageIcon::Error:
        return platform::ui::Icon::Critical;
    case CryptoAPI::MessageIcon::None:
        break;
    }
    return platform::ui::Icon::None;
}

} // namespace

void ShowCryptoAPIMessagesInBoxes() {
    CryptoAPI::SetMessageHandler([](const QString& text, const QString& title, CryptoAPI::MessageIcon icon) {
        // An empty title is the program's own, as msgBox has it.
        platform::ui::msgBox(text, platform::ui::Buttons::OK, iconOf(icon), title);
    });
}

} // namespace cvcomm121
