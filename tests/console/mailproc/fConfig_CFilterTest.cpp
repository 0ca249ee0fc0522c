/*
 * Checks the editor of a single Corvane filter line: flags, a path and parameters, held as quoted
 * fields separated by tabs. Edit passes a line to GetFilter, lets the test work the open window
 * and returns the line, the display text and the confirmation. The tests cover building a line
 * from nothing, reading stored lines under several server editions, refusing bad paths and
 * changing the parameter list. Answers to prompts and messages are queued before the click that
 * raises them, in the order in which they appear.
 */
#include "console/mailproc/fConfig_CFilter.h"
#include "EditorResult.h"
#include "FilterFixture.h"
#include "Screenshot.h"
#include "console/foundation/IFilterLineEditor.h"
#include "console/foundation/OrderedList.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using uiseam::Answer;
using uiseam::text;

namespace {

// The editor asks with this same text whether a parameter is added or edited, so both kinds of
// prompt are matched with it.
const char* const kPrompt =
    "Enter the value of the new parameter you wish to add to the Corvane filter upon execution.";

class fConfig_CFilterTest : public FilterFixture {
protected:
    // Opens the editor on `line`; `drive` runs while it shows.
    EditorResult Edit(const QString& line, bool bWLEX, std::function<void(fConfig_CFilter&)> drive) {
        // GetFilter may leave the window destroyed; the QPointer then reads null and the unload
        // below is skipped.
        QPointer<fConfig_CFilter> w = new fConfig_CFilter;
        ui.modal(text(IFilterLineEditor::WindowName),
                 [drive](QWidget* f) { drive(*static_cast<fConfig_CFilter*>(f)); });
        EditorResult r;
        r.action = line;
        // GetFilter works on the caller's own strings. The marker shows whether the display text
        // was written at all, which an empty start value could not tell from a cleared one.
        r.display = QStringLiteral("untouched");
        r.confirmed = w->GetFilter(r.action, r.display, bWLEX);
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return r;
    }
    static QStringList Parameters(fConfig_CFilter& w) { return Rows(w.lvParameters(), 1); }
};

} // namespace

TEST_F(fConfig_CFilterTest, ANewLineIsBuiltFromTheBoxesAndTheParameters) {
    const EditorResult r = Edit(QString(), true, [&](fConfig_CFilter& w) {
        EXPECT_EQ(w.windowTitle(), "Corvane Filter");
        EXPECT_EQ(w.cmdOk()->text(), "&Add");
        EXPECT_TRUE(w.chkAEX()->isEnabled());
        EXPECT_TRUE(w.chkWLEX()->isEnabled());
        // The outer spaces are there to be trimmed, while the ones inside the folder and file
        // names have to survive into the stored path.
        w.txtFilter()->setText(QStringLiteral("  c:\\corvane filters\\spam check.exe "));
        w.chkAEX()->setChecked(true);
        w.chkWLEX()->setChecked(true);
        // A refused answer is offered again as the default.
        ui.input(text(QLatin1String(kPrompt)), QStringLiteral(" say \"hi\" ")).title(text("Corvane Filter"));
        // The quote marks make the answer invalid, since a quote delimits the fields of a line.
        // The editor then prompts again within the same click on Add, which is why two inputs and
        // a message are queued for it.
        ui.message(text("Invalid filter parameter."));
        ui.input(text(QLatin1String(kPrompt)), QStringLiteral("-a b"));
        w.parameters()->cmdAdd()->click();
        ui.input(text(QLatin1String(kPrompt)), QStringLiteral("-z"));
        w.parameters()->cmdAdd()->click();
        // No value stands for a cancelled prompt: the list keeps its two rows.
        ui.input(text(QLatin1String(kPrompt)), std::nullopt);
        w.parameters()->cmdAdd()->click();
        EXPECT_EQ(Parameters(w), (QStringList{"-a b", "-z"}));
        // Keys are numbered from 1 while rows count from 0, so row 1 has the key PARAM-2.
        EXPECT_EQ(w.lvParameters()->item(1)->key(), "PARAM-2");
        twtest::saveScreenshot(&w, IFilterLineEditor::WindowName);
        w.cmdOk()->click();
    });
    EXPECT_TRUE(r.confirmed);
    // Both flags share one field that starts with "!", followed by the trimmed path and then one
    // field for each parameter. The display text is just the file name, cut after the last
    // backslash.
    EXPECT_EQ(r.action, "\"!aex,wlex\"\t\"c:\\corvane filters\\spam check.exe\"\t\"-a b\"\t\"-z\"");
    EXPECT_EQ(r.display, "spam check.exe");
    // Four prompts were shown: the first parameter, its repeat after the refusal, the second
    // parameter and the cancelled one. Only the repeat has a default, the refused text without its
    // outer spaces.
    QStringList defaults;
    for (const uiseam::Shown& shown : ui.shown())
        if (shown.kind == uiseam::Shown::Kind::Input) defaults << shown.input.defaultText;
    EXPECT_EQ(defaults, (QStringList{"", "say \"hi\"", "", ""}));
}

// What a stored line opens as on each server and comes back as on OK.
TEST_F(fConfig_CFilterTest, StoredLinesOpenByTheServerAndTheCallersList) {
    // The columns aexOn and wlexOn say whether a box can be ticked, aex and wlex whether it opens
    // ticked, and written is the line after OK. "!AEX=1" shows that case and a value are accepted
    // on reading but not written back. In "!aex, wlex" the space after the comma keeps the second
    // flag from being recognised, so it is lost on OK. The unquoted line is split at its tab and
    // comes back quoted.
    const struct {
        const char* edition;
        bool bWLEX;
        const char* line;
        bool aexOn, wlexOn, aex, wlex;
        const char* written;
    } cases[] = {
        {"1.25", true, "\"!AEX=1\"\t\"c:\\f.exe\"\t\"-a\"", true, true, true, false,
         "\"!aex\"\t\"c:\\f.exe\"\t\"-a\""},
        {"1.25", true, "\"!wlex\"\t\"f.exe\"", true, true, false, true, "\"!wlex\"\t\"f.exe\""},
        // The message filter editor's lines have no white-list flag: it is dropped.
        {"1.25", false, "\"!wlex\"\t\"f.exe\"", true, false, false, false, "\"f.exe\""},
        // Servers up to 1.20 have no authentication flag, yet one read is kept.
        {"1.20", true, "\"!aex\"\t\"f.exe\"", false, false, true, false, "\"!aex\"\t\"f.exe\""},
        {"1.22", true, "\"!aex,wlex\"\t\"f.exe\"", true, false, true, false, "\"!aex\"\t\"f.exe\""},
        {"1.23", true, "\"!aex,wlex\"\t\"f.exe\"", true, true, true, true, "\"!aex,wlex\"\t\"f.exe\""},
        {"1.25", true, "\"!aex, wlex\"\t\"f.exe\"", true, true, true, false, "\"!aex\"\t\"f.exe\""},
        {"1.25", true, "c:\\f.exe\t-x", true, true, false, false, "\"c:\\f.exe\"\t\"-x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SCOPED_TRACE(c.edition);
        // The boxes depend on the server's edition, so the console reconnects before each editor
        // is opened.
        ASSERT_NO_FATAL_FAILURE(UseEdition(c.edition));
        const EditorResult r = Edit(QString::fromLatin1(c.line), c.bWLEX, [&](fConfig_CFilter& w) {
            // The caption follows the line passed in: a stored one gives Update, an empty one Add.
            EXPECT_EQ(w.cmdOk()->text(), "&Update");
            EXPECT_EQ(w.chkAEX()->isEnabled(), c.aexOn);
            EXPECT_EQ(w.chkWLEX()->isEnabled(), c.wlexOn);
            EXPECT_EQ(w.chkAEX()->isChecked(), c.aex);
            EXPECT_EQ(w.chkWLEX()->isChecked(), c.wlex);
            w.cmdOk()->click();
        });
        EXPECT_TRUE(r.confirmed);
        EXPECT_EQ(r.action, QString::fromLatin1(c.written));
    }
    // The editor talks to no server.
    EXPECT_TRUE(SentCommands().isEmpty());
}

TEST_F(fConfig_CFilterTest, ThePathIsCheckedAndCancelLeavesTheCallersTexts) {
    // The refused paths are the empty or blank ones, one that ends in a backslash and so names no
    // file, and those holding a quote or a tab, the characters that delimit fields. A bare file
    // name without a folder is accepted.
    const struct {
        const char* path;
        const char* display; // empty: refused
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"c:\\filters\\", ""},
        {"c:\\a\"b.exe", ""},
        {"c:\\a\tb.exe", ""},
        {"filter.exe", "filter.exe"},
        {"c:\\my filters\\f.exe", "f.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const bool refused = *c.display == 0;
        const EditorResult r = Edit(QString(), false, [&](fConfig_CFilter& w) {
            w.txtFilter()->setText(QString::fromLatin1(c.path));
            if (refused) ui.message(text("Invalid filter name."));
            w.cmdOk()->click();
            if (refused) {
                EXPECT_TRUE(w.isVisible());
                // A refused path is selected as a whole, ready to be typed over. For the empty
                // path both sides are empty.
                EXPECT_EQ(w.txtFilter()->selectedText(), w.txtFilter()->text());
                // A refusal leaves the window open, so it has to be closed here for GetFilter to
                // return.
                w.cmdCancel()->click();
            }
        });
        EXPECT_EQ(r.confirmed, !refused);
        EXPECT_EQ(r.display, refused ? QStringLiteral("untouched") : QString::fromLatin1(c.display));
        if (refused) {
            EXPECT_TRUE(r.action.isEmpty());
        }
    }
    // A flags field without a path opens with its tick and an empty path box, which OK refuses.
    const QString flagsOnly = QStringLiteral("\"!aex\"");
    const EditorResult closed = Edit(flagsOnly, true, [&](fConfig_CFilter& w) {
        EXPECT_TRUE(w.chkAEX()->isChecked());
        EXPECT_TRUE(w.txtFilter()->text().isEmpty());
        ui.message(text("Invalid filter name."));
        w.cmdOk()->click();
        // The path is valid by now, so the unchanged line below shows that closing the window
        // discards the edits instead of saving them.
        w.txtFilter()->setText(QStringLiteral("c:\\other.exe"));
        platform::ui::closeWindow(&w, platform::ui::CloseReason::User);
    });
    EXPECT_FALSE(closed.confirmed);
    EXPECT_EQ(closed.action, flagsOnly);
    EXPECT_EQ(closed.display, "untouched");
}

TEST_F(fConfig_CFilterTest, ParametersAreEditedRemovedAndMoved) {
    const QString line = QStringLiteral("\"f.exe\"\t\"a\"\t\"b\"\t\"c\"");
    const EditorResult r = Edit(line, false, [&](fConfig_CFilter& w) {
        EXPECT_EQ(Parameters(w), (QStringList{"a", "b", "c"}));
        // Nothing selected: Remove says so, Edit does nothing.
        Select(w.lvParameters(), {});
        ui.message(text("There are no parameters selected."));
        w.parameters()->cmdRemove()->click();
        // No prompt is queued for this click, unlike the one below with a single row selected.
        w.parameters()->cmdEdit()->click();
        // Two selected: Edit does nothing.
        Select(w.lvParameters(), {0, 1});
        w.parameters()->cmdEdit()->click();
        Select(w.lvParameters(), {1});
        ui.input(text(QLatin1String(kPrompt)), QStringLiteral("B2"));
        w.parameters()->cmdEdit()->click();
        // The edited row stays selected, so Up moves it from row 1 to row 0 and a, b, c has become
        // B2, a, c.
        w.parameters()->cmdUp()->click();
        EXPECT_EQ(Parameters(w), (QStringList{"B2", "a", "c"}));
        Select(w.lvParameters(), {2});
        // After No the row is still there and still selected, so the next click asks about the
        // same row again.
        ui.message(text("Are you sure you want to delete the selected parameter(s)?"), Answer::No);
        w.parameters()->cmdRemove()->click();
        ui.message(text("Are you sure you want to delete the selected parameter(s)?"), Answer::Yes)
            .buttons(uiseam::Buttons::YesNo);
        w.parameters()->cmdRemove()->click();
        w.cmdOk()->click();
    });
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(r.action, "\"f.exe\"\t\"B2\"\t\"a\"");
}
