#include "console/foundation/EntryDialog.h"
#include "platform/ui/Forms.h"

#include "Script.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A dialog that lays itself out, as most entry dialogs do: a confirming and a cancelling button.
class fEntry_Probe : public EntryDialog {
public:
    fEntry_Probe() {
        setObjectName(QStringLiteral("fEntry_Probe"));
        auto* layout = new QVBoxLayout(this);
        cmdOk = new QPushButton(QStringLiteral("&OK"), this);
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
        layout->addWidget(cmdOk);
        layout->addWidget(cancel);
        connect(cmdOk, &QPushButton::clicked, this, [this] { CloseAsConfirmed(); });
        CancelBy(cancel);
    }
    using EntryDialog::Outcome;
    using EntryDialog::Run;
    using EntryDialog::RunModal;
    using EntryDialog::UnloadAsCancelled;

    QPushButton* cmdOk;
};

using Outcome = fEntry_Probe::Outcome;

// What the user (or the console) does while the dialog waits.
enum class Act { Confirm, CancelButton, CloseFrame, ConfirmThenUnload, Unload, LostConnection };

void act(fEntry_Probe* dialog, Act what) {
    switch (what) {
    case Act::Confirm:
        dialog->cmdOk->click();
        break;
    case Act::CancelButton:
        dialog->cmdCancel()->click();
        break;
    case Act::CloseFrame:
        dialog->close();
        break;
    case Act::ConfirmThenUnload:
        // The confirmation came in, then the connection was lost before the caller went on.
        dialog->cmdOk->click();
        platform::ui::unload(dialog);
        break;
    case Act::Unload:
        platform::ui::unload(dialog);
        break;
    case Act::LostConnection:
        dialog->UnloadAsCancelled();
        break;
    }
}

class EntryDialogKit : public ::testing::Test {
protected:
    void TearDown() override {
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// Each run ends one way; only a confirmation on a dialog still loaded counts, and an earlier
// confirmed run never carries over into the next one.
TEST_F(EntryDialogKit, ARunEndsConfirmedOnlyWhenConfirmedAndStillLoaded) {
    struct Case {
        const char* name;
        bool confirmedBefore; // the same dialog was run and confirmed once already
        Act during;
        Outcome outcome;
    };
    const Case cases[] = {
        {"confirmed", false, Act::Confirm, Outcome::Confirmed},
        {"cancel button", false, Act::CancelButton, Outcome::Cancelled},
        {"closed from the frame", false, Act::CloseFrame, Outcome::Cancelled},
        {"closed from the frame after a confirmed run", true, Act::CloseFrame, Outcome::Cancelled},
        {"confirmed, then unloaded", false, Act::ConfirmThenUnload, Outcome::Unloaded},
        {"unloaded while open", false, Act::Unload, Outcome::Unloaded},
        {"a lost connection after a confirmed run", true, Act::LostConnection, Outcome::Unloaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = new fEntry_Probe;
        uiseam::Script ui;
        if (c.confirmedBefore) {
            ui.modal("fEntry_Probe", [&](QWidget*) { act(dialog, Act::Confirm); });
            ASSERT_EQ(dialog->Run(), Outcome::Confirmed);
        }
        ui.modal("fEntry_Probe", [&](QWidget*) { act(dialog, c.during); });
        EXPECT_EQ(dialog->Run(), c.outcome);
        EXPECT_TRUE(ui.done());
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// RunModal is the short answer: true for a confirmed run alone.
TEST_F(EntryDialogKit, RunModalIsTrueOnlyForAConfirmedRun) {
    for (const Act during : {Act::Confirm, Act::CancelButton, Act::ConfirmThenUnload, Act::LostConnection}) {
        auto* dialog = new fEntry_Probe;
        uiseam::Script ui;
        ui.modal("fEntry_Probe", [&](QWidget*) { act(dialog, during); });
        EXPECT_EQ(dialog->RunModal(), during == Act::Confirm) << int(during);
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
