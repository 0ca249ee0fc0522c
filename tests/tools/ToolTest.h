#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// What the tests of the companion programs share: each runs its program's Main in process.
namespace twtest {

// The program's window of class T that Main left shown, or nullptr.
template <class T> T* ShownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Runs the application's event loop, as a program's main does, until something ends it; `act`
// runs once the loop has started. The loop's exit code, or -1 when nothing ended it.
inline int ExecUntilQuit(const std::function<void()>& act, int guardMs = PumpGuardMs) {
    QTimer::singleShot(0, act);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(guardMs);
    return QCoreApplication::exec();
}

// Unloads what a test's Main left loaded and gives the product name back to the console's.
inline void UnloadProgram() {
    platform::ui::unloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::setProductName(QStringLiteral("Tarnwick"));
}

} // namespace twtest
