/*
 * Checks the editor of a message filter, a file of Corvane filter lines in the server's filters
 * folder. Edit opens it on a file name and description and returns what GetFilter left in them;
 * LineEditor prepares the nested window in which one line is written. An added filter is first
 * looked up by name and then written, while an existing one is read at opening and read again
 * before it is replaced. The tests follow this through the commands sent and the bytes on the fake
 * server, including name checks, failed commands and a lost connection.
 */
#include "console/mailproc/fConfig_MsgFilter.h"
#include "FilterFixture.h"
#include "Screenshot.h"
#include "console/foundation/IFilterLineEditor.h"
#include "console/foundation/IMessageFilterEditor.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/UnsentUploads.h"
#include "console/mailproc/fConfig_CFilter.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using testing::HasSubstr;
using uiseam::Answer;
using uiseam::text;

namespace {

// The two texts go into GetFilter and come back from it, so after a cancel they should still hold
// what the test passed in.
struct Result {
    bool confirmed = false;
    QString fileName;
    QString description;
};

class fConfig_MsgFilterTest : public FilterFixture {
protected:
    // Opens the editor on a file (empty: a new filter); `drive` runs while it shows, and
    // nullptr expects no window at all.
    Result Edit(const QString& fileName, const QString& description,
                std::function<void(fConfig_MsgFilter&)> drive) {
        QPointer<fConfig_MsgFilter> w = new fConfig_MsgFilter;
        // Without a handler nothing is prepared to work a window, which is how the tests say that
        // the load has to fail first.
        if (drive)
            ui.modal(text(IMessageFilterEditor::WindowName),
                     [drive](QWidget* f) { drive(*static_cast<fConfig_MsgFilter*>(f)); });
        Result r{false, fileName, description};
        r.confirmed = w->GetFilter(r.fileName, r.description);
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return r;
    }
    // The line editor opened by New or Edit: the path (kept when empty) and OK.
    void LineEditor(const QString& path, std::function<void(fConfig_CFilter&)> more = {}) {
        // Merely registers the handler, so LineEditor has to be called before the click on Add or
        // Edit. Path and callback are captured by value because the handler runs after this method
        // has returned.
        ui.modal(text(IFilterLineEditor::WindowName), [path, more](QWidget* f) {
            auto& editor = *static_cast<fConfig_CFilter*>(f);
            // A message filter's lines take no white-list flag, so the box is off here even on a
            // server whose edition supports it.
            EXPECT_FALSE(editor.chkWLEX()->isEnabled());
            if (!path.isEmpty()) editor.txtFilter()->setText(path);
            // Runs after the path is set and before OK, so a test can add flags or parameters to
            // the line.
            if (more) more(editor);
            editor.cmdOk()->click();
        });
    }
    // Hides the fixture's method of the same name, hence the qualified call. The three columns are
    // the program's file name, its parameters joined by spaces and the flag in words.
    static QStringList Rows(fConfig_MsgFilter& w) { return FilterFixture::Rows(w.lvFilters(), 3); }
};

// One line with a flag and a parameter and one with just a path, in the CRLF form in which a file
// is uploaded.
const QByteArray kTwoLines = "\"!aex\"\t\"c:\\bin\\spamc.exe\"\t\"-x\"\r\n\"c:\\bin\\tag.exe\"\r\n";

} // namespace

TEST_F(fConfig_MsgFilterTest, ANewFilterIsTestedThenWrittenIntoTheFiltersFolder) {
    // The server has no filters folder yet: the first message filter makes it.
    const Result r = Edit(QString(), QString(), [&](fConfig_MsgFilter& w) {
        EXPECT_EQ(w.windowTitle(), "Message Filter");
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        LineEditor(QStringLiteral("c:\\bin\\spamc.exe"), [&](fConfig_CFilter& editor) {
            editor.chkAEX()->setChecked(true);
            // The prompt is queued in the line editor's handler, just before the click there that
            // raises it.
            ui.input(HasSubstr("new parameter"), QStringLiteral("-x"));
            editor.parameters()->cmdAdd()->click();
        });
        w.filters()->cmdAdd()->click();
        LineEditor(QStringLiteral("c:\\bin\\tag.exe"));
        w.filters()->cmdAdd()->click();
        // The aex flag reads as Authenticated, and a line without flags as Never.
        EXPECT_EQ(Rows(w), (QStringList{"spamc.exe|-x|Authenticated", "tag.exe||Never"}));
        EXPECT_EQ(w.lvFilters()->item(1)->key(), "PARAM-2");
        // Trimmed on saving. The caller gets "Spam" back with its capital, while the file on the
        // server is the lower-case spam.tab.
        w.txtFilterName()->setText(QStringLiteral(" Spam "));
        w.txtDescription()->setText(QStringLiteral("Spam checks"));
        twtest::saveScreenshot(&w, IMessageFilterEditor::WindowName);
        w.cmdUpdate()->click();
    });
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(r.fileName, "Spam");
    EXPECT_EQ(r.description, "Spam checks");
    EXPECT_EQ(SentCommands(),
              (QStringList{"\"FILELIST\"\t\"/filters\"\t\"spam.tab\"", "CFGFILESET\t/filters\\spam.tab"}));
    const auto stored = FileOf(QStringLiteral("filters\\spam.tab"));
    // Stops the test if no file was written, as the checks below dereference the value.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->split('\n').size(), 3); // two lines and the end
    EXPECT_TRUE(stored->startsWith("\"!aex\"\t\"c:\\bin\\spamc.exe\"\t\"-x\""));
    EXPECT_TRUE(stored->contains("\"c:\\bin\\tag.exe\""));
}

TEST_F(fConfig_MsgFilterTest, AnExistingFileIsNotOverwrittenByAnAdd) {
    PutFile(QStringLiteral("filters\\spam.tab"), kTwoLines);
    const Result r = Edit(QString(), QString(), [&](fConfig_MsgFilter& w) {
        LineEditor(QStringLiteral("c:\\other.exe"));
        w.filters()->cmdAdd()->click();
        // Written in capitals to show that the name is compared in lower case: SPAM leads to the
        // existing spam.tab.
        w.txtFilterName()->setText(QStringLiteral("SPAM"));
        ui.message(text("The filter already exists on the server."));
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        // A widget has the focus only while its window is active, which a test run cannot count
        // on, so an inactive window passes too.
        EXPECT_TRUE(w.txtFilterName()->hasFocus() || !w.isActiveWindow());
        // Position 4 is the end of the four letters of SPAM.
        EXPECT_EQ(w.txtFilterName()->cursorPosition(), 4);
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(r.confirmed);
    EXPECT_EQ(r.fileName, "");
    // The listing alone settles the refusal: the file is neither read nor written.
    EXPECT_EQ(SentCommands(), QStringList{"\"FILELIST\"\t\"/filters\"\t\"spam.tab\""});
    EXPECT_EQ(FileOf(QStringLiteral("filters\\spam.tab")), kTwoLines);
}

TEST_F(fConfig_MsgFilterTest, AnUpdateShowsOnlyTheLinesAndReplacesTheFileWithoutATest) {
    // Holds a remark, a blank line, a filter with three parameters, a filter disabled by "#" and a
    // plain filter. Just the two active filters become rows.
    PutFile(QStringLiteral("filters\\spam.tab"),
            "# "
            "checks\r\n\r\n\"!wlex\"\t\"c:\\bin\\spamc.exe\"\t\"1\"\t\"2\"\t\"3\"\r\n#\"x.exe\"\r\n\"tag."
            "exe\"\r\n");
    const Result r = Edit(QStringLiteral("spam.tab"), QStringLiteral("old"), [&](fConfig_MsgFilter& w) {
        EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
        // The name is fixed once the filter exists, and is shown without its .tab ending.
        EXPECT_FALSE(w.txtFilterName()->isEnabled());
        EXPECT_FALSE(w.lblFilterName()->isEnabled());
        EXPECT_EQ(w.txtFilterName()->text(), "spam");
        EXPECT_EQ(w.txtDescription()->text(), "old");
        EXPECT_EQ(Rows(w), (QStringList{"spamc.exe|1 2 3|Whitelisted", "tag.exe||Never"}));
        // Edited here, the white-list flag goes: the line editor has no white-list box.
        Select(w.lvFilters(), {0});
        // The empty path keeps the one already in the box, so the line editor is confirmed as it
        // opened and the change of flag comes from OK alone.
        LineEditor(QString());
        w.filters()->cmdEdit()->click();
        EXPECT_EQ(Rows(w), (QStringList{"spamc.exe|1 2 3|Never", "tag.exe||Never"}));
        // The description may be cleared; the caller gets the empty text back rather than the old
        // one.
        w.txtDescription()->setText(QString());
        w.cmdUpdate()->click();
    });
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(r.fileName, "spam");
    EXPECT_EQ(r.description, "");
    // Read at opening, read again before the write.
    EXPECT_EQ(SentCommands(),
              (QStringList{"\"FILELIST\"\t\"\\filters\"\t\"spam.tab\"", "CFGFILEGET\tfilters\\spam.tab",
                           "\"FILELIST\"\t\"\\filters\"\t\"spam.tab\"", "CFGFILEGET\tfilters\\spam.tab",
                           "CFGFILESET\t/filters\\spam.tab"}));
    const auto stored = FileOf(QStringLiteral("filters\\spam.tab"));
    ASSERT_TRUE(stored);
    // The file is rebuilt from the rows, so the remark and the disabled filter do not survive an
    // update.
    EXPECT_FALSE(stored->contains('#'));
    EXPECT_TRUE(stored->startsWith("\"c:\\bin\\spamc.exe\"\t\"1\"\t\"2\"\t\"3\""));
}

TEST_F(fConfig_MsgFilterTest, AnUpdateOverwritesAFileChangedMeanwhileOnlyWhenTheAdministratorSaysSo) {
    PutFile(QStringLiteral("filters\\spam.tab"), kTwoLines);
    const QByteArray theirs = kTwoLines + "\"c:\\bin\\new.exe\"\r\n";
    // What an update sends before it decides to write: a listing and a fresh copy of the file, to
    // compare with the one read at opening.
    const QStringList reread = {"\"FILELIST\"\t\"\\filters\"\t\"spam.tab\"", "CFGFILEGET\tfilters\\spam.tab"};
    const char* const question =
        "The message filter file spam.tab was changed on the server since it was opened.\r\n\r\nDo you want "
        "to overwrite it with your changes?  No leaves it as it is on the server and keeps your changes "
        "here.";
    const Result r = Edit(QStringLiteral("spam.tab"), QStringLiteral("d"), [&](fConfig_MsgFilter& w) {
        // The change is made while the editor is open, after it has read the file with the two
        // lines.
        PutFile(QStringLiteral("filters\\spam.tab"), theirs);
        // Each call hands over the commands sent since the last one, so this drops those of the
        // load and the check below sees just the update.
        SentCommands();
        // No ends the update before the write: the file keeps the three lines and the editor its
        // own two.
        ui.message(text(question), Answer::No).buttons(uiseam::Buttons::YesNo);
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(SentCommands(), reread);
        EXPECT_EQ(FileOf(QStringLiteral("filters\\spam.tab")), theirs);
        // No did not adopt the server's copy as the new basis, so the next update finds the same
        // difference and asks again.
        ui.message(text(question), Answer::Yes);
        w.cmdUpdate()->click();
    });
    EXPECT_TRUE(r.confirmed);
    // The read is repeated for the second update, and the write follows only now that the answer
    // is Yes.
    EXPECT_EQ(SentCommands(), reread + QStringList{"CFGFILESET\t/filters\\spam.tab"});
    // (The server keeps what it is sent with LF line ends.)
    EXPECT_EQ(FileOf(QStringLiteral("filters\\spam.tab")), QByteArray(kTwoLines).replace("\r\n", "\n"));
}

TEST_F(fConfig_MsgFilterTest, AFileThatCannotBeReadOpensNoEditor) {
    PutFile(QStringLiteral("filters\\spam.tab"), kTwoLines);
    // The file is listed but its contents cannot be fetched. Opening an empty editor here would
    // let an update replace lines the administrator never saw.
    FailFileCommand("CFGFILEGET");
    const Result r = Edit(QStringLiteral("spam.tab"), QStringLiteral("d"), nullptr);
    EXPECT_FALSE(r.confirmed);
    // The caller's name keeps its .tab ending, unlike after a confirmed edit, because nothing was
    // written back to it.
    EXPECT_EQ(r.fileName, "spam.tab");
    EXPECT_EQ(r.description, "d");
    EXPECT_FALSE(SentCommands().contains("CFGFILESET\t/filters\\spam.tab"));
    EXPECT_EQ(FileOf(QStringLiteral("filters\\spam.tab")), kTwoLines);

    // A filter whose file is gone opens empty.
    const Result gone = Edit(QStringLiteral("gone.tab"), QString(), [&](fConfig_MsgFilter& w) {
        // A missing file is not a failed read: the window opens with no rows instead of staying
        // away.
        EXPECT_EQ(w.lvFilters()->count(), 0);
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(gone.confirmed);
}

TEST_F(fConfig_MsgFilterTest, TheNameTheDescriptionAndTheListAreChecked) {
    // A space, an asterisk or a leading dot spoils a name, while a hyphen, an underscore, an at
    // sign and a dot further in are accepted. The description may hold a comma but no quote. The
    // two accepted names differ, as adding a filter whose file exists would be refused.
    const struct {
        const char* name;
        const char* description;
        const char* message; // nullptr: saved
    } cases[] = {
        {"", "", "Invalid filter name."},
        {"spam filter", "", "Invalid filter name."},
        {"spam*", "", "Invalid filter name."},
        {".spam", "", "Invalid filter name."},
        {"spam", "say \"hi\"", "The description contains invalid characters."},
        {"spam-filter_2", "Checks, all of them", nullptr},
        {"joe@a.com", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Edit(QString(), QString(), [&](fConfig_MsgFilter& w) {
            w.txtFilterName()->setText(QString::fromLatin1(c.name));
            w.txtDescription()->setText(QString::fromLatin1(c.description));
            // An empty list is refused once the name and description pass.
            if (!c.message) {
                // Reached only when the name and description pass, so the valid rows are first
                // tried with an empty list and then saved with one line.
                ui.message(text("The message filter must contain at least one Corvane filter."));
                w.cmdUpdate()->click();
                LineEditor(QStringLiteral("f.exe"));
                w.filters()->cmdAdd()->click();
            } else {
                // A line is added before the update, so that the refusal can come only from the
                // name or the description.
                LineEditor(QStringLiteral("f.exe"));
                w.filters()->cmdAdd()->click();
                ui.message(text(QLatin1String(c.message)));
            }
            // Serves both branches: it raises the queued message for a bad row and saves a good
            // one.
            w.cmdUpdate()->click();
            if (c.message) {
                EXPECT_TRUE(w.isVisible());
                w.cmdCancel()->click();
            }
        });
        EXPECT_EQ(r.confirmed, c.message == nullptr);
        // File names are lower case on the server. For a refused row this is where the file would
        // have gone, and it must not be there.
        const QString file = QStringLiteral("filters\\") + QString::fromLatin1(c.name).toLower() + ".tab";
        EXPECT_EQ(FileOf(file).has_value(), c.message == nullptr);
    }
}

TEST_F(fConfig_MsgFilterTest, RemoveAsksAndAFailedWriteKeepsTheEditorOpen) {
    PutFile(QStringLiteral("filters\\spam.tab"), kTwoLines);
    const Result r = Edit(QStringLiteral("spam.tab"), QString(), [&](fConfig_MsgFilter& w) {
        // Clears any selection made at opening, as Remove would otherwise ask for confirmation.
        Select(w.lvFilters(), {});
        ui.message(text("There are no Corvane filters selected."));
        w.filters()->cmdRemove()->click();
        Select(w.lvFilters(), {0});
        ui.message(text("Are you sure you want to delete the selected Corvane filter(s)?"), Answer::Yes)
            .buttons(uiseam::Buttons::YesNo);
        w.filters()->cmdRemove()->click();
        EXPECT_EQ(Rows(w), QStringList{"tag.exe||Never"});
        // Drops the commands sent while the file was loaded, so the list checked below starts with
        // the update.
        SentCommands();
        // Fails one write only: the second click on Update below goes through without any further
        // preparation.
        FailFileCommand("CFGFILESET");
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Rows(w), QStringList{"tag.exe||Never"});
        // The reading and comparing went well and the write itself was sent; it is its failure
        // that keeps the editor open with its rows.
        EXPECT_EQ(SentCommands(),
                  (QStringList{"\"FILELIST\"\t\"\\filters\"\t\"spam.tab\"", "CFGFILEGET\tfilters\\spam.tab",
                               "CFGFILESET\t/filters\\spam.tab"}));
        // A retry runs the whole sequence again. The failed write left the file as it was read at
        // opening, so there is no question about a change.
        w.cmdUpdate()->click();
    });
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(SentCommands(),
              (QStringList{"\"FILELIST\"\t\"\\filters\"\t\"spam.tab\"", "CFGFILEGET\tfilters\\spam.tab",
                           "CFGFILESET\t/filters\\spam.tab"}));
    const auto stored = FileOf(QStringLiteral("filters\\spam.tab"));
    ASSERT_TRUE(stored);
    // The row removed before the failed attempt is still gone in the file written by the retry.
    EXPECT_FALSE(stored->contains("spamc"));
}

TEST_F(fConfig_MsgFilterTest, ALostConnectionSendsNothingMore) {
    PutFile(QStringLiteral("filters\\spam.tab"), kTwoLines);
    // At the load: no window.
    server.scriptReply("FILELIST", twtest::Reply::closeOnly());
    ui.message(HasSubstr("connection"));
    // Null for the handler, as the connection is lost during the load and GetFilter has to return
    // without showing the window.
    const Result atLoad = Edit(QStringLiteral("spam.tab"), QString(), nullptr);
    EXPECT_FALSE(atLoad.confirmed);
    // The listing was the last command: the file is not asked for once the connection is gone.
    EXPECT_EQ(SentCommands(), QStringList{"\"FILELIST\"\t\"\\filters\"\t\"spam.tab\""});
    EXPECT_EQ(disconnects, 1);

    // At the save: the editor stays, and a second OK sends nothing.
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Drops the commands sent while connecting, which would otherwise head the list checked at the
    // end.
    SentCommands();
    const Result atSave = Edit(QString(), QString(), [&](fConfig_MsgFilter& w) {
        LineEditor(QStringLiteral("f.exe"));
        w.filters()->cmdAdd()->click();
        w.txtFilterName()->setText(QStringLiteral("new"));
        // The connection closes in reply to the write, after the listing has been answered, so the
        // console cannot tell whether the file was stored.
        server.scriptReply("CFGFILESET", twtest::Reply::closeOnly());
        // The file may have been cut short on the server; what was written is kept.
        ui.message(text(LostNotKnown(QStringLiteral("new.tab in /filters")) + UnsentUploads::CutNote()));
        w.cmdUpdate()->click();
        // Neither a second message nor another command is expected, and the list below holds one
        // listing and one write.
        w.cmdUpdate()->click();
        // The window is still open after both clicks, so it is closed here for GetFilter to
        // return, unconfirmed.
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(atSave.confirmed);
    EXPECT_EQ(SentCommands(),
              (QStringList{"\"FILELIST\"\t\"/filters\"\t\"new.tab\"", "CFGFILESET\t/filters\\new.tab"}));
}
