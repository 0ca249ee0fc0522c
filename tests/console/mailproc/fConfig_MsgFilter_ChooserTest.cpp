/*
 * Runs the filter chooser dialog against the fixture's scripted server and checks both what it
 * shows and what it asks for. Each test puts files on the server, opens the dialog through Choose,
 * and acts on it from a callback that runs while the window is up. The name goes in and comes back
 * through one string, so a test can tell a confirmed choice from an untouched name. The commands
 * sent are compared as well, since their order and the point where they stop are part of the
 * behaviour. The last test checks the parsing of the description table without a window.
 */
#include "console/mailproc/fConfig_MsgFilter_Chooser.h"
#include "FilterFixture.h"
#include "Screenshot.h"
#include "platform/ui/Forms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using testing::HasSubstr;
using uiseam::text;

namespace {

class fConfig_MsgFilter_ChooserTest : public FilterFixture {
protected:
    // Opens the chooser on a name; `drive` runs while it shows, and nullptr expects no window.
    std::pair<bool, QString> Choose(const QString& name,
                                    std::function<void(fConfig_MsgFilter_Chooser&)> drive) {
        // A QPointer turns null if the dialog is deleted during the call, so the unload below only
        // runs on a dialog that still exists.
        QPointer<fConfig_MsgFilter_Chooser> w = new fConfig_MsgFilter_Chooser;
        // The window has to be announced before GetFilterName, because the callback runs inside
        // that call.
        if (drive)
            ui.modal(text(QStringLiteral("fConfig_MsgFilter_Chooser")),
                     [drive](QWidget* f) { drive(*static_cast<fConfig_MsgFilter_Chooser*>(f)); });
        // A copy is passed by reference, so the returned pair shows whether the call changed the
        // name.
        QString chosen = name;
        const bool ok = w->GetFilterName(chosen);
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return {ok, chosen};
    }
    static QStringList Entries(const QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    void PutFilters() {
        // The mixed case here and the different case of "SPAM.tab" in filterinfo.tab mean that a
        // description is found only if both names are brought to one case.
        PutFile(QStringLiteral("filters\\Spam.TAB"), "\"f.exe\"\r\n");
        PutFile(QStringLiteral("filters\\b.tab"), "\"f.exe\"\r\n");
        // Does not match "*.tab", so it must not turn up among the entries.
        PutFile(QStringLiteral("filters\\notes.txt"), "x\r\n");
        PutFile(QStringLiteral("filterinfo.tab"), "# descriptions\r\n"
                                                  "\"SPAM.tab\"\t\"Spam checks\"\r\n"
                                                  "\"b.tab\"\t\"B\"\t\"extra\"\r\n"
                                                  "\"b.tab\"\r\n");
    }
};

} // namespace

TEST_F(fConfig_MsgFilter_ChooserTest, TheFilesAreListedLowerCasedAndSortedWithTheirDescriptions) {
    PutFilters();
    const auto r = Choose(QString(), [&](fConfig_MsgFilter_Chooser& w) {
        EXPECT_EQ(w.windowTitle(), "Message Filter Chooser");
        EXPECT_EQ(w.cmdUpdate()->text(), "&OK");
        EXPECT_EQ(Entries(w.cmbFilterName()), (QStringList{"b.tab", "spam.tab"}));
        EXPECT_EQ(w.cmbFilterName()->currentText(), "b.tab");
        // Lines of one or of three fields give no description.
        EXPECT_EQ(w.txtDescription()->text(), "");
        EXPECT_TRUE(w.txtDescription()->isReadOnly());
        w.cmbFilterName()->setCurrentIndex(1);
        EXPECT_EQ(w.txtDescription()->text(), "Spam checks");
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_MsgFilter_Chooser"));
        w.cmdUpdate()->click();
    });
    EXPECT_TRUE(r.first);
    EXPECT_EQ(r.second, "spam.tab");
    // Two listings come before the read: the second one asks whether filterinfo.tab exists, and
    // the file is fetched only when it does.
    EXPECT_EQ(SentCommands(),
              (QStringList{"\"FILELIST\"\t\"\\filters\"\t\"*.tab\"", "\"FILELIST\"\t\"\"\t\"filterinfo.tab\"",
                           "CFGFILEGET\tfilterinfo.tab"}));
}

TEST_F(fConfig_MsgFilter_ChooserTest, ItOpensOnTheRulesNameExactlyAndCancelKeepsIt) {
    PutFilters();
    // "Spam.tab" differs from the entry "spam.tab" by one capital, so it counts as not found and
    // the first entry, "b.tab", is selected, just as for "other.tab".
    const struct {
        const char* name;
        const char* selected;
    } cases[] = {{"spam.tab", "spam.tab"}, {"Spam.tab", "b.tab"}, {"other.tab", "b.tab"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Choose(QString::fromLatin1(c.name), [&](fConfig_MsgFilter_Chooser& w) {
            EXPECT_EQ(w.cmbFilterName()->currentText(), QLatin1String(c.selected));
            w.cmdCancel()->click();
        });
        EXPECT_FALSE(r.first);
        // The caller's text survives even where the dialog had another entry selected.
        EXPECT_EQ(r.second, QLatin1String(c.name));
    }
}

TEST_F(fConfig_MsgFilter_ChooserTest, NoFilterOrAFailureOpensNoWindow) {
    // No filters folder at all.
    ui.message(text("There are no pre-existing message filters to choose from."));
    EXPECT_EQ(Choose(QStringLiteral("x.tab"), nullptr), std::make_pair(false, QStringLiteral("x.tab")));

    // Without filterinfo.tab the descriptions stay empty.
    PutFile(QStringLiteral("filters\\a.tab"), "\"f.exe\"\r\n");
    // One filter file is enough for the window to open, and the missing filterinfo.tab is not an
    // error.
    const auto plain = Choose(QString(), [](fConfig_MsgFilter_Chooser& w) {
        EXPECT_EQ(w.txtDescription()->text(), "");
        w.cmdUpdate()->click();
    });
    EXPECT_EQ(plain, std::make_pair(true, QStringLiteral("a.tab")));

    // A refused read of filterinfo.tab.
    PutFile(QStringLiteral("filterinfo.tab"), "\"a.tab\"\t\"A\"\r\n");
    // Here filterinfo.tab is listed but cannot be read, which ends the call with false before a
    // window opens, although a.tab could be offered.
    FailFileCommand("CFGFILEGET");
    EXPECT_FALSE(Choose(QString(), nullptr).first);

    // The connection lost at the listing: nothing more is sent.
    SentCommands();
    // The SentCommands call just above drops the commands recorded so far, so the later comparison
    // sees only those of this last attempt.
    server.scriptReply("FILELIST", twtest::Reply::closeOnly());
    ui.message(HasSubstr("connection"));
    EXPECT_FALSE(Choose(QString(), nullptr).first);
    EXPECT_EQ(SentCommands(), QStringList{"\"FILELIST\"\t\"\\filters\"\t\"*.tab\""});
    EXPECT_EQ(disconnects, 1);
}

TEST(fConfig_MsgFilter_Chooser, DescriptionTableTakesLinesOfTwoFields) {
    // "A.tab" is stored as "a.tab" and then overwritten by the unquoted line. The blank line, the
    // "#" line and the line of three fields add nothing, while "e.tab" counts with its empty
    // description, which leaves two entries.
    const auto table = fConfig_MsgFilter_Chooser::DescriptionTable(
        QStringLiteral("\"A.tab\"\t\"first\"\r\n\r\n#\"c.tab\"\t\"no\"\r\n\"d.tab\"\t\"x\"\t\"y\"\r\n"
                       "a.tab\tsecond\r\n\"e.tab\"\t\"\"\r\n"));
    EXPECT_EQ(table.value("a.tab"), "second"); // the last one wins
    EXPECT_FALSE(table.contains("c.tab"));
    EXPECT_FALSE(table.contains("d.tab"));
    EXPECT_TRUE(table.contains("e.tab"));
    EXPECT_EQ(table.size(), 2);
}
