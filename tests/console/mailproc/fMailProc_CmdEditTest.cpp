/*
 * Checks one editor that serves two kinds of line, external commands and filters, told apart by
 * its Twin value. Most tests loop over a table holding the texts and values that differ between
 * the two, so both go through the same steps. The edit helper passes a stored line in, drives the
 * open dialog from a callback, and collects the confirmation, the rewritten line and the display
 * name. Input and message boxes must be queued before the action that raises them, since they are
 * answered while that action runs. The tests cover reading and writing of lines, refused input,
 * the parameter list, the Enter key and the wait time.
 */
#include "console/mailproc/fMailProc_CmdEdit.h"
#include "ConsoleState.h"
#include "EditorResult.h"
#include "EnterInList.h"
#include "Screenshot.h"
#include "console/foundation/OrderedList.h"
#include "platform/comctl/ListView.h"
#include "platform/widgets/ctxUpDown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using Twin = fMailProc_CmdEdit::Twin;
using uiseam::Answer;
using uiseam::text;

namespace {

using Result = EditorResult;

// What each twin shows and writes.
struct TwinCase {
    Twin twin;
    const char* form;
    // First field of a written line; it depends on the twin alone, not on the line that was read.
    const char* keyword;
    const char* refusedPath;
    const char* prompt;
    const char* promptTitle;
    const char* refusedParameter;
    // What the wait box holds after a spin step taken while it is empty.
    const char* spinReset;
};

// Both twins share the default wait of 90, but a spin from an empty box gives 60 for a command and
// 0 for a filter.
const TwinCase kTwins[] = {
    {Twin::Command, "fMailProc_CmdEdit", "EXTERNAL", "Invalid external command name.",
     "Enter the value of the new parameter you wish to add to the external command upon execution.",
     "External Command", "Invalid command parameter.", "60"},
    {Twin::Filter, "fMailProc_FilterEdit", "FILTER", "Invalid filter name.",
     "Enter the value of the new parameter you wish to add to the Corvane filter upon execution.",
     "Corvane Filter", "Invalid filter parameter.", "0"},
};

class fMailProc_CmdEditTest : public ConsoleState {
protected:
    // Opens the twin's editor on `line` through its own member; `drive` runs while it shows.
    Result edit(Twin twin, const QString& line, std::function<void(fMailProc_CmdEdit&)> drive) {
        // Held by a QPointer so that the unload at the end is skipped if the dialog has been
        // deleted by then.
        QPointer<fMailProc_CmdEdit> w = new fMailProc_CmdEdit(twin);
        // The expected window name is read from the dialog itself, so the same helper works for
        // either twin.
        ui.modal(text(w->objectName()), [drive](QWidget* f) { drive(*static_cast<fMailProc_CmdEdit*>(f)); });
        Result r;
        r.action = line;
        // A marker that is no real file name: if it is still there after a cancel, the display
        // text was not written.
        r.display = QStringLiteral("untouched");
        // Each twin is opened through its own member; both take the line and the display text as
        // in-out arguments.
        r.confirmed =
            twin == Twin::Command ? w->GetCommand(r.action, r.display) : w->GetFilter(r.action, r.display);
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return r;
    }
    // Reads the rows from top to bottom, which is also the order in which they are written to the
    // line.
    static QStringList parameters(const fMailProc_CmdEdit& w) {
        QStringList out;
        for (int i = 0; i < w.lvParameters()->count(); ++i)
            out << w.lvParameters()->item(i)->text();
        return out;
    }
    // Enter typed in a box: the key goes to the box, the form's default button takes it.
    static void enterIn(QWidget* box) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
};

} // namespace

TEST_F(fMailProc_CmdEditTest, ANewLineHasItsSixQuotedFieldsAndTheFileNameAsDisplay) {
    for (const TwinCase& c : kTwins) {
        SCOPED_TRACE(c.form);
        // An empty line means a new entry, so the defaults show and the button reads "&Add".
        const Result r = edit(c.twin, QString(), [&](fMailProc_CmdEdit& w) {
            EXPECT_EQ(w.cmdOk()->text(), "&Add");
            EXPECT_EQ(w.cmbPriority()->currentText(), "Normal");
            EXPECT_EQ(w.txtWaitTime()->text(), "90");
            w.txtCommand()->setText(QStringLiteral("  C:\\filters\\spamcheck.exe "));
            // Index 2 is written as "1", the value that a stored line shows as "High"; the list
            // position and the stored number differ.
            w.cmbPriority()->setCurrentIndex(2);
            w.txtWaitTime()->setText(QStringLiteral("30"));
            for (const char* parameter : {" -a ", "-b"}) {
                // Each click on Add raises one input box, so one answer is queued per click. The
                // blanks in " -a " are trimmed before the row is added.
                ui.input(text(QLatin1String(c.prompt)), QString::fromLatin1(parameter))
                    .title(text(QLatin1String(c.promptTitle)));
                w.parameters()->cmdAdd()->click();
            }
            // Cancel on the input box adds nothing.
            ui.input(text(QLatin1String(c.prompt)), std::nullopt);
            w.parameters()->cmdAdd()->click();
            EXPECT_EQ(parameters(w), (QStringList{"-a", "-b"}));
            // Row keys are numbered from one, so the row at index 1 is "PARAM-2".
            EXPECT_EQ(w.lvParameters()->item(1)->key(), "PARAM-2");
            twtest::saveScreenshot(&w, QLatin1String(c.form));
            w.cmdOk()->click();
        });
        EXPECT_TRUE(r.confirmed);
        // Keyword, priority, wait time and path come first, then one field per parameter, each in
        // quotes and parted by tabs; two parameters make six fields.
        EXPECT_EQ(r.action,
                  QStringLiteral("\"%1\"\t\"1\"\t\"30\"\t\"C:\\filters\\spamcheck.exe\"\t\"-a\"\t\"-b\"")
                      .arg(QLatin1String(c.keyword)));
        EXPECT_EQ(r.display, "spamcheck.exe");
    }
}

TEST_F(fMailProc_CmdEditTest, AStoredLineOpensHeldToItsRangesAndCancelHandsBackTheCallersTexts) {
    struct Case {
        const char* line;
        const char* priority;
        const char* wait;
        const char* written; // after OK
    };
    // Priorities 2 and 5 are not among the known ones and become Normal, written as 0. Waits are
    // held to 0 through 600, so 900 gives 600 and -5 gives 0, while "abc" reads as 0 and "007" as
    // 7. Fields without quotes are read too, and even a line that starts with "filter" is written
    // back as EXTERNAL, because this is the command twin.
    const Case cases[] = {
        {"\"external\"\t\"2\"\t\"900\"\t\"run.exe\"\t\"x y\"\t\"-z\"", "Normal", "600",
         "\"EXTERNAL\"\t\"0\"\t\"600\"\t\"run.exe\"\t\"x y\"\t\"-z\""},
        {"\"external\"\t\"5\"\t\"-5\"\t\"c:\\a b\\run.exe\"", "Normal", "0",
         "\"EXTERNAL\"\t\"0\"\t\"0\"\t\"c:\\a b\\run.exe\""},
        {"external\t-1\tabc\tc:\\run.exe", "Low", "0", "\"EXTERNAL\"\t\"-1\"\t\"0\"\t\"c:\\run.exe\""},
        {"\"filter\"\t\"1\"\t\"007\"\t\"f.exe\"", "High", "7", "\"EXTERNAL\"\t\"1\"\t\"7\"\t\"f.exe\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result r = edit(Twin::Command, QString::fromLatin1(c.line), [&](fMailProc_CmdEdit& w) {
            EXPECT_EQ(w.windowTitle(), "Edit External Command");
            EXPECT_EQ(w.cmdOk()->text(), "&Update");
            EXPECT_EQ(w.cmbPriority()->currentText(), QLatin1String(c.priority));
            // The range is applied on opening, so the user sees the value that OK would write.
            EXPECT_EQ(w.txtWaitTime()->text(), QLatin1String(c.wait));
            w.cmdOk()->click();
        });
        EXPECT_TRUE(r.confirmed);
        EXPECT_EQ(r.action, QString::fromLatin1(c.written));
    }
    // The path is changed before the cancel, so getting the old line back shows that edits stay in
    // the dialog until OK.
    const QString line = QStringLiteral("\"external\"\t\"0\"\t\"5\"\t\"c:\\a.exe\"");
    const Result cancelled = edit(Twin::Command, line, [](fMailProc_CmdEdit& w) {
        w.txtCommand()->setText(QStringLiteral("c:\\other.exe"));
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(cancelled.confirmed);
    EXPECT_EQ(cancelled.action, line);
    EXPECT_EQ(cancelled.display, "untouched");
}

TEST_F(fMailProc_CmdEditTest, ARefusedPathKeepsTheEditorOpenWithTheTextSelected) {
    for (const TwinCase& c : kTwins) {
        // A path ending in a separator has no file name, a quote or a tab would break the quoted,
        // tab-separated line, and blanks alone trim to nothing. In the last path the second
        // backslash sequence is a real tab, standing before "here.exe".
        for (const char* path : {"scripts\\", "/opt/scripts/", "c:\\a\"b.exe", "   ", "c:\\tab\there.exe"}) {
            SCOPED_TRACE(std::string(c.form) + " " + path);
            const Result r = edit(c.twin, QString(), [&](fMailProc_CmdEdit& w) {
                w.txtCommand()->setText(QString::fromLatin1(path));
                ui.message(text(QLatin1String(c.refusedPath))).icon(uiseam::Icon::Exclamation);
                w.cmdOk()->click();
                EXPECT_TRUE(w.isVisible());
                // The whole text is selected, blanks included, so typing replaces it at once.
                EXPECT_EQ(w.txtCommand()->selectedText(), QString::fromLatin1(path));
                // The refused OK did not end the dialog, so only this cancel lets the edit call
                // return.
                w.cmdCancel()->click();
            });
            EXPECT_FALSE(r.confirmed);
        }
    }
    // Blanks inside a path pass; a path without a backslash is its own file name.
    const Result r = edit(Twin::Filter, QString(), [](fMailProc_CmdEdit& w) {
        // Nothing else is set, so the written line carries the defaults: priority 0 and a wait of
        // 90.
        w.txtCommand()->setText(QStringLiteral("my filter.exe"));
        w.cmdOk()->click();
    });
    EXPECT_EQ(r.display, "my filter.exe");
    EXPECT_EQ(r.action, "\"FILTER\"\t\"0\"\t\"90\"\t\"my filter.exe\"");
    // The file name follows the last "/" as it follows the last "\".
    const Result slashed = edit(Twin::Command, QString(), [](fMailProc_CmdEdit& w) {
        w.txtCommand()->setText(QStringLiteral("/opt/corvane/bin/scan"));
        w.cmdOk()->click();
    });
    EXPECT_EQ(slashed.display, "scan");
}

TEST_F(fMailProc_CmdEditTest, ARefusedParameterBringsTheInputBoxBackWithIt) {
    for (const TwinCase& c : kTwins) {
        SCOPED_TRACE(c.form);
        const Result r = edit(c.twin, QString(), [&](fMailProc_CmdEdit& w) {
            w.txtCommand()->setText(QStringLiteral("c:\\run.exe"));
            // The single click on Add below uses up all three of these in order: the first input,
            // the refusal, and the input box that comes back. A quote inside a parameter is
            // refused because quotes delimit the fields of the line.
            ui.input(text(QLatin1String(c.prompt)), QStringLiteral("say \"hi\""));
            ui.message(text(QLatin1String(c.refusedParameter))).icon(uiseam::Icon::Exclamation);
            ui.input(text(QLatin1String(c.prompt)), QStringLiteral("say hi"));
            w.parameters()->cmdAdd()->click();
            ASSERT_EQ(parameters(w), QStringList{"say hi"});
            // The second box offered the refused text again.
            const auto& shown = ui.shown();
            // Guards the index below; the last box shown is the second input, as the refusal
            // message came before it.
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown[shown.size() - 1].input.defaultText, "say \"hi\"");

            // Edit offers the row's text; an empty answer leaves the row alone.
            w.lvParameters()->item(0)->setSelected(true);
            ui.input(text(QLatin1String(c.prompt)), QString());
            w.parameters()->cmdEdit()->click();
            // The default text is still "say hi", read from the row before the empty answer was
            // given.
            EXPECT_EQ(ui.shown().back().input.defaultText, "say hi");
            ui.input(text(QLatin1String(c.prompt)), QStringLiteral("--loud"));
            w.parameters()->cmdEdit()->click();
            EXPECT_EQ(parameters(w), QStringList{"--loud"});
            w.cmdOk()->click();
        });
        // The row's new text reaches the line, so neither the refused text nor the replaced one is
        // left at its end.
        EXPECT_TRUE(r.action.endsWith("\t\"--loud\""));
    }
}

TEST_F(fMailProc_CmdEditTest, RemovingParametersInformsWithoutASelectionAndAsksWithOne) {
    const Result r =
        edit(Twin::Command, "\"external\"\t\"0\"\t\"5\"\t\"c:\\a.exe\"\t\"1\"\t\"2\"\t\"3\"",
             [&](fMailProc_CmdEdit& w) {
                 // Without a selection there is nothing to ask about, so a plain notice takes the
                 // place of the question.
                 ui.message(text("There are no parameters selected.")).icon(uiseam::Icon::Information);
                 w.parameters()->cmdRemove()->click();
                 // Rows 0 and 2 leave a gap on purpose: once row 0 is gone the old row 2 sits at
                 // index 1, so a removal that counts upwards over fixed indexes would miss it.
                 w.lvParameters()->item(0)->setSelected(true);
                 w.lvParameters()->item(2)->setSelected(true);
                 ui.message(text("Are you sure you want to delete the selected parameter(s)?"), Answer::No)
                     .buttons(uiseam::Buttons::YesNo)
                     .icon(uiseam::Icon::None);
                 w.parameters()->cmdRemove()->click();
                 EXPECT_EQ(parameters(w), (QStringList{"1", "2", "3"}));
                 // No row is selected again before this second try, so the answer No has to leave
                 // the selection as well as the rows.
                 ui.message(text("Are you sure you want to delete the selected parameter(s)?"), Answer::Yes);
                 w.parameters()->cmdRemove()->click();
                 EXPECT_EQ(parameters(w), QStringList{"2"});
                 w.cmdOk()->click();
             });
    // Only the parameter "2" is left, and the other fields come back with the values they had.
    EXPECT_EQ(r.action, "\"EXTERNAL\"\t\"0\"\t\"5\"\t\"c:\\a.exe\"\t\"2\"");
}

// Enter in the parameter list on a selected row edits that parameter, the dialog staying open;
// with no row selected it confirms the dialog, as from any other field.
TEST_F(fMailProc_CmdEditTest, EnterEditsTheSelectedParameterAndWithoutOneIsOk) {
    for (const TwinCase& c : kTwins) {
        SCOPED_TRACE(c.form);
        // The stored keyword is just "x", yet the line is read by its field positions and gets the
        // twin's own keyword when written.
        const Result r = edit(c.twin, QStringLiteral("\"x\"\t\"1\"\t\"5\"\t\"c:\\run.exe\"\t\"-a\"\t\"-b\""),
                              [&](fMailProc_CmdEdit& w) {
                                  // The key press has to go to the view inside the list control,
                                  // since that is the widget holding the rows.
                                  QAbstractItemView* view = w.lvParameters()->itemView();
                                  w.lvParameters()->item(1)->setSelected(true);
                                  // Queued before the key press, which raises the same input box
                                  // as the Edit button.
                                  ui.input(text(QLatin1String(c.prompt)), QStringLiteral("-c"));
                                  twtest::PressInList(&w, view);
                                  EXPECT_TRUE(ui.done());
                                  EXPECT_EQ(ui.shown().back().input.defaultText, "-b");
                                  EXPECT_TRUE(w.isVisible());
                                  // With the row still selected, Enter would open the input box
                                  // again instead of confirming.
                                  w.lvParameters()->item(1)->setSelected(false);
                                  EXPECT_TRUE(twtest::EnterClosesDialog(&w, view));
                              });
        EXPECT_TRUE(r.confirmed);
        // "-b" has become "-c" in its old place, so editing keeps the order of the parameters.
        EXPECT_EQ(r.action, QStringLiteral("\"%1\"\t\"1\"\t\"5\"\t\"c:\\run.exe\"\t\"-a\"\t\"-c\"")
                                .arg(QLatin1String(c.keyword)));
        EXPECT_EQ(r.display, "run.exe");
    }
}

TEST_F(fMailProc_CmdEditTest, TheWaitBoxKeepsDigitsWrapsOnTheSpinAndOkHoldsItToTheRange) {
    struct Case {
        const char* typed;
        const char* written; // Enter pressed while the box still has the focus
    };
    // An empty box is written as 0. The last value does not fit a 32-bit integer but is still held
    // to 600, not turned into 0 or a negative number.
    const Case cases[] = {{"", "0"}, {"900", "600"}, {"007", "7"}, {"600", "600"}, {"99999999999", "600"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const Result r = edit(Twin::Command, QString(), [&](fMailProc_CmdEdit& w) {
            w.txtCommand()->setText(QStringLiteral("c:\\run.exe"));
            w.txtWaitTime()->setText(QString::fromLatin1(c.typed));
            // The focus never leaves the box, so the clean-up done on leaving cannot be relied on;
            // OK has to bring the value into range itself.
            enterIn(w.txtWaitTime());
        });
        EXPECT_TRUE(r.confirmed);
        EXPECT_EQ(r.action, QStringLiteral("\"EXTERNAL\"\t\"0\"\t\"%1\"\t\"c:\\run.exe\"").arg(c.written));
    }

    struct Spin {
        const char* before;
        int step;
        const char* after;
    };
    for (const TwinCase& t : kTwins) {
        // One step below 0 wraps to 600 and one step above 600 wraps to 0. An empty box takes the
        // twin's reset value, and 41 simply goes down to 40.
        const Spin spins[] = {{"0", -1, "600"}, {"600", 1, "0"}, {"", 1, t.spinReset}, {"41", -1, "40"}};
        edit(t.twin, QString(), [&](fMailProc_CmdEdit& w) {
            for (const Spin& s : spins) {
                SCOPED_TRACE(std::string(t.form) + " " + s.before);
                w.txtWaitTime()->setText(QString::fromLatin1(s.before));
                // Emits the spin control's signal directly with the step, so no mouse click on its
                // arrows is needed.
                emit w.updWaitTime()->Change(s.step);
                EXPECT_EQ(w.txtWaitTime()->text(), QLatin1String(s.after));
            }
            // Only digits are typed; leaving writes the plain number without a range.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            w.txtWaitTime()->clear();
            w.txtWaitTime()->setFocus();
            // The "a" and the "-" are dropped as they are typed, which leaves "0900" with its
            // leading zero until the focus moves.
            QTest::keyClicks(w.txtWaitTime(), QStringLiteral("0a9-00"));
            EXPECT_EQ(w.txtWaitTime()->text(), "0900");
            w.txtCommand()->setFocus(); // leaving the box
            // Leaving turns "0900" into 900, not 600: the upper limit is applied on opening and on
            // OK, not here.
            EXPECT_EQ(w.txtWaitTime()->text(), "900");
            w.cmdCancel()->click();
        });
    }
}
