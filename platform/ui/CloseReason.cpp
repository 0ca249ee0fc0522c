/*
 * Hands a close reason to a window's close handler through a shared table, keyed by window.
 */
#include "CloseReason.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>

namespace platform::ui {

namespace {

QHash<const QWidget*, CloseReason>& pending() {
    static QHash<const QWidget*, CloseReason> reasons;
    return reasons;
}

} // namespace

void closeWindow(QWidget* window, CloseReason reason) {
    if (!window) return;
    pending().insert(window, reason);
    window->close();
    // close() delivers the close event before it returns; an entry left behind would give its
    // reason to later closes of the window.
    pending().remove(window);
}

CloseReason closeReason(const QWidget* window, const QCloseEvent& event) {
    const auto it = pending().constFind(window);
    if (it != pending().constEnd()) return it.value();
    if (qApp && qApp->isSavingSession()) return CloseReason::Session;
    return event.spontaneous() ? CloseReason::User : CloseReason::Program;
}

} // namespace platform::ui
