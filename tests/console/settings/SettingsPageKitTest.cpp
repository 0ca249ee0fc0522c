/*
 * Checks the helpers that list pages use to read keyed records, refuse a taken key and edit the
 * selected row. The fixture lends a real page with its list emptied, so the rows in a test are the
 * ones it made itself. Callbacks stand in for dialogs and can also change the list or destroy a
 * widget before they answer. Expected warnings are announced to the ui object before the call that
 * raises them.
 */
#include "console/settings/SettingsPageKit.h"
#include "ListPagesFixture.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using platform::comctl::ListItem;
using platform::comctl::ListView;

namespace {

// The editor open on a list page whose rows a test sets itself; the page's commands are not used.
class SettingsPageKitTest : public ListPagesFixture {
protected:
    // Gives null when the page is not found, so a test asserts the result before using it.
    // Clearing drops rows that loading may have made, since the tests compare whole lists and
    // counts.
    SettingsListPage* OpenPage() {
        Open();
        SettingsListPage* page = Page(QStringLiteral("UserDef"));
        if (page) page->list()->clear();
        return page;
    }
    // The name serves as both key and text, so a row can be found again by the word it shows.
    static void AddRows(ListView* list, std::initializer_list<const char*> names) {
        for (const char* name : names)
            list->addItem(QLatin1String(name), QLatin1String(name));
    }
};

} // namespace

TEST_F(SettingsPageKitTest, ReadKeyedMakesARowOfTheFirstRecordOfAKeyAndDropsTheLaterOnes) {
    SettingsListPage* page = OpenPage();
    ASSERT_TRUE(page);
    ServerTable table = ServerTable::Parse(QStringLiteral("\"a\"\t\"1\"\r\n"
                                                          "# before the second a\r\n"
                                                          "\"A\"\t\"2\"\r\n"
                                                          "\"b\"\t\"3\"\r\n"));
    QList<bool> made;
    for (const ServerTable::Record& r : table.Records())
        made << SettingsPageKit::ReadKeyed(*page, table, r, r.fields.at(0), [&](ListView& into) {
            // Runs just for a record that is taken: for "A" the answer is false and no row
            // appears.
            into.addItem(r.fields.at(0), r.fields.at(0))->setText(1, r.fields.at(1));
        });
    EXPECT_EQ(made, (QList<bool>{true, false, true}));
    EXPECT_EQ(Rows(page->list()), (QStringList{"a/1", "b/3"}));
    // The dropped record is gone from the file for good; the line before it stays, before the
    // next record written. A taken record written as read keeps its line.
    const QString written = table.Write(
        {{QStringLiteral("a"), {}, true}, {QStringLiteral("b"), {QStringLiteral("b"), QStringLiteral("4")}}});
    // Key a is handed over with no fields and its flag set, yet its old line returns; b brings new
    // fields, so its 3 becomes 4.
    EXPECT_EQ(written, "\"a\"\t\"1\"\r\n# before the second a\r\n\"b\"\t\"4\"\r\n");
}

TEST_F(SettingsPageKitTest, KeyFreeNeverCountsTheEditedRowAndWarnsOfATakenKey) {
    SettingsListPage* page = OpenPage();
    ASSERT_TRUE(page);
    ListView* list = page->list();
    AddRows(list, {"alpha", "beta"});
    ListItem* alpha = list->item(QStringLiteral("alpha"));
    ASSERT_TRUE(alpha);

    EXPECT_TRUE(SettingsPageKit::KeyFree(*page, QStringLiteral("gamma"), "taken"));
    // The row's own key in another letter case renames it.
    EXPECT_TRUE(SettingsPageKit::KeyFree(*page, QStringLiteral("ALPHA"), "taken", alpha));

    // The keys ignore letter case: another row's key is taken, whoever asks.
    ui.message(uiseam::text(QStringLiteral("The key is taken.")))
        .icon(uiseam::Icon::Exclamation)
        .buttons(uiseam::Buttons::OK);
    EXPECT_FALSE(SettingsPageKit::KeyFree(*page, QStringLiteral("Beta"), "The key is taken."));
    ui.message(uiseam::text(QStringLiteral("The key is taken.")))
        .icon(uiseam::Icon::Exclamation)
        .buttons(uiseam::Buttons::OK);
    // Passing alpha exempts alpha alone, so beta still clashes.
    EXPECT_FALSE(SettingsPageKit::KeyFree(*page, QStringLiteral("BETA"), "The key is taken.", alpha));
    EXPECT_EQ(list->count(), 2);
}

TEST_F(SettingsPageKitTest, RowEditAsksOnlyForOneSelectedRowAndFindsItAgainAfterTheDialog) {
    // What happens while the dialog is open, and what it answers.
    enum class During { Nothing, RowRemoved, RowsRebuilt, GuardedGone };
    // The selection, the event and the answer drive a round; asked and rowFound are what it must
    // give. Without exactly one selected row the callback is not run, so confirmed has no effect
    // there.
    struct Case {
        const char* name;
        QList<int> selected;
        During during;
        bool confirmed;
        bool asked;
        bool rowFound;
    };
    const Case cases[] = {
        {"no row selected", {}, During::Nothing, true, false, false},
        {"two rows selected", {0, 1}, During::Nothing, true, false, false},
        {"dialog cancelled", {1}, During::Nothing, false, true, false},
        {"dialog confirmed", {1}, During::Nothing, true, true, true},
        {"row removed meanwhile", {1}, During::RowRemoved, true, true, false},
        {"list filled anew meanwhile", {1}, During::RowsRebuilt, true, true, true},
        {"guarded widget gone meanwhile", {1}, During::GuardedGone, true, true, false},
    };
    SettingsListPage* page = OpenPage();
    ASSERT_TRUE(page);
    ListView* list = page->list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->clear();
        AddRows(list, {"alpha", "beta", "gamma"});
        for (int i : c.selected)
            list->item(i)->setSelected(true);
        // Has no parent, so the round must free it. The QPointer turns null if the callback
        // deletes the widget first, which makes the delete at the end of the round a no-op instead
        // of a second delete.
        auto* guarded = new QWidget;
        QPointer<QWidget> guardedAlive(guarded);

        SettingsPageKit::RowEdit edit(*page);
        EXPECT_EQ(edit.selected() != nullptr, c.selected.size() == 1);
        bool asked = false;
        ListItem* row = edit.Ask(guarded, [&] {
            asked = true;
            switch (c.during) {
            case During::Nothing:
                break;
            case During::RowRemoved:
                list->removeItem(QStringLiteral("beta"));
                break;
            case During::RowsRebuilt:
                // Destroys the selected row and puts a new beta at index 0 instead of 1. Neither
                // the old pointer nor the old index would find it; the key does.
                list->clear();
                AddRows(list, {"beta", "delta"});
                break;
            case During::GuardedGone:
                // Beta is still listed and the answer is yes, but Ask must return null because the
                // guarded widget no longer exists.
                delete guarded;
                break;
            }
            return c.confirmed;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(row != nullptr, c.rowFound);
        if (row) {
            EXPECT_EQ(row->key(), "beta");
            EXPECT_EQ(edit.key(), "beta");
        }
        delete guardedAlive.data();
    }
}

TEST_F(SettingsPageKitTest, AskedTakesTheAnswerOnlyWhileTheGuardedWidgetStands) {
    auto guarded = std::make_unique<QWidget>();
    EXPECT_TRUE(SettingsPageKit::Asked(guarded.get(), [] { return true; }));
    EXPECT_FALSE(SettingsPageKit::Asked(guarded.get(), [] { return false; }));
    EXPECT_FALSE(SettingsPageKit::Asked(guarded.get(), [&] {
        // The widget dies inside the callback, so the yes that follows counts as no. This call
        // comes last because it empties the pointer the others use.
        guarded.reset();
        return true;
    }));
}
