// The scripted seam itself: it must fail a test whenever the code shows something the script
// did not list, or leaves out something it did.
#include "platform/ui/Dialogs.h"

#include "Script.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform::ui;

TEST(UiSeam, ABoxWithoutAScriptFailsTheTest) {
    Answer a = Answer::None;
    EXPECT_NONFATAL_FAILURE(a = msgBox("Delete?", Buttons::YesNo), "Unexpected message box \"Delete?\"");
    EXPECT_EQ(a, Answer::No); // answered as if cancelled
    EXPECT_NONFATAL_FAILURE(inputBox("Name?"), "Unexpected input box");
    EXPECT_NONFATAL_FAILURE(saveFileDialog("Export List..."), "Unexpected file dialog");
}

TEST(UiSeam, TheScriptFailsOnAnotherBoxAndOnLeftovers) {
    EXPECT_NONFATAL_FAILURE(
        {
            uiseam::Script ui;
            ui.message("Saved.");
            msgBox("Could not save file.", Buttons::OK, Icon::Exclamation);
            ui.message("Could not save file."); // the first expectation is still there
            msgBox("Saved.");
            msgBox("Could not save file.");
        },
        "Expected a message box whose text is equal to \"Saved.\", but the code showed a message box \"Could "
        "not "
        "save file.\"");
    EXPECT_NONFATAL_FAILURE(
        {
            uiseam::Script ui;
            ui.message("Never shown.");
        },
        "was never shown");
}

TEST(UiSeam, TheScriptChecksTheDetailsItWasGiven) {
    EXPECT_NONFATAL_FAILURE(
        {
            uiseam::Script ui;
            ui.message("Delete?", Answer::Yes).icon(Icon::Question);
            msgBox("Delete?", Buttons::YesNo, Icon::Exclamation);
        },
        "has icon");
    // An answer the box cannot give is a fault of the script, and the box is cancelled.
    Answer a = Answer::None;
    EXPECT_NONFATAL_FAILURE(
        {
            uiseam::Script ui;
            ui.message("Done.", Answer::Yes);
            a = msgBox("Done.");
        },
        "cannot be answered");
    EXPECT_EQ(a, Answer::OK);
}
