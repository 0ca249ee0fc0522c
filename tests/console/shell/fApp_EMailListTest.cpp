/*
 * Tests the address list editor through modGeneral::EditEmailList, from the text passed in to the
 * text handed back. The fixture's `edit` scripts the modal step, makes the blocking call and
 * checks that the editor is gone afterwards; each test supplies the function that works the
 * dialog. The list type selects the captions and the check for typed entries, and the preference
 * for lower case, read from the shared modStartup::Preferences, affects typed entries.
 */
#include "Screenshot.h"
#include "Script.h"
#include "TempRegistry.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/IEMailList.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_EMailList.h"
#include "platform/ui/Forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using uiseam::Icon;

QStringList entries(const fApp_EMailList& w) {
    QStringList out;
    for (int i = 0; i < w.lstEMail()->count(); ++i)
        out << w.lstEMail()->item(i)->text();
    return out;
}

// The editor as every caller reaches it, through the shared function: `drive` works the dialog
// while it is shown and ends it.
class fApp_EMailListTest : public TempRegistry {
protected:
    // The private registry comes first, so that the Configuration is created with it in place.
    void SetUp() override {
        TempRegistry::SetUp();
        GeneralDialogs::Register();
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
    }
    void TearDown() override {
        // Released before the registry it was created on is taken down.
        modStartup::Preferences.reset();
        TempRegistry::TearDown();
    }

    // `list` goes in and comes back through the same reference. `drive` has to close the dialog,
    // because EditEmailList does not return while it is open. The result is true for OK and false
    // for the other endings.
    bool edit(QString& list, qint32 type, std::function<void(fApp_EMailList&)> drive,
              const QString& prompt = QStringLiteral("Forward mail to")) {
        ui_.modal(uiseam::text(IEMailList::WindowName), [drive](QWidget* form) {
            auto* w = dynamic_cast<fApp_EMailList*>(form);
            ASSERT_NE(w, nullptr);
            drive(*w);
        });
        const bool answer = modGeneral::EditEmailList(list, prompt, type);
        EXPECT_TRUE(ui_.done());
        EXPECT_TRUE(platform::ui::forms().isEmpty()) << "the shared function unloads the editor";
        return answer;
    }

    uiseam::Script ui_;
};

TEST_F(fApp_EMailListTest, ReadsTheListAndGivesItBackOnOk) {
    struct Case {
        const char* list;
        QStringList shown;
        const char* returned;
    };
    const Case cases[] = {
        {"a;b", {"a", "b"}, "a; b"},
        {"a; b", {"a", "b"}, "a; b"},
        {"a;b;", {"a", "b", ""}, "a; b; "},
        {" Boss@Example.COM ;;Example.org",
         {"boss@example.com", "", "example.org"},
         "boss@example.com; ; example.org"},
        {"", {}, ""},
    };
    for (bool forceLower : {false, true}) {
        // Read entries are lower-cased whatever the preference says.
        modStartup::Preferences->setForceLowerCase(forceLower);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.list);
            QString list = QString::fromLatin1(c.list);
            QStringList shown;
            EXPECT_TRUE(edit(list, 1, [&](fApp_EMailList& w) {
                shown = entries(w);
                // Limits the picture to a single round out of all the combinations.
                if (forceLower && QString::fromLatin1(c.list) == "a;b")
                    twtest::saveScreenshot(&w, IEMailList::WindowName);
                w.cmdOk()->click();
            }));
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(list, c.returned);
        }
    }
}

TEST_F(fApp_EMailListTest, CaptionsFollowTheListType) {
    struct Case {
        qint32 type;
        const char* caption;
        const char* entry;
        const char* list;
    };
    // Types 0, 1 and 2 have captions of their own. Other numbers, tried here with 7 and -1, share
    // a general set, so an unknown type still opens a usable editor.
    const Case cases[] = {
        {0, "Email Address List Editor", "Email Address", "Email Address List"},
        {1, "Email Address and Domain List Editor", "Email Address or Domain Name",
         "Email Address and Domain Name List"},
        {2, "Domain List Editor", "Domain Name", "Domain Name List"},
        {7, "E-Mail and Domain List Editor", "Email Address or Domain", "Email and Domain List"},
        {-1, "E-Mail and Domain List Editor", "Email Address or Domain", "Email and Domain List"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QString list = QStringLiteral("x@y.org");
        edit(
            list, c.type,
            [&](fApp_EMailList& w) {
                EXPECT_EQ(w.windowTitle(), c.caption);
                EXPECT_EQ(w.lblEMail()->text(), c.entry);
                EXPECT_EQ(w.lblEMailList()->text(), c.list);
                EXPECT_EQ(w.lblPrompt()->text(), "Redirect to these addresses:");
                w.cmdOk()->click();
            },
            QStringLiteral("Redirect to these addresses:"));
    }
}

// Each entry is typed and added by the Add button, and again by Enter in the entry box, which
// adds as Add does and leaves the dialog open.
TEST_F(fApp_EMailListTest, TypedEntriesAreCheckedByTheListType) {
    struct Case {
        const char* name;
        qint32 type;
        bool forceLower;
        const char* typed;
        const char* refusal; // nullptr: accepted
        const char* returned;
    };
    // Type 0 takes addresses, 1 takes addresses and domains, 2 takes domains. Type 9 has no check,
    // so "any Thing" passes with its blank and its capital. Typed text keeps its case unless the
    // preference asks for lower case. Duplicates are added again, and an empty box adds nothing
    // and shows no message.
    const Case cases[] = {
        {"address kept as typed", 0, false, "New.Boss@Example.com", nullptr,
         "old@x.org; New.Boss@Example.com"},
        {"address lower-cased", 0, true, "New.Boss@Example.com", nullptr, "old@x.org; new.boss@example.com"},
        {"address list refuses a domain", 0, false, "example.com", "Invalid email address.", "old@x.org"},
        {"mixed list takes a domain", 1, false, "Example.com", nullptr, "old@x.org; Example.com"},
        {"mixed list takes an address", 1, false, "a@b.org", nullptr, "old@x.org; a@b.org"},
        {"mixed list refuses junk", 1, false, "not an address", "Invalid email address or domain name.",
         "old@x.org"},
        {"domain list refuses an address", 2, false, "a@b.org", "Invalid domain name.", "old@x.org"},
        {"domain list trims", 2, false, "  b.org  ", nullptr, "old@x.org; b.org"},
        {"wildcards refused", 1, false, "*@b.org", "Invalid email address or domain name.", "old@x.org"},
        {"untyped list takes anything", 9, false, "any Thing", nullptr, "old@x.org; any Thing"},
        {"duplicate added again", 0, false, "old@x.org", nullptr, "old@x.org; old@x.org"},
        {"empty box does nothing", 0, false, "", nullptr, "old@x.org"},
    };
    for (const bool enter : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (enter ? ", Enter" : ", Add"));
            modStartup::Preferences->setForceLowerCase(c.forceLower);
            QString list = QStringLiteral("old@x.org");
            EXPECT_TRUE(edit(list, c.type, [&](fApp_EMailList& w) {
                // Scripted while the editor is open, since the refusal box appears on top of it
                // when the entry is added.
                if (c.refusal)
                    ui_.message(uiseam::text(QString::fromLatin1(c.refusal)))
                        .icon(Icon::Exclamation)
                        .title(uiseam::text(QStringLiteral("Tarnwick")));
                QTest::keyClicks(w.txtEMail(), QString::fromLatin1(c.typed));
                if (enter) {
                    // Return must reach the entry box for it to mean Add; the check that follows
                    // shows that it did not press OK.
                    w.txtEMail()->setFocus();
                    QTest::keyClick(w.txtEMail(), Qt::Key_Return);
                    EXPECT_TRUE(w.isVisible());
                } else {
                    QTest::mouseClick(w.cmdEMailAdd(), Qt::LeftButton);
                }
                // Asked before the editor closes, so a refusal box that did not appear is reported
                // at this step.
                EXPECT_TRUE(ui_.done());
                if (c.refusal) {
                    EXPECT_EQ(w.txtEMail()->text(), c.typed) << "kept for correction";
                    // The whole refused text is selected, so the user's next keystroke replaces
                    // it.
                    EXPECT_EQ(w.txtEMail()->selectedText(), c.typed);
                    EXPECT_EQ(entries(w), QStringList{QStringLiteral("old@x.org")});
                } else {
                    EXPECT_TRUE(w.txtEMail()->text().isEmpty());
                }
                // The accepted entry is already in the list; OK only hands the list back.
                QTest::mouseClick(w.cmdOk(), Qt::LeftButton);
            }));
            EXPECT_EQ(list, c.returned);
        }
    }
}

TEST_F(fApp_EMailListTest, RemoveTakesEverySelectedEntry) {
    QString list = QStringLiteral("a;b;c;d;e");
    EXPECT_TRUE(edit(list, 9, [](fApp_EMailList& w) {
        QTest::mouseClick(w.cmdEMailDel(), Qt::LeftButton);
        EXPECT_EQ(entries(w).size(), 5) << "nothing selected, nothing removed";
        // Rows 1, 3 and 4 are b, d and e, so a and c must remain. The rows are not adjacent and
        // shift as entries go, which would show a removal that works with outdated row numbers.
        for (int row : {1, 3, 4})
            w.lstEMail()->item(row)->setSelected(true);
        QTest::mouseClick(w.cmdEMailDel(), Qt::LeftButton);
        EXPECT_EQ(entries(w), (QStringList{"a", "c"}));
        // Row 1 is now "c", because the rows closed up after the first removal. This time the
        // Delete key does the work of the button.
        w.lstEMail()->item(1)->setSelected(true);
        w.lstEMail()->setFocus();
        QTest::keyClick(w.lstEMail(), Qt::Key_Delete);
        EXPECT_EQ(entries(w), QStringList{"a"});
        QTest::mouseClick(w.cmdOk(), Qt::LeftButton);
    }));
    EXPECT_EQ(list, "a");

    // The empty part between the two separators is an entry too, so Ctrl+A selects four rows.
    list = QStringLiteral("a;b;;c");
    EXPECT_TRUE(edit(list, 9, [](fApp_EMailList& w) {
        w.lstEMail()->setFocus();
        QTest::keyClick(w.lstEMail(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(w.lstEMail()->selectedItems().size(), 4);
        QTest::keyClick(w.lstEMail(), Qt::Key_Delete);
        EXPECT_EQ(w.lstEMail()->count(), 0);
        QTest::mouseClick(w.cmdOk(), Qt::LeftButton);
    }));
    EXPECT_EQ(list, "") << "OK with an empty list gives the empty text";
}

TEST_F(fApp_EMailListTest, CancelEscapeAndTheFrameLeaveTheListAlone) {
    // Three ways to leave without OK: the button, the Escape key and closing the window by its
    // frame.
    const std::pair<const char*, std::function<void(fApp_EMailList&)>> endings[] = {
        {"Cancel", [](fApp_EMailList& w) { QTest::mouseClick(w.cmdCancel(), Qt::LeftButton); }},
        {"Escape", [](fApp_EMailList& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"frame", [](fApp_EMailList& w) { w.close(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        QString list = QStringLiteral("One@x.org;two@x.org");
        // The list is changed first, by one removal and one addition, so there is something to
        // throw away. The change is confirmed in the dialog before it is ended.
        EXPECT_FALSE(edit(list, 0, [&](fApp_EMailList& w) {
            w.lstEMail()->item(0)->setSelected(true);
            QTest::mouseClick(w.cmdEMailDel(), Qt::LeftButton);
            QTest::keyClicks(w.txtEMail(), QStringLiteral("three@x.org"));
            QTest::mouseClick(w.cmdEMailAdd(), Qt::LeftButton);
            EXPECT_EQ(entries(w), (QStringList{"two@x.org", "three@x.org"}));
            end(w);
        }));
        // The text must come back untouched: the capital in "One" and the separator without a
        // blank show that it was not even rewritten in the editor's own form.
        EXPECT_EQ(list, "One@x.org;two@x.org");
    }
}

} // namespace
