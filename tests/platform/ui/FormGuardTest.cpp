#include "platform/ui/FormGuard.h"
#include "platform/ui/Form.h"
#include "platform/ui/Forms.h"

#include "Script.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class fGuard_Owner : public Form {
public:
    fGuard_Owner() {
        setObjectName("fGuard_Owner");
        tab = new QWidget(this); // a page on the form, which is no form itself
    }
    QWidget* tab;
};

class fGuard_Child : public Form {
public:
    fGuard_Child() { setObjectName("fGuard_Child"); }
};

// What happens to the owner while it waits.
enum class During { Nothing, Unload, Delete };

struct Case {
    const char* name;
    During during;
    bool guardsTab; // the guard is on the page rather than on the form
    bool holds;
};

void befall(fGuard_Owner* owner, During during) {
    if (during == During::Unload) unload(owner);
    if (during == During::Delete) delete owner;
}

const Case kCases[] = {
    {"form, nothing happens", During::Nothing, false, true},
    {"form, unloaded", During::Unload, false, false},
    {"form, deleted", During::Delete, false, false},
    {"page, nothing happens", During::Nothing, true, true},
    {"page, form unloaded but not yet deleted", During::Unload, true, true},
    {"page, form deleted", During::Delete, true, false},
};

class FormGuardTest : public ::testing::Test {
protected:
    void TearDown() override {
        unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// The owner shows a child dialog modally; the dialog (driven by the seam) unloads or deletes
// the owner before it closes, as a lost connection does.
TEST_F(FormGuardTest, SeesWhatHappenedDuringAModalChild) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto* owner = new fGuard_Owner;
        const FormGuard guard(c.guardsTab ? owner->tab : static_cast<QWidget*>(owner));
        QPointer<fGuard_Owner> exists(owner);
        uiseam::Script ui;
        ui.modal("fGuard_Child", [&](QWidget* child) {
            befall(owner, c.during);
            child->hide();
        });
        auto* child = new fGuard_Child;
        child->showModal();
        unload(child);
        EXPECT_EQ(static_cast<bool>(guard), c.holds);
        EXPECT_EQ(!guard, !c.holds);
        EXPECT_EQ(guard.widget() != nullptr, c.holds);
        // An unloaded form is still there until the event loop deletes it: a pointer alone
        // would let the caller go on.
        if (c.during == During::Unload) {
            EXPECT_FALSE(exists.isNull());
        }
        unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The same inside a nested event loop, the way a server call waits for its reply; a copy of
// the guard taken into the callback sees the same.
TEST_F(FormGuardTest, SeesWhatHappenedDuringANestedEventLoop) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto* owner = new fGuard_Owner;
        const FormGuard guard(c.guardsTab ? owner->tab : static_cast<QWidget*>(owner));
        QEventLoop wait;
        bool seenInside = !c.holds;
        QTimer::singleShot(0, &wait, [&, copy = guard] {
            befall(owner, c.during);
            seenInside = static_cast<bool>(copy);
            wait.quit();
        });
        wait.exec();
        EXPECT_EQ(seenInside, c.holds);
        EXPECT_EQ(static_cast<bool>(guard), c.holds);
        // Once the unloaded form is really deleted, the guard stays off.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.during != During::Nothing) {
            EXPECT_FALSE(guard);
        }
        unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FormGuardTest, AGuardOnNothingNeverHolds) {
    const FormGuard none(nullptr);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.widget(), nullptr);
}
