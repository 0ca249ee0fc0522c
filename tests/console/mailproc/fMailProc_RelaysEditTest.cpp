/*
 * Checks the relay list editor, which turns one action line into rows and writes the rows back as
 * a line. A test passes a line and a lambda to getRelay(), which runs the lambda in the modal
 * editor and returns the action and display texts that GetRelay leaves. Server dialogs, message
 * boxes and popup choices are prepared before the click, key or signal that brings them up,
 * because they run nested inside it. The newer edition separates servers by semicolons and has TLS
 * and outbound settings, while the older one uses commas and knows host and port alone.
 */
#include "console/mailproc/fMailProc_RelaysEdit.h"
#include "ConsoleState.h"
#include "EditorResult.h"
#include "EnterInList.h"
#include "Screenshot.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/IMailProcRelayEditor.h"
#include "console/foundation/OrderedList.h"
#include "console/mailproc/fMailProc_Relay.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using Edition = fMailProc_RelaysEdit::Edition;
using platform::comctl::ListItem;
using uiseam::Answer;
using uiseam::text;

namespace {

using Result = EditorResult;

class fMailProc_RelaysEditTest : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        // Off here, so names such as Relay2 keep their case; the test of the older form turns it
        // on for its first half.
        modStartup::Preferences->setForceLowerCase(false);
    }
    // Opens the editor of `edition` on `line`; `drive` runs while it shows.
    Result getRelay(Edition edition, const QString& line, std::function<void(fMailProc_RelaysEdit&)> drive) {
        QPointer<fMailProc_RelaysEdit> w = new fMailProc_RelaysEdit(edition);
        ui.modal(text(w->objectName()),
                 [drive](QWidget* f) { drive(*static_cast<fMailProc_RelaysEdit*>(f)); });
        Result r;
        r.action = line;
        // A marker, so that a test expecting an empty text cannot pass on one that GetRelay left
        // alone.
        r.display = QStringLiteral("untouched");
        r.confirmed = w->GetRelay(r.action, r.display);
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return r;
    }
    // Opens the editor on `line` and presses OK at once.
    Result unchanged(Edition edition, const QString& line) {
        // With nothing edited, the result shows the normal form that reading and writing give to a
        // line.
        return getRelay(edition, line, [](fMailProc_RelaysEdit& w) { w.cmdOk()->click(); });
    }
    // Each row as its column texts joined by "|".
    static QStringList rows(const fMailProc_RelaysEdit& w) {
        // Asks the list for its number of columns, so it serves both editions:
        // "relay1|25|Autodetect|(default)" in the newer, "relay1|26" in the older.
        QStringList out;
        for (int i = 0; i < w.lvRelay()->count(); ++i) {
            const ListItem* it = w.lvRelay()->item(i);
            QStringList cells;
            for (int c = 0; c < w.lvRelay()->columnCount(); ++c)
                cells << it->text(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Clears the old selection first, so exactly the rows in `which` end up selected, and an empty
    // list leaves none. The numbers count from 0 and must belong to existing rows.
    static void select(fMailProc_RelaysEdit& w, const QList<int>& which) {
        for (ListItem* it : w.lvRelay()->selectedItems())
            it->setSelected(false);
        for (int i : which)
            w.lvRelay()->item(i)->setSelected(true);
    }
    // The relay server dialog opened from the editor: `drive` fills it.
    void server(const char* name, std::function<void(fMailProc_Relay&)> drive) {
        // This only registers the handler; the dialog opens later, so `drive` is captured as a
        // copy. The name has to fit the edition: fMailProc_Relay124 for the newer, fMailProc_Relay
        // for the older.
        ui.modal(text(QLatin1String(name)),
                 [drive](QWidget* f) { drive(*static_cast<fMailProc_Relay*>(f)); });
    }
    // Looks the key up in the popup shown last, so it can be asked after the menu has closed. An
    // unknown key fails the test instead of passing for a hidden entry, which would let a misspelt
    // name satisfy an EXPECT_FALSE.
    bool visible(const char* key) const {
        for (const auto& e : ui.lastPopup())
            if (e.key == QLatin1String(key)) return e.visible;
        ADD_FAILURE() << "no entry " << key;
        return false;
    }
};

} // namespace

TEST_F(fMailProc_RelaysEditTest, ALineComesBackAsTheRowsWriteIt) {
    const Result r =
        getRelay(Edition::Newer, "\"smtprelay\"\t\"#relay1:25,NeedTLS=1\"", [](fMailProc_RelaysEdit& w) {
            EXPECT_EQ(w.windowTitle(), "Tarnwick");
            // The "#" in front of the list is what ticks the random box on reading, and OK writes
            // it again from the state of the box.
            EXPECT_TRUE(w.chkRelayRandom()->isChecked());
            EXPECT_EQ(rows(w), QStringList{"relay1|25|Autodetect|(default)"});
            EXPECT_EQ(w.lvRelay()->item(0)->key(), "KEY-1");
            twtest::saveScreenshot(&w, IMailProcRelayEditor::WindowName124);
            w.cmdOk()->click();
        });
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(r.action, "\"smtprelay\"\t\"#relay1:25,NeedTLS=1\"");
    EXPECT_EQ(r.display, "#relay1:25,NeedTLS=1");

    struct Case {
        const char* line;
        const char* action;
    };
    // The expected lines show what is normalised: the keyword becomes lower case and quoted, a
    // missing port becomes 25, NeedTLS=0 is left out, and NeedTLS is written before OutBind
    // whichever was read first.
    const Case cases[] = {
        {"\"smtprelay\"\t\"relay1\"", "\"smtprelay\"\t\"relay1:25\""},
        {"\"SMTPRELAY\"\t\"relay1:25,NeedTLS=0;Relay2:2525,OutBind=192.0.2.1,NeedTLS=2\"",
         "\"smtprelay\"\t\"relay1:25;Relay2:2525,NeedTLS=2,OutBind=192.0.2.1\""},
        // Quotes are looked at, not dropped by position.
        {"smtprelay\trelay1:25", "\"smtprelay\"\t\"relay1:25\""},
        {"\"smtprelay\"\t relay1:25 ", "\"smtprelay\"\t\"relay1:25\""},
        // Fields after the list are not kept.
        {"\"smtprelay\"\t\"relay1:26\"\t\"extra\"", "\"smtprelay\"\t\"relay1:26\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result back = unchanged(Edition::Newer, QString::fromLatin1(c.line));
        EXPECT_TRUE(back.confirmed);
        EXPECT_EQ(back.action, QString::fromLatin1(c.action));
    }
}

TEST_F(fMailProc_RelaysEditTest, ALineWithoutAListOpensEmptyAndAnEmptiedListAsks) {
    const QString question =
        QStringLiteral("You have removed all servers.  This will remove the entry from the "
                       "actions list.\nAre you sure you wish to continue?");
    // Four lines without servers: no second field, an empty one, one of three quotes, and nothing
    // at all. Each opens the editor with no rows.
    for (const char* line : {"\"smtprelay\"", "\"smtprelay\"\t\"\"", "\"smtprelay\"\t\"\"\"", ""}) {
        SCOPED_TRACE(line);
        const Result r = getRelay(Edition::Newer, QString::fromLatin1(line), [&](fMailProc_RelaysEdit& w) {
            EXPECT_EQ(w.lvRelay()->count(), 0);
            ui.message(text(question), Answer::No).buttons(uiseam::Buttons::YesNo).icon(uiseam::Icon::None);
            w.cmdOk()->click();
            EXPECT_TRUE(w.isVisible());
            // After No the editor is still open, so it has to be cancelled here or GetRelay would
            // not return.
            w.cmdCancel()->click();
        });
        EXPECT_FALSE(r.confirmed);
    }

    const Result emptied =
        getRelay(Edition::Newer, "\"smtprelay\"\t\"relay1:25;relay2:25\"", [&](fMailProc_RelaysEdit& w) {
            w.lvRelay()->selectAll();
            w.relays()->cmdRemove()->click(); // without asking
            EXPECT_EQ(w.lvRelay()->count(), 0);
            // Removing the rows raised no question; it comes at OK, where an empty list means the
            // whole entry goes. No leads back to the editor, Yes closes it.
            ui.message(text(question), Answer::No);
            w.cmdOk()->click();
            EXPECT_TRUE(w.isVisible());
            ui.message(text(question), Answer::Yes);
            w.cmdOk()->click();
        });
    EXPECT_TRUE(emptied.confirmed);
    // An empty action with confirmed set is the sign to drop the entry. Cancel leaves an empty
    // action too, so the flag is what tells the two apart.
    EXPECT_EQ(emptied.action, "");
    EXPECT_EQ(emptied.display, "");
}

TEST_F(fMailProc_RelaysEditTest, CancelHandsBackNothingWhateverChanged) {
    const Result r = getRelay(Edition::Newer, "\"smtprelay\"\t\"relay1:25\"", [](fMailProc_RelaysEdit& w) {
        w.chkRelayRandom()->setChecked(true);
        w.lvRelay()->selectAll();
        w.relays()->RemoveSelected();
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(r.confirmed);
    // The texts come back empty and not as the line passed in, so a caller that wants to keep its
    // old line must look at the flag before using them.
    EXPECT_EQ(r.action, "");
    EXPECT_EQ(r.display, "");
    // Closing the window is Cancel too.
    EXPECT_FALSE(getRelay(Edition::Newer, "\"smtprelay\"\t\"relay1:25\"", [](fMailProc_RelaysEdit& w) {
                     w.close();
                 }).confirmed);
}

TEST_F(fMailProc_RelaysEditTest, AddEditAndTheSameHostTwice) {
    const Result r = getRelay(Edition::Newer, "\"smtprelay\"\t\"relay1:25\"", [&](fMailProc_RelaysEdit& w) {
        // The same host and port are entered twice on purpose: rows are not compared, and both
        // copies reach the result.
        for (int i = 0; i < 2; ++i) {
            server("fMailProc_Relay124", [](fMailProc_Relay& d) {
                EXPECT_EQ(d.txtServer()->text(), "");
                EXPECT_EQ(d.txtPort()->text(), "25");
                EXPECT_EQ(d.cmbNeedTLS()->currentIndex(), 0);
                EXPECT_EQ(d.txtOutBind()->text(), "");
                d.txtServer()->setText(QStringLiteral("relay2"));
                // The port is taken as a number, so "0026" gives a row with 26.
                d.txtPort()->setText(QStringLiteral("0026"));
                d.cmdOk()->click();
            });
            w.relays()->cmdAdd()->click();
        }
        // A cancelled dialog adds nothing.
        server("fMailProc_Relay124", [](fMailProc_Relay& d) { d.cmdCancel()->click(); });
        w.relays()->cmdAdd()->click();
        EXPECT_EQ(rows(w), (QStringList{"relay1|25|Unencrypted|(default)", "relay2|26|Unencrypted|(default)",
                                        "relay2|26|Unencrypted|(default)"}));
        // Keys count from 1, so the row at index 2 has KEY-3. Rows 1 and 2 show the same texts,
        // and the key is what differs.
        EXPECT_EQ(w.lvRelay()->item(2)->key(), "KEY-3");

        // Edit takes the row's values and writes the dialog's back into the same row.
        select(w, {0});
        server("fMailProc_Relay124", [](fMailProc_Relay& d) {
            EXPECT_EQ(d.txtServer()->text(), "relay1");
            EXPECT_EQ(d.txtPort()->text(), "25");
            d.txtPort()->setText(QStringLiteral("2525"));
            d.cmbNeedTLS()->setCurrentIndex(2);
            d.txtOutBind()->setText(QStringLiteral("192.0.2.9"));
            d.cmdOk()->click();
        });
        w.relays()->cmdEdit()->click();
        // Selected again, so the second edit does not depend on what the first one left selected.
        select(w, {0});
        server("fMailProc_Relay124", [](fMailProc_Relay& d) {
            EXPECT_EQ(d.txtPort()->text(), "2525");
            EXPECT_EQ(d.cmbNeedTLS()->currentText(), "Required");
            EXPECT_EQ(d.txtOutBind()->text(), "192.0.2.9");
            d.cmdCancel()->click();
        });
        w.relays()->cmdEdit()->click();
        // Several rows selected: the newer editor edits none.
        select(w, {0, 1});
        // No dialog is prepared for this click or for the one with nothing selected, since neither
        // should open one.
        w.relays()->cmdEdit()->click();
        select(w, {});
        w.relays()->cmdEdit()->click();
        select(w, {1});
        twtest::saveScreenshot(&w, QStringLiteral("fMailProc_RelaysEdit124.edit"));
        w.cmdOk()->click();
    });
    EXPECT_TRUE(r.confirmed);
    // Settings that stay at their defaults are not written: the first row has TLS 2 and an address
    // and lists both, the other two are host and port only.
    EXPECT_EQ(r.display, "relay1:2525,NeedTLS=2,OutBind=192.0.2.9;relay2:26;relay2:26");
}

TEST_F(fMailProc_RelaysEditTest, KeysDoubleClickAndOrder) {
    const Result r = getRelay(Edition::Newer, "\"smtprelay\"\t\"a:1;b:2;c:3\"", [&](fMailProc_RelaysEdit& w) {
        w.activateWindow();
        // Keys and focus need an active window, so the test waits for it before sending any.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QAbstractItemView* view = w.lvRelay()->itemView();
        view->setFocus();
        // Ctrl+A selects every row; Delete removes them when the key comes up.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(w.lvRelay()->selectedItems().size(), 3);
        select(w, {2});
        // Press and release are sent apart to show that the row outlasts the press. The count is
        // still 3 in between, which a single keyClick would hide.
        QTest::keyPress(view, Qt::Key_Delete);
        EXPECT_EQ(w.lvRelay()->count(), 3);
        QTest::keyRelease(view, Qt::Key_Delete);
        EXPECT_EQ(rows(w), (QStringList{"a|1|Unencrypted|(default)", "b|2|Unencrypted|(default)"}));

        // A double click edits the selected row.
        select(w, {1});
        server("fMailProc_Relay124", [](fMailProc_Relay& d) {
            EXPECT_EQ(d.txtServer()->text(), "b");
            d.txtServer()->setText(QStringLiteral("bb"));
            d.cmdOk()->click();
        });
        // The signal is emitted directly, with no mouse position, so it is the selection that
        // decides which row is edited.
        emit w.lvRelay()->dblClick();
        EXPECT_EQ(w.lvRelay()->item(1)->text(), "bb");
        select(w, {0});
        server("fMailProc_Relay124", [](fMailProc_Relay& d) {
            EXPECT_EQ(d.txtServer()->text(), "a");
            d.cmdCancel()->click();
        });
        emit w.lvRelay()->dblClick();

        // Up and down move the selected row; the ends stay.
        select(w, {1});
        // The second click meets a row that is already first and changes nothing. The selection
        // travels with the row; otherwise that click and the two Down clicks below would act on
        // the other one.
        w.relays()->cmdUp()->click();
        w.relays()->cmdUp()->click();
        EXPECT_EQ(w.lvRelay()->item(0)->text(), "bb");
        w.relays()->cmdDown()->click();
        w.relays()->cmdDown()->click();
        EXPECT_EQ(w.lvRelay()->item(1)->text(), "bb");
        EXPECT_EQ(w.lvRelay()->selectedItem()->text(), "bb");
        // No sorting by a header.
        emit w.lvRelay()->columnClick(0);
        EXPECT_EQ(w.lvRelay()->item(0)->text(), "a");
        w.cmdOk()->click();
    });
    EXPECT_EQ(r.display, "a:1;bb:2");
}

// Enter in the list on one selected row edits that row and leaves the editor open; with several
// selected it does what Edit does (nothing in the newer editor, the current row in the older);
// with none it is OK, as from any other field of the editor, and the line of the rows comes
// back. An emptied list asks first.
TEST_F(fMailProc_RelaysEditTest, EnterEditsTheSelectedRowAndWithoutOneIsOk) {
    // Each edition is paired with a different key, Return on the main block and Enter on the
    // keypad, so both are covered.
    const struct {
        Edition edition;
        Qt::Key key;
    } cases[] = {{Edition::Newer, Qt::Key_Return}, {Edition::Older, Qt::Key_Enter}};
    for (const auto& c : cases) {
        const bool newer = c.edition == Edition::Newer;
        const QString line = newer ? "\"smtprelay\"\t\"a:1;b:2,NeedTLS=2\"" : "\"smtprelay\"\t\"a:1,b:2\"";
        // Both changes made below are in the expected text: b is renamed to c, and the random box
        // puts the "#" in front.
        const QString display = newer ? "#a:1;c:2,NeedTLS=2" : "#a:1,c:2";
        SCOPED_TRACE(line.toStdString());
        const Result r = getRelay(c.edition, line, [&](fMailProc_RelaysEdit& w) {
            QAbstractItemView* view = w.lvRelay()->itemView();
            select(w, {1});
            server(newer ? "fMailProc_Relay124" : "fMailProc_Relay", [](fMailProc_Relay& d) {
                EXPECT_EQ(d.txtServer()->text(), "b");
                EXPECT_EQ(d.txtPort()->text(), "2");
                d.txtServer()->setText(QStringLiteral("c"));
                d.cmdOk()->click();
            });
            twtest::PressInList(&w, view, c.key);
            // Checked after each step, so a dialog that did not open is reported at the step that
            // should have opened it.
            EXPECT_TRUE(ui.done());
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.lvRelay()->item(1)->text(), "c");

            select(w, {0, 1});
            // Rows 0 and 1 are both selected, and the older edition opens the current one, row 1,
            // which was renamed to "c" just before. For the newer edition nothing is prepared, as
            // no dialog may open.
            if (!newer)
                server("fMailProc_Relay", [](fMailProc_Relay& d) {
                    EXPECT_EQ(d.txtServer()->text(), "c");
                    d.cmdCancel()->click();
                });
            twtest::PressInList(&w, view, c.key);
            EXPECT_TRUE(ui.done());
            EXPECT_TRUE(w.isVisible());

            // The random choice made before Enter is part of what comes back.
            w.chkRelayRandom()->setChecked(true);
            select(w, {});
            // This has to be the last step, because with no row selected Enter acts as OK and
            // closes the editor.
            EXPECT_TRUE(twtest::EnterClosesDialog(&w, view, c.key));
        });
        EXPECT_TRUE(r.confirmed);
        EXPECT_EQ(r.display, display);
        EXPECT_EQ(r.action, "\"smtprelay\"\t\"" + display + "\"");
    }

    const Result emptied = getRelay(Edition::Newer, "\"smtprelay\"\t\"a:1\"", [&](fMailProc_RelaysEdit& w) {
        w.lvRelay()->selectAll();
        w.relays()->cmdRemove()->click();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.lvRelay()->itemView()->setFocus();
        // The opening words are enough here, since the test of the emptied list compares the whole
        // question.
        ui.message(testing::StartsWith("You have removed all servers."), Answer::No);
        QTest::keyClick(w.lvRelay()->itemView(), Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        ui.message(testing::StartsWith("You have removed all servers."), Answer::Yes);
        EXPECT_TRUE(twtest::EnterClosesDialog(&w, w.lvRelay()->itemView()));
    });
    EXPECT_TRUE(emptied.confirmed);
    EXPECT_EQ(emptied.action, "");
}

TEST_F(fMailProc_RelaysEditTest, ThePopupShowsWhatTheRowsAllow) {
    getRelay(Edition::Newer, "\"smtprelay\"\t\"a:1;b:2\"", [&](fMailProc_RelaysEdit& w) {
        platform::comctl::PopupMenu* menu = w.relays()->menu();
        EXPECT_EQ(menu->item(QStringLiteral("mnuServerNew"))->caption(), "&New SMTP Server...");
        // The menu key of the keyboard, which asks for the same popup as the right button but
        // carries no mouse position.
        int code = platform::ui::vk::Apps;

        // Right button beside the rows: New only.
        ui.popup(QString());
        // A y of 5000 lies far below the last row, so the click hits none and the entries that
        // need a row stay hidden.
        emit w.lvRelay()->mouseUp(platform::ui::button::Right, 0, QPoint(5, 5000));
        EXPECT_TRUE(visible("mnuServerNew"));
        EXPECT_FALSE(visible("mnuServerSep1"));
        EXPECT_FALSE(visible("mnuServerDelete"));
        EXPECT_FALSE(visible("mnuServerSep2"));
        EXPECT_FALSE(visible("mnuServerProperties"));

        // The key on two rows: Delete without Properties; Delete removes both without asking.
        w.lvRelay()->selectAll();
        // The choice is set before the signal, because the menu is shown and its entry carried out
        // before the emit returns. Both rows are already gone at the count below.
        ui.popup("mnuServerDelete");
        emit w.lvRelay()->keyUp(code, 0);
        EXPECT_TRUE(visible("mnuServerSep1"));
        EXPECT_FALSE(visible("mnuServerProperties"));
        EXPECT_EQ(w.lvRelay()->count(), 0);

        // New from the menu adds a row, Properties edits it.
        ui.popup("mnuServerNew");
        // The popup choice and the dialog it leads to are both prepared in advance, as one signal
        // sets off the two in turn.
        server("fMailProc_Relay124", [](fMailProc_Relay& d) {
            d.txtServer()->setText(QStringLiteral("c"));
            d.cmdOk()->click();
        });
        emit w.lvRelay()->mouseUp(platform::ui::button::Right, 0, QPoint(5, 5000));
        select(w, {0});
        ui.popup("mnuServerProperties");
        server("fMailProc_Relay124", [](fMailProc_Relay& d) {
            EXPECT_EQ(d.txtServer()->text(), "c");
            d.cmdCancel()->click();
        });
        emit w.lvRelay()->keyUp(code, 0);
        // One selected row brings up the second separator and Properties with it, which were
        // hidden while two rows were selected.
        EXPECT_TRUE(visible("mnuServerSep2"));
        EXPECT_TRUE(visible("mnuServerDelete"));
        w.cmdCancel()->click();
    });
}

TEST_F(fMailProc_RelaysEditTest, TheOlderEditionReadsAndWritesTheOlderForm) {
    // Lower-casing already shows in the rows: Relay1 is listed as relay1 before OK is pressed.
    modStartup::Preferences->setForceLowerCase(true);
    const Result r =
        getRelay(Edition::Older, "\"smtprelay\"\t\"#Relay1:26,relay2\"", [&](fMailProc_RelaysEdit& w) {
            EXPECT_EQ(w.lvRelay()->columnCount(), 2);
            EXPECT_TRUE(w.chkRelayRandom()->isChecked());
            // relay2 was given without a port and gets 25, as in the newer edition.
            EXPECT_EQ(rows(w), (QStringList{"relay1|26", "relay2|25"}));
            twtest::saveScreenshot(&w, IMailProcRelayEditor::WindowName);
            w.cmdOk()->click();
        });
    EXPECT_EQ(r.action, "\"smtprelay\"\t\"#relay1:26,relay2:25\"");
    EXPECT_EQ(r.display, "#relay1:26,relay2:25");

    modStartup::Preferences->setForceLowerCase(false);
    // The port "smtp" is not a number. That row is not edited, so its text is kept and written
    // back unchanged.
    const Result kept =
        getRelay(Edition::Older, "\"smtprelay\"\t\"Relay1:smtp,relay2:0\"", [&](fMailProc_RelaysEdit& w) {
            // With several rows selected the older editor edits the current one; its port shows
            // as the number the text begins with.
            w.lvRelay()->selectAll();
            // In Qt, setting the current index can change the selection as well, so selectAll is
            // called again afterwards. That leaves row 1 current with both rows selected.
            w.lvRelay()->itemView()->setCurrentIndex(w.lvRelay()->itemView()->model()->index(1, 0));
            w.lvRelay()->selectAll();
            server("fMailProc_Relay", [](fMailProc_Relay& d) {
                EXPECT_EQ(d.txtServer()->text(), "relay2");
                EXPECT_EQ(d.txtPort()->text(), "0");
                d.txtPort()->setText(QStringLiteral("27"));
                d.cmdOk()->click();
            });
            w.relays()->cmdEdit()->click();
            w.cmdOk()->click();
        });
    // Only the edited row changed: relay2 went from port 0 to 27, while the first one keeps its
    // capital and its port text.
    EXPECT_EQ(kept.display, "Relay1:smtp,relay2:27");
}
