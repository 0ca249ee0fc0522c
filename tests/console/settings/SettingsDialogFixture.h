#pragma once

#include "ConsoleState.h"
#include "Screenshot.h"
#include "console/foundation/Security.h"
#include "platform/ui/Forms.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>

// The access security held in a chosen mode.
class SecurityInMode : public Security {
public:
    explicit SecurityInMode(Mode mode) { mode_ = mode; }
};

// The settings dialogs used as the editor's list pages use them: a fresh dialog, one member
// call while the test drives the modal window through the prompter seam, then unloaded.
class SettingsDialogFixture : public ConsoleState {
protected:
    // Opens `w` through `call` while `drive` works the dialog; the member's result.
    template <class Dialog>
    bool Run(Dialog* w, const std::function<void(Dialog&)>& drive, const std::function<bool(Dialog&)>& call) {
        QPointer<Dialog> guard(w);
        ui.modal(uiseam::text(w->objectName()), [drive](QWidget* f) { drive(*static_cast<Dialog*>(f)); });
        const bool result = call(*w);
        EXPECT_TRUE(ui.done());
        EXPECT_FALSE(guard && guard->isVisible());
        if (guard) platform::ui::unload(guard);
        return result;
    }

    // The user leaves a box (the focus goes elsewhere).
    static void Leave(QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
    // Enter pressed with the focus inside a box: the box does not lose the focus.
    static void EnterIn(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }
};
