#include "UnsavedWindows.h"

#include "console/foundation/IUnsavedChanges.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QPointer>

namespace UnsavedWindows {

bool LetGo() {
    // Asked again for each window: a question lets events run, and windows may go meanwhile.
    QList<QPointer<QWidget>> windows;
    for (QWidget* form : platform::ui::forms())
        windows << form;
    for (const QPointer<QWidget>& window : windows) {
        if (!window || !platform::ui::isFormLoaded(window) || !window->isVisible()) continue;
        auto* unsaved = dynamic_cast<IUnsavedChanges*>(window.data());
        if (!unsaved || !unsaved->HoldsUnsavedChanges()) continue;
        // The administrator sees which window asks.
        platform::ui::showModeless(window, platform::ui::ownerOf(window));
        const platform::ui::FormGuard guard(window);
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

} // namespace UnsavedWindows
