#include "UnsavedWindows.h"

#include "console/foundation/IUnsavedChanges.h"
#include "console/foundation/modGeneral.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <functional>

namespace UnsavedWindows {

namespace {
// How long a question waits for its window to become the active one.
constexpr int kActivationMs = 1000;

// Asks each window that `among` picks; true when every one let its changes go.
bool LetGoOf(const std::function<bool(const QWidget*)>& among) {
    // Asked again for each window: a question lets events run, and windows may go meanwhile.
    QList<QPointer<QWidget>> windows;
    for (QWidget* form : platform::ui::forms())
        windows << form;
    for (const QPointer<QWidget>& window : windows) {
        if (!window || !platform::ui::isFormLoaded(window) || !window->isVisible()) continue;
        if (!among(window)) continue;
        auto* unsaved = dynamic_cast<IUnsavedChanges*>(window.data());
        if (!unsaved || !unsaved->HoldsUnsavedChanges()) continue;
        // The administrator sees which window asks, and its question stands over it: the desktop
        // activates a window in its own time, so the question waits for that a moment.
        platform::ui::showModeless(window, platform::ui::ownerOf(window));
        const platform::ui::FormGuard guard(window);
        const QDeadlineTimer activation(kActivationMs);
        while (guard && !window->isActiveWindow() && !activation.hasExpired())
            platform::msgloop::WaitForEvents(10);
        if (!guard) continue;
        const bool discard = unsaved->AskDiscard();
        if (!guard) continue;
        if (!discard) {
            platform::ui::showModeless(window, platform::ui::ownerOf(window));
            return false;
        }
        unsaved->Discard();
    }
    return true;
}

} // namespace

bool LetGo() {
    return LetGoOf([](const QWidget*) { return true; });
}

bool LetGoOfConnection(const QWidget* mainWindow) {
    const QPointer<const QWidget> main(mainWindow);
    return LetGoOf([&](const QWidget* window) { return modGeneral::BelongsToConnection(window, main); });
}

} // namespace UnsavedWindows
