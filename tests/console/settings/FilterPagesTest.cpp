#include "EditorStandIns.h"
#include "ListPagesFixture.h"
#include "Screenshot.h"
#include "console/settings/FilterLineFile.h"
#include "console/settings/MessageFilterPages.h"
#include "console/settings/SmtpFilterPages.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/CommandTable.h"
#include "tests/support/fakeserver/HandlerSupport.h"
#include "tests/support/fakeserver/ReplyCatalog.h"

#include <QPushButton>
#include <deque>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::comctl::ListView;
using testing::HasSubstr;
using uiseam::Answer;

namespace {

// Builds one rule record in the order the file has it: sender, recipient, remote, local, filter.
// The rule editor takes the same values as filter, sender, recipient, local, remote, so the two
// addresses change places between a scripted answer and the expected upload.
QByteArray Rule(const char* sender, const char* recipient, const char* remote, const char* local,
                const char* filter) {
    // The first piece is made a QByteArray so that each + appends text; two plain char pointers
    // could not be added.
    return QByteArray("\"") + sender + "\"\t\"" + recipient + "\"\t\"" + remote + "\"\t\"" + local +
           "\"\t\"" + filter + "\"\r\n";
}

class FilterPagesTest : public ListPagesFixture {
protected:
    // The base is set up first, then the pages and dialog creators are registered, before a test
    // opens the window. The queues are emptied here because they are static members: an answer
    // left unused by one test would otherwise be taken by the next.
    void SetUp() override {
        ListPagesFixture::SetUp();
        MessageFilterPages::Register();
        SmtpFilterPages::Register();
        platform::ui::registerFormCreator("fConfig_CFilter", [] { return new FilterLineStandIn; });
        platform::ui::registerFormCreator("fConfig_MsgFilter", [] { return new MessageFilterStandIn; });
        platform::ui::registerFormCreator("fConfig_MsgFilter_Rule", [] { return new RuleStandIn; });
        FilterLineStandIn::answers.clear();
        FilterLineStandIn::given.clear();
        MessageFilterStandIn::answers.clear();
        MessageFilterStandIn::given.clear();
        RuleStandIn::answers.clear();
        RuleStandIn::given.clear();
    }
    void TearDown() override {
        ListPagesFixture::TearDown();
        SettingsPages::RegisterPart(QStringLiteral("message filters"), {});
        SettingsPages::RegisterPart(QStringLiteral("smtp filters"), {});
        for (const char* name : {"fConfig_CFilter", "fConfig_MsgFilter", "fConfig_MsgFilter_Rule"})
            platform::ui::registerFormCreator(name, {});
    }

    // Opens the editor and shows a page; the journal starts after it.
    ListView* OpenOn(const char* page, const char* list) {
        // The click makes the page read its file, so putFile has to come before this call. Callers
        // check the returned pointer before they use it.
        Open();
        Click(QLatin1String(page));
        return List(QLatin1String(list));
    }
    // Reads the server's own copy, not what the window believes. A missing file gives "(none)",
    // which keeps it apart from a file that exists but is empty.
    QByteArray FileOf(const QString& path) {
        return State(
            [&](twtest::ServerState& s) { return twtest::serverfiles::read(s, path).value_or("(none)"); });
    }
    // Presses OK; the window closes and the file's one upload is returned.
    QByteArray SaveAndUpload(const char* tag) {
        // The passes let the closing finish, after which window may already be null, hence the
        // test before isVisible. A wrong number of uploads is reported without stopping, and
        // value(0) then gives an empty array where an index could run past the end.
        window->cmdOk()->click();
        twtest::PumpPasses(2);
        EXPECT_FALSE(window && window->isVisible());
        const QList<QByteArray> uploads = uploadsOf(QLatin1String(tag));
        EXPECT_EQ(uploads.size(), 1);
        return uploads.value(0);
    }
    // The CFGFILESET lines the server received since the last call.
    QStringList uploadLines() {
        // Clearing the journal drops the other commands too, so a later call starts from an empty
        // record. The two characters chopped off are the line end.
        QStringList out;
        for (const QByteArray& line : server.journal())
            if (line.startsWith("CFGFILESET")) out << QString::fromLatin1(line).chopped(2);
        server.clearJournal();
        return out;
    }
    // Gives the keys in the order the rows are shown, so a comparison also checks the sorting.
    static QStringList Keys(const ListView* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->key();
        return out;
    }
    // Sets the state of each row both ways: a row whose key is not named loses its selection. A
    // key that no row has is passed over silently.
    void SelectKeys(ListView* list, const QStringList& keys) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(keys.contains(list->item(i)->key()));
    }
};

} // namespace

// --- The message filter list ----------------------------------------------------------------------

TEST_F(FilterPagesTest, FilterListTakesTheFolderAndTheLastDescriptionAndDropsStaleOnes) {
    // The folder spells the name "Spam.TAB" and the descriptions "SPAM.tab"; both must meet under
    // the key "spam.tab", while the row keeps the folder's spelling without its extension. Of the
    // two descriptions for it the later, "Junk mail", has to win.
    putFile("\\filters\\Spam.TAB", "\"c:\\a.exe\"\r\n");
    putFile("\\filters\\x.tab", "\"c:\\b.exe\"\r\n");
    putFile("\\filters\\notes.txt", "not a filter\r\n");
    putFile("\\filterinfo.tab", "# descriptions\r\n"
                                "\"SPAM.tab\"\t\"old\"\r\n"
                                "\"gone.tab\"\t\"a filter no longer there\"\r\n"
                                "\"SPAM.tab\"\t\"Junk mail\"\r\n");
    Open();
    // Takes away the commands sent while the window opened, so the next comparison holds just
    // those the click causes.
    sent();
    Click("filter");
    // The order matters to the expectation: the filters are listed first, then the description
    // file is looked for in the root, and it is fetched after that.
    EXPECT_EQ(sent(), (QStringList{"\"FILELIST\"\t\"\\filters\"\t\"*.tab\"",
                                   "\"FILELIST\"\t\"\"\t\"filterinfo.tab\"", "CFGFILEGET\tfilterinfo.tab"}));
    ListView* list = List("Filters");
    ASSERT_TRUE(list);
    EXPECT_TRUE(window->pConfigIsLoaded("filterlist"));
    EXPECT_EQ(Rows(list), (QStringList{"Spam/Junk mail", "x/"}));
    EXPECT_EQ(Keys(list), (QStringList{"spam.tab", "x.tab"}));
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-filter"));

    // A changed description: filterinfo.tab then names exactly the listed filters.
    MessageFilterStandIn::answers.push_back({"x", "Virus check"});
    SelectKeys(list, {"x.tab"});
    Page("Filters")->cmdEdit()->click();
    EXPECT_EQ(MessageFilterStandIn::given, QStringList{"x.tab|"});
    EXPECT_EQ(Rows(list), (QStringList{"Spam/Junk mail", "x/Virus check"}));
    // Records are written under the lower-case keys, once for each listed filter. The comment line
    // survives, while the older "SPAM.tab" record and the one for "gone.tab" disappear.
    EXPECT_EQ(SaveAndUpload("filterinfo.tab"), "# descriptions\r\n"
                                               "\"spam.tab\"\t\"Junk mail\"\r\n"
                                               "\"x.tab\"\t\"Virus check\"\r\n");
}

// The folder listing succeeds here and the read of the descriptions fails, so the page must not
// keep a half-read list.
TEST_F(FilterPagesTest, AFailedReadOfTheDescriptionsIsReadWholeAtTheNextVisit) {
    putFile("\\filters\\Spam.tab", "\"c:\\a.exe\"\r\n");
    putFile("\\filters\\x.tab", "\"c:\\b.exe\"\r\n");
    putFile("\\filterinfo.tab", "\"x.tab\"\t\"X\"\r\n");
    Open();
    // The scripted reply stands in for one CFGFILEGET; the next one gets the real file. Abort
    // answers the message box that the odd reply brings up.
    server.scriptReply("CFGFILEGET", twtest::Reply::text("-00999 Something odd\r\n"));
    ui.message(HasSubstr("unexpected response"), Answer::Abort);
    Click("filter");
    ListView* list = List("Filters");
    ASSERT_TRUE(list);
    // After the abort the state is back to NotRead, the page is disabled and even the names
    // already listed are gone. Otherwise a later save could write descriptions that had not been
    // read.
    EXPECT_EQ(window->ReadStateOf("filterlist"), ReadState::NotRead);
    EXPECT_FALSE(window->pageBody(PanelOf("filter"))->isEnabled());
    EXPECT_EQ(list->count(), 0);

    // The next visit lists the folder again into the empty list.
    Click("filter:in");
    // Leaving for another page first makes this click a new visit. Two rows, not four, show that
    // the second read did not add to leftovers of the first.
    Click("filter");
    EXPECT_TRUE(window->pConfigIsLoaded("filterlist"));
    EXPECT_EQ(Rows(list), (QStringList{"Spam/", "x/X"}));
}

// A missing folder and a missing description file are not failures: the page counts as read and
// stays enabled, so a first filter can be created.
TEST_F(FilterPagesTest, AServerWithoutTheFiltersFolderGivesAnEmptyReadList) {
    ListView* list = OpenOn("filter", "Filters");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(window->pConfigIsLoaded("filterlist"));
    EXPECT_TRUE(window->pageBody(PanelOf("filter"))->isEnabled());

    // New: the editor has written the file; the row shows the name as entered.
    MessageFilterStandIn::answers.push_back({"Big Spam", "Large mail"});
    Page("Filters")->cmdNew()->click();
    EXPECT_EQ(MessageFilterStandIn::given, QStringList{"|"});
    EXPECT_EQ(FileOf("\\filters\\big spam.tab"), "\"c:\\filters\\check.exe\"\n"); // kept with LF ends
    EXPECT_EQ(Keys(list), QStringList{"big spam.tab"});
    EXPECT_EQ(Rows(list), QStringList{"Big Spam/Large mail"});
    // The filter's own file is already on the server, but its description is not; the mark is what
    // gets filterinfo.tab uploaded on OK.
    EXPECT_TRUE(window->IsModified("filterlist"));
    EXPECT_EQ(SaveAndUpload("filterinfo.tab"), "\"big spam.tab\"\t\"Large mail\"\r\n");
}

TEST_F(FilterPagesTest, FilterNewAndEdit) {
    putFile("\\filters\\Spam.tab", "\"c:\\a.exe\"\r\n");
    putFile("\\filterinfo.tab", "\"spam.tab\"\t\"Junk\"\r\n");
    ListView* list = OpenOn("filter", "Filters");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("Filters");

    // Cancelled, and confirmed without a changed description: the list stays unmarked though
    // the editor rewrote the file. Two rows selected: Edit asks nothing.
    MessageFilterStandIn::answers.push_back({"", "", false});
    page->cmdNew()->click();
    SelectKeys(list, {"spam.tab"});
    MessageFilterStandIn::answers.push_back({"Spam", "Junk"});
    page->cmdEdit()->click();
    EXPECT_EQ(MessageFilterStandIn::given, (QStringList{"|", "spam.tab|Junk"}));
    EXPECT_FALSE(window->IsModified("filterlist"));

    // A new filter of a name the list holds in another letter case takes that row.
    MessageFilterStandIn::answers.push_back({"SPAM", "Junk mail"});
    // "SPAM" becomes "spam.tab", a key already in the list. The row is replaced, since a second
    // one would give two rows the same key and two records for one file.
    page->cmdNew()->click();
    EXPECT_EQ(Rows(list), QStringList{"SPAM/Junk mail"});
    EXPECT_TRUE(window->IsModified("filterlist"));
    MessageFilterStandIn::answers.push_back({"Other", ""});
    page->cmdNew()->click();
    SelectKeys(list, {"spam.tab", "other.tab"});
    // Drops the notes of the earlier dialogs, so an empty list afterwards proves that Edit with
    // two rows did not open the editor.
    MessageFilterStandIn::given.clear();
    page->cmdEdit()->click();
    EXPECT_TRUE(MessageFilterStandIn::given.isEmpty());
    EXPECT_EQ(Rows(list), (QStringList{"SPAM/Junk mail", "Other/"}));
}

// Message filters are deleted on the server as soon as the question is confirmed, not at OK. The
// cases check that a row goes when its file went and stays when the deletion failed.
TEST_F(FilterPagesTest, FilterRemoveDeletesEachFileAtOnceAndFollowsTheResult) {
    const QStringList names = {"a.tab", "b.tab", "c.tab"};
    // The command has a slash before the folder and a backslash after it; the expectation keeps
    // that mix exactly as the client sends it.
    const auto deletionOf = [](const QString& name) {
        return QStringLiteral("CFGFILESET\t/filters\\") + name;
    };
    // Asks the server which of the three files are left, in the same order as names, so the result
    // can be compared directly with the expected rows.
    const auto present = [&] {
        QStringList out;
        for (const QString& name : names)
            if (FileOf(QStringLiteral("\\filters\\") + name) != "(none)") out << name;
        return out;
    };
    const std::string question = "Are you sure you want to remove the selected message filter(s)?\r\n"
                                 "This change is permanent and can not be undone.";
    // One run of the removal: the replies forced for b.tab, the message boxes to expect, then the
    // commands sent, the rows left and whether the list ends up marked.
    struct Case {
        const char* what;
        QList<twtest::Reply> second; // the replies to the deletions of b.tab before the server's own
        std::function<void()> answers;
        QStringList sent, rows;
        bool marked;
    };
    const twtest::Reply odd = twtest::Reply::text("-00999 Something odd\r\n");
    // With "no" nothing is sent. In the second case b.tab is tried twice, Retry and then Abort,
    // yet c.tab is still deleted, so just b.tab stays. In the third the connection closes at
    // b.tab: c.tab is not sent, and both rows remain because neither removal is confirmed.
    const Case cases[] = {
        {"no", {}, [&] { ui.message(question, Answer::No); }, {}, names, false},
        {"aborted, after a retry",
         {odd, odd},
         [&] {
             // The second button, No, is the default, so pressing Enter by habit does not delete
             // files.
             ui.message(question, Answer::Yes)
                 .icon(uiseam::Icon::Exclamation)
                 .buttons(uiseam::Buttons::YesNo)
                 .defaultButton(2);
             ui.message(HasSubstr("unexpected response"), Answer::Retry);
             ui.message(HasSubstr("unexpected response"), Answer::Abort);
         },
         {deletionOf("a.tab"), deletionOf("b.tab"), deletionOf("b.tab"), deletionOf("c.tab")},
         {"b.tab"},
         true},
        {"dropped",
         {twtest::Reply::closeOnly()},
         [&] {
             ui.message(question, Answer::Yes);
             // One box: the loss, and that the server may have removed the file before it closed.
             ui.message(
                 uiseam::text(QStringLiteral("The connection to the server has been lost.\r\n\r\nNot known "
                                             "whether saved (it was being sent): the removal of b.tab in "
                                             "/filters.")));
         },
         {deletionOf("a.tab"), deletionOf("b.tab")},
         {"b.tab", "c.tab"},
         false},
    };
    // The files are put back for each case, as the case before may have removed some of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : names)
            putFile(QStringLiteral("\\filters\\") + name, "\"c:\\x.exe\"\r\n");
        // CFGFILESET as the server answers it, but for the scripted replies to b.tab.
        auto plan = std::make_shared<QList<twtest::Reply>>(c.second);
        // The handler takes the plan by shared pointer, so replies it uses up stay used up from
        // one call to the next. Slashes become backslashes to give the path the form under which
        // the server's files are stored.
        server.setHandler("CFGFILESET", [plan](twtest::Session& session, const twtest::Request& request) {
            const QString path =
                twtest::handlers::text(request.field(1)).replace(QLatin1Char('/'), QLatin1Char('\\'));
            // Returning here skips the upload, so b.tab stays on the server. With two planned
            // replies the first and second attempts meet them; a third would be handled normally.
            if (path.endsWith("b.tab") && !plan->isEmpty()) return plan->takeFirst();
            // An upload without data means deletion. The file is removed before the OK reply goes
            // out, so a confirmed deletion has really happened.
            return twtest::takeUpload(session, request, [path](twtest::Session& s, const QByteArray& data) {
                if (data.isEmpty()) twtest::serverfiles::remove(s.state(), path);
                return twtest::Reply::text(twtest::okReply());
            });
        });
        ListView* list = OpenOn("filter", "Filters");
        ASSERT_TRUE(list);
        // Nothing selected: no question, nothing sent.
        Page("Filters")->cmdRemove()->click();
        uploadLines();
        c.answers();
        SelectKeys(list, names);
        // The Delete key must lead to the same question and the same deletions as the Remove
        // button.
        Type(list, Qt::Key_Delete);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(uploadLines(), c.sent);
        // The expected rows are compared with the server's files and with the list's keys, which
        // ties the two together.
        EXPECT_EQ(present(), c.rows);
        ASSERT_TRUE(window);
        EXPECT_EQ(Keys(list), c.rows);
        EXPECT_EQ(window->IsModified("filterlist"), c.marked);
        // Data in one of these uploads would have written a file's content where a deletion was
        // meant.
        for (const auto& upload : State([](twtest::ServerState& s) { return s.uploads; }))
            EXPECT_TRUE(upload.data.isEmpty()) << upload.commandLine.toStdString();
        // Each case opens a window of its own, so this one is unloaded if it still is loaded; the
        // passes then let the pending work of closing run.
        if (platform::ui::isFormLoaded(window)) {
            window->hide();
            platform::ui::unload(window);
        }
        twtest::PumpPasses(2);
    }
}

// --- The rule lists ------------------------------------------------------------------------------

TEST_F(FilterPagesTest, RuleFilesKeepTheirOrderWhateverTheListShows) {
    struct Case {
        const char *page, *list, *tag;
    };
    // Incoming and outgoing rules differ in page, list and file name, and the same steps have to
    // hold for both.
    for (const Case& c : {Case{"filter:in", "FiltersIn", "filters.in.tab"},
                          Case{"filter:out", "FiltersOut", "filters.out.tab"}}) {
        SCOPED_TRACE(c.tag);
        // SetUp does not run between the two rounds, so the notes of the first are cleared by
        // hand.
        RuleStandIn::given.clear();
        // B, a record the reader refuses (a blank in its filter), A, C, and A again.
        const QByteArray refused = Rule("*", "*", "0.0.0.0/0", "0.0.0.0/0", "no filter");
        // The two equal A records must come out as two rows and be written back as two records.
        // The refused one has no row but has to keep its place in the file.
        putFile(QStringLiteral("\\") + c.tag, Rule("b@x.com", "*", "10.0.0.0/8", "0.0.0.0/0", "b.tab") +
                                                  refused +
                                                  Rule("*", "a@x.com", "1.2.3.4 /32", "0.0.0.0/0", "a.tab") +
                                                  Rule("*", "*", "0.0.0.0/0", "0.0.0.0/0", "c.tab") +
                                                  Rule("*", "a@x.com", "1.2.3.4 /32", "0.0.0.0/0", "a.tab"));
        ListView* list = OpenOn(c.page, c.list);
        ASSERT_TRUE(list);
        // Sorted by filter; a blank inside an address is shown.
        EXPECT_EQ(
            Rows(list),
            (QStringList{"a.tab/*/a@x.com/1.2.3.4 /32/0.0.0.0/0", "a.tab/*/a@x.com/1.2.3.4 /32/0.0.0.0/0",
                         "b.tab/b@x.com/*/10.0.0.0/8/0.0.0.0/0", "c.tab/*/*/0.0.0.0/0/0.0.0.0/0"}));
        twtest::saveScreenshot(window,
                               QStringLiteral("fConfig_Main125-") + QString(c.page).replace(':', '-'));

        // Edit B in its place, remove C, add D; Edit of two rows asks nothing.
        SettingsListPage* page = Page(c.list);
        // Row 2 is B, because the two A rows sort before it, although B is the first record in the
        // file. Its new filter name "b2.tab" still sorts between A and C, so C stays at row 3.
        Select(list, {2});
        RuleStandIn::answers.push_back({"b2.tab", "b@x.com", "*", "0.0.0.0/0", "10.1.0.0/16"});
        page->cmdEdit()->click();
        Select(list, {0, 1});
        page->cmdEdit()->click();
        Select(list, {3});
        page->cmdRemove()->click();
        RuleStandIn::answers.push_back({"d.tab", "d@x.com", "*", "0.0.0.0/0", "192.168.0.0/16"});
        page->cmdNew()->click();
        // Two notes for three clicks on Edit and New: the edit with two rows left none. New starts
        // with five empty values, which join to four bars.
        EXPECT_EQ(RuleStandIn::given, (QStringList{"b.tab|b@x.com|*|0.0.0.0/0|10.0.0.0/8", "||||"}));
        EXPECT_EQ(Rows(list), (QStringList{"a.tab/*/a@x.com/1.2.3.4 /32/0.0.0.0/0",
                                           "a.tab/*/a@x.com/1.2.3.4 /32/0.0.0.0/0",
                                           "b2.tab/b@x.com/*/10.1.0.0/16/0.0.0.0/0",
                                           "d.tab/d@x.com/*/192.168.0.0/16/0.0.0.0/0"}));
        // The saved order follows the file, not the sorted list: the edited B first, the refused
        // record after it, both A records, no C, and D at the end.
        EXPECT_EQ(SaveAndUpload(c.tag), Rule("b@x.com", "*", "10.1.0.0/16", "0.0.0.0/0", "b2.tab") + refused +
                                            Rule("*", "a@x.com", "1.2.3.4 /32", "0.0.0.0/0", "a.tab") +
                                            Rule("*", "a@x.com", "1.2.3.4 /32", "0.0.0.0/0", "a.tab") +
                                            Rule("d@x.com", "*", "192.168.0.0/16", "0.0.0.0/0", "d.tab"));
    }
}

TEST_F(FilterPagesTest, RulesTakeFiveFieldsAValidFilterAndValidAddressPatterns) {
    struct Case {
        QStringList fields;
        bool rule;
    };
    // The two addresses are not held to a format here: "x" and an empty string pass. Refused are a
    // blank or a wildcard in the filter, an empty sender, a blank in the recipient, and four or
    // six fields, even when the sixth is empty.
    const Case cases[] = {
        {{"*", "*", "0.0.0.0/0", "0.0.0.0/0", "spam.tab"}, true},
        {{"a@b.com", "*@b.com", "x", "", "filter@example.com"}, true},
        {{"*", "*", "0.0.0.0/0", "0.0.0.0/0", "spam tab"}, false},
        {{"*", "*", "0.0.0.0/0", "0.0.0.0/0", "sp*m"}, false},
        {{"", "*", "0.0.0.0/0", "0.0.0.0/0", "spam.tab"}, false},
        {{"*", "a b", "0.0.0.0/0", "0.0.0.0/0", "spam.tab"}, false},
        {{"*", "*", "0.0.0.0/0", "spam.tab"}, false},
        {{"*", "*", "0.0.0.0/0", "0.0.0.0/0", "spam.tab", ""}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageFilterPages::IsRule(c.fields), c.rule) << c.fields.join('|').toStdString();
}

// --- The SMTP filter lists -----------------------------------------------------------------------

TEST_F(FilterPagesTest, FilterLinesAreShownAsATableAndComeBackByteForByte) {
    // Mixes the forms a line can take: flags in either letter case, with "=1" or joined by a
    // comma, an unknown flag, unquoted fields, a line with one field, two equal lines, and a
    // comment and a blank line that get no row.
    const QByteArray file = "# pre-data filters\r\n"
                            "\"!aex\"\t\"c:\\filters\\check.exe\"\t\"-a\"\t\"-b\"\r\n"
                            "\"!AEX=1,WLEX\"\t\"c:\\filters\\both.exe\"\r\n"
                            "\r\n"
                            "\"!wlex\"\t\"c:\\filters\\white.exe\"\t\"p1\"\t\"p2\"\r\n"
                            "\"!scan\"\t\"c:\\filters\\odd.exe\"\t\"x\"\r\n"
                            "c:\\filters\\bare.exe\t-q\r\n"
                            "\"c:\\filters\\alone.exe\"\r\n"
                            "\"!aex\"\t\"c:\\filters\\check.exe\"\t\"-a\"\t\"-b\"\r\n"
                            "\"!aex\"\r\n";
    putFile("\\filters.pre-data.tab", file);
    ListView* list = OpenOn("filter:pre", "FiltersPreData");
    ASSERT_TRUE(list);
    EXPECT_TRUE(window->pConfigIsLoaded("filters.pre-data.tab"));
    // "!AEX=1,WLEX" gives both conditions. The unknown "!scan" is no flag, so it becomes the
    // command and the path moves into the arguments. A lone "!aex" has no command after it and is
    // shown as the command itself, still with "Authenticated".
    EXPECT_EQ(Rows(list),
              (QStringList{"!aex//Authenticated", "!scan/c:\\filters\\odd.exe x/Never", "alone.exe//Never",
                           "bare.exe/-q/Never", "both.exe//Authenticated, Whitelisted",
                           "check.exe/-a -b/Authenticated", "check.exe/-a -b/Authenticated",
                           "white.exe/p1 p2/Whitelisted"}));
    // The tag holds the line exactly as read, quoted or not. Rebuilding a line from the columns
    // would lose the quotes and the command's folder.
    EXPECT_EQ(list->item(5)->tag(), "\"!aex\"\t\"c:\\filters\\check.exe\"\t\"-a\"\t\"-b\"");
    EXPECT_EQ(list->item(3)->tag(), "c:\\filters\\bare.exe\t-q");
    // Equal lines need different keys, or an edit or removal could not tell which of the two is
    // meant.
    EXPECT_NE(list->item(5)->key(), list->item(6)->key());
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-filter-pre"));

    // Sorted by another column, a new line goes after the lines read.
    list->toggleSort(2);
    FilterLineStandIn::answers.push_back({"\"c:\\filters\\new.exe\"\t\"-n\"", "new.exe"});
    Page("FiltersPreData")->cmdNew()->click();
    // New passes an empty line and display name; "wlex" records that the white-list flag was set.
    EXPECT_EQ(FilterLineStandIn::given, QStringList{"||wlex"});
    // The upload is the original text plus one line, so comment, blank line and unquoted fields
    // pass through unchanged.
    EXPECT_EQ(SaveAndUpload("filters.pre-data.tab"), file + "\"c:\\filters\\new.exe\"\t\"-n\"\r\n");
}

TEST_F(FilterPagesTest, FilterLineFilesKeepTheirOrderThroughEditAndRemove) {
    // B, A, C as the file has them; the list shows A, B, C.
    const QString b = "\"c:\\f\\b.exe\"", a = "\"!aex\"\t\"c:\\f\\a.exe\"", c = "\"c:\\f\\c.exe\"\t\"1\"";
    // The comment stands directly before A, which is removed later on, so the test can follow
    // where it goes.
    putFile("\\filters.post-rcpt.tab", (b + "\r\n# keep me\r\n" + a + "\r\n" + c + "\r\n").toLatin1());
    ListView* list = OpenOn("filter:postrcpt", "FiltersPostRCPT");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("FiltersPostRCPT");
    EXPECT_EQ(Rows(list), (QStringList{"a.exe//Authenticated", "b.exe//Never", "c.exe/1/Never"}));

    // Edit of B: the editor's display name is the command; B stays in its place. An Edit
    // confirmed without a change marks the file all the same.
    Select(list, {1});
    FilterLineStandIn::answers.push_back({"\"!wlex\"\t\"c:\\f\\z.exe\"\t\"-z\"", "Z.EXE"});
    // Return has to act as Edit. The row then sorts after "c.exe", so the order ignores case: by
    // character code a capital Z would come before a small c.
    Type(list, Qt::Key_Return);
    EXPECT_EQ(FilterLineStandIn::given, QStringList{b + "|b.exe|wlex"});
    EXPECT_EQ(Rows(list), (QStringList{"a.exe//Authenticated", "c.exe/1/Never", "Z.EXE/-z/Whitelisted"}));
    // Two rows selected, or none: Edit asks nothing.
    Select(list, {0, 1});
    page->cmdEdit()->click();
    Select(list, {});
    page->cmdEdit()->click();
    // Still one note, from the edit of B: neither of the two clicks opened the editor.
    EXPECT_EQ(FilterLineStandIn::given.size(), 1);
    EXPECT_TRUE(window->IsModified("filters.post-rcpt.tab"));

    // A line equal to one there adds a second row; the removed A's comment goes before C.
    FilterLineStandIn::answers.push_back({c, "c.exe"});
    page->cmdNew()->click();
    EXPECT_EQ(list->count(), 4);
    // Row 0 is A, although it is the second line in the file.
    Select(list, {0});
    ui.message("Are you sure you want to delete the selected Corvane filter(s)?", Answer::Yes)
        .icon(uiseam::Icon::None)
        .buttons(uiseam::Buttons::YesNo)
        .defaultButton(1);
    page->cmdRemove()->click();
    // The new line sits where B was, the comment stays after it, and the equal c line follows the
    // one already there and is not merged with it.
    EXPECT_EQ(SaveAndUpload("filters.post-rcpt.tab"),
              ("\"!wlex\"\t\"c:\\f\\z.exe\"\t\"-z\"\r\n# keep me\r\n" + c + "\r\n" + c + "\r\n").toLatin1());
}

TEST_F(FilterPagesTest, FilterLineRemoveSaysWhenNothingIsSelectedAndAsks) {
    putFile("\\filters.post-data.tab", "\"c:\\f\\a.exe\"\r\n\"c:\\f\\b.exe\"\r\n\"c:\\f\\c.exe\"\r\n");
    ListView* list = OpenOn("filter:post", "FiltersPostData");
    ASSERT_TRUE(list);
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-filter-post"));
    SettingsListPage* page = Page("FiltersPostData");
    const std::string question = "Are you sure you want to delete the selected Corvane filter(s)?";

    // An empty selection brings an information box in place of the question.
    Select(list, {});
    ui.message("There are no Corvane filters selected.")
        .icon(uiseam::Icon::Information)
        .buttons(uiseam::Buttons::OK);
    Type(list, Qt::Key_Delete);
    // The first and last rows are chosen so that the rows to remove are not adjacent; removing the
    // first shifts the position of the other, and just "b.exe" may remain.
    Select(list, {0, 2});
    ui.message(question, Answer::No);
    page->cmdRemove()->click();
    // Both expected boxes have been shown by now. Answering No leaves the three rows and the file
    // unmarked.
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(list->count(), 3);
    EXPECT_FALSE(window->IsModified("filters.post-data.tab"));

    ui.message(question, Answer::Yes);
    Type(list, Qt::Key_Delete);
    EXPECT_EQ(Rows(list), QStringList{"b.exe//Never"});
    EXPECT_TRUE(window->IsModified("filters.post-data.tab"));
    // Cancel in the editor changes nothing.
    FilterLineStandIn::answers.push_back({"", "", false});
    page->cmdNew()->click();
    EXPECT_EQ(list->count(), 1);
    // The cancelled New has added nothing to the saved text.
    EXPECT_EQ(SaveAndUpload("filters.post-data.tab"), "\"c:\\f\\b.exe\"\r\n");
}

// With no file on the server the page still counts as read, so it is not fetched again at the next
// visit and can be filled and saved.
TEST_F(FilterPagesTest, AMissingFilterLineFileCountsAsReadAndAnEmptyListIsBlank) {
    ListView* list = OpenOn("filter:postrcpt", "FiltersPostRCPT");
    ASSERT_TRUE(list);
    EXPECT_TRUE(window->pConfigIsLoaded("filters.post-rcpt.tab"));
    EXPECT_EQ(list->count(), 0);
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-filter-postrcpt"));
    // Not asked for again.
    Click("filter");
    // Drops what the visits so far have sent, so the empty result below speaks for the return to
    // the page alone.
    sent();
    Click("filter:postrcpt");
    EXPECT_EQ(sent(), QStringList{});

    FilterLineStandIn::answers.push_back({"\"c:\\f\\a.exe\"", "a.exe"});
    Page("FiltersPostRCPT")->cmdNew()->click();
    Select(list, {0});
    Page("FiltersPostRCPT")->RemoveSelected();
    // Adding a line and removing it leaves the list empty but marked. It is saved as the line
    // "#Blank", not as empty data, which in the removal test above is what deletes a file.
    EXPECT_EQ(SaveAndUpload("filters.post-rcpt.tab"), "#Blank\r\n");
}

// Calls the display function directly on a row, so neither a server nor the settings window is
// needed.
TEST(FilterLineRows, TheOlderEditionsShowOnlyAexAsIgnoreIfAuthenticated) {
    struct Case {
        const char* line;
        const char* shown; // command/arguments/ignore
    };
    // "!aex" counts as a flag in either letter case, but just when it is the whole field. "!aex=1"
    // and "!aex,wlex" are taken as the command, which pushes the path into the arguments and gives
    // "No".
    const Case cases[] = {
        {"\"!aex\"\t\"c:\\f\\a.exe\"\t\"-x\"", "a.exe/-x/Yes"},
        {"\"!AEX\"\t\"c:\\f\\a.exe\"", "a.exe//Yes"},
        {"\"!aex=1\"\t\"c:\\f\\a.exe\"", "!aex=1/c:\\f\\a.exe/No"},
        {"\"!aex,wlex\"\t\"c:\\f\\a.exe\"", "!aex,wlex/c:\\f\\a.exe/No"},
        {"\"c:\\f\\a.exe\"\t\"-x\"", "a.exe/-x/No"},
    };
    // The three columns are created first because ShowLine's results are read back from columns 0
    // to 2.
    ListView list;
    for (int i = 0; i < 3; ++i)
        list.addColumn(QString::number(i));
    for (const Case& c : cases) {
        platform::comctl::ListItem* row = list.addItem(QString(), QString());
        // The last argument, true, selects the older reading, with "Yes" or "No" in the third
        // column.
        SmtpFilterPages::ShowLine(*row, QString::fromLatin1(c.line), true);
        EXPECT_EQ(QStringList({row->text(0), row->text(1), row->text(2)}).join('/'), c.shown) << c.line;
    }
}

// Checks the parsed file without a list: entries have keys, while comments and blank lines are
// kept around them.
TEST(FilterLineFiles, KeptLinesFollowTheirLineAndAnEmptyFileIsBlank) {
    // One counter serves all the parses below, so keys go on from one to the next. The first file
    // uses 1 and 2, the "#Blank" file has no entry and uses none, and the line "X" therefore gets
    // 3.
    int n = 0;
    const auto key = [&n] { return QString::number(++n); };
    // The leading "#Blank" is a placeholder and is not kept: the text written from this file
    // starts with "# one".
    const FilterLineFile file = FilterLineFile::Parse("#Blank\r\n# one\r\nA\r\n\r\nB\r\n# end\r\n", key);
    QStringList entries;
    for (const FilterLineFile::Entry& e : file.Entries())
        entries << e.key + "=" + e.line;
    EXPECT_EQ(entries, (QStringList{"1=A", "2=B"}));
    EXPECT_EQ(file.Write({{"1", "A"}, {"2", "B"}}), "# one\r\nA\r\n\r\nB\r\n# end\r\n");
    // Entries are matched by key, not by text: "2" puts B2 where B was. A is left out and goes,
    // but the comment above it and the blank line below it stay.
    EXPECT_EQ(file.Write({{"2", "B2"}}), "# one\r\n\r\nB2\r\n# end\r\n");
    // With no entries left the kept lines are still written, and as these make the text non-empty,
    // no "#Blank" is added.
    EXPECT_EQ(file.Write({}), "# one\r\n\r\n# end\r\n");
    EXPECT_EQ(FilterLineFile::Parse("#Blank\r\n", key).Write({}), "#Blank\r\n");
    // A last line without its line end gets one.
    EXPECT_EQ(FilterLineFile::Parse("X", key).Write({{"3", "X"}}), "X\r\n");
}

// The edition for servers 1.19 to 1.22 heads the third column "Ignore if Authenticated", reads
// only "!aex" as a flag and opens the line editor without its white-list flag; 1.23 reads the
// lines as 1.25 does.
TEST_F(FilterPagesTest, TheOlderEditionsShowTheirFilterLinesAndOpenTheEditorWithoutTheWhiteListFlag) {
    // The three lines separate the editions: a plain "!aex" is a flag in both, the joined
    // "!aex,wlex" in just one, and the last line has no flag.
    const QByteArray file = "\"!aex\"\t\"c:\\f\\check.exe\"\t\"-a\"\t\"-b\"\r\n"
                            "\"!aex,wlex\"\t\"c:\\f\\both.exe\"\t\"p1\"\r\n"
                            "\"c:\\f\\plain.exe\"\t\"-q\"\r\n";
    struct Case {
        const char* version;
        ServerTabEdition edition;
        const char* header;
        QStringList rows;
        const char* offered; // what the line editor was given for New
    };
    // In the older edition the joined flags are the command, "!aex,wlex", and sort first by their
    // exclamation mark. In the other the same line appears as "both.exe" with both conditions.
    const Case cases[] = {
        {"1.22",
         ServerTabEdition::Main,
         "Ignore if Authenticated",
         {"!aex,wlex/c:\\f\\both.exe p1/No", "check.exe/-a -b/Yes", "plain.exe/-q/No"},
         "||-"},
        {"1.23",
         ServerTabEdition::Main123,
         "Ignore",
         {"both.exe/p1/Authenticated, Whitelisted", "check.exe/-a -b/Authenticated", "plain.exe/-q/Never"},
         "||wlex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FilterLineStandIn::given.clear();
        // Puts the starting lines back, because a case ends by saving changed ones.
        putFile("\\filters.pre-data.tab", file);
        // The version is set before connecting, so the connection is made to a server of that
        // version. The window is then built here directly, as it has to be given its edition.
        server.setEdition(QLatin1String(c.version));
        Connect();
        window = new fConfig_Main125(c.edition);
        window->show();
        Click("filter:pre");
        ListView* list = List("FiltersPreData");
        ASSERT_TRUE(list);
        // The headers of the second list are checked as well, though its page has not been opened:
        // the columns exist before a page is visited.
        for (const char* name : {"FiltersPreData", "FiltersPostData"}) {
            ASSERT_TRUE(List(name)) << name;
            EXPECT_EQ(List(name)->column(0)->text(), "Command");
            EXPECT_EQ(List(name)->column(1)->text(), "Arguments");
            EXPECT_EQ(List(name)->column(2)->text(), c.header) << name;
        }
        EXPECT_EQ(Rows(list), c.rows);
        const QString edition = fConfig_Main125::FormNameOf(c.edition);
        if (c.edition == ServerTabEdition::Main) {
            twtest::saveScreenshot(window, edition + "-filter-pre");
            Click("filter:post");
            twtest::saveScreenshot(window, edition + "-filter-post");
        }

        // New: the editor's answer is shown by the edition's reading of it.
        FilterLineStandIn::answers.push_back({"\"!aex\"\t\"c:\\f\\new.exe\"\t\"-n\"\t\"x y\"", "new.exe"});
        // The editor's answer has "x y" as one quoted argument. The row joins the arguments with
        // blanks to "-n x y", so the grouping is visible just in the saved line.
        Page("FiltersPreData")->cmdNew()->click();
        EXPECT_EQ(FilterLineStandIn::given, QStringList{c.offered});
        ASSERT_EQ(list->count(), 4);
        QStringList rows = Rows(list);
        EXPECT_TRUE(rows.contains(c.edition == ServerTabEdition::Main ? "new.exe/-n x y/Yes"
                                                                      : "new.exe/-n x y/Authenticated"))
            << rows.join('|').toStdString();

        // Edit of the line with both flags: the editor is offered the line as read.
        int both = -1;
        // The row is found by its stored line, since its shown command differs between the
        // editions.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->tag().contains("both.exe")) both = i;
        ASSERT_GE(both, 0);
        Select(list, {both});
        FilterLineStandIn::answers.push_back({"\"c:\\f\\both.exe\"\t\"p2\"", "both.exe"});
        Page("FiltersPreData")->cmdEdit()->click();
        ASSERT_EQ(FilterLineStandIn::given.size(), 2);
        // Start and end of the note are checked and the display name between them is left open.
        EXPECT_TRUE(FilterLineStandIn::given.at(1).startsWith("\"!aex,wlex\"\t\"c:\\f\\both.exe\"\t\"p1\"|"))
            << FilterLineStandIn::given.at(1).toStdString();
        // Adding 2 skips the two bars of the New note: "||wlex" leaves "wlex" and "||-" leaves
        // "-". Each entry in the table must therefore begin with two bars.
        EXPECT_TRUE(FilterLineStandIn::given.at(1).endsWith(QString("|") + (c.offered + 2)));
        rows = Rows(list);
        EXPECT_TRUE(
            rows.contains(c.edition == ServerTabEdition::Main ? "both.exe/p2/No" : "both.exe/p2/Never"))
            << rows.join('|').toStdString();
        // The edited line keeps its second place and loses its flags, as the answer had none; the
        // new line comes last, with its quotes intact.
        EXPECT_EQ(SaveAndUpload("filters.pre-data.tab"), "\"!aex\"\t\"c:\\f\\check.exe\"\t\"-a\"\t\"-b\"\r\n"
                                                         "\"c:\\f\\both.exe\"\t\"p2\"\r\n"
                                                         "\"c:\\f\\plain.exe\"\t\"-q\"\r\n"
                                                         "\"!aex\"\t\"c:\\f\\new.exe\"\t\"-n\"\t\"x y\"\r\n");
        // Closing with OK may already have cleared the pointer, so the window is unloaded here
        // just if it is still there.
        if (window) {
            window->hide();
            platform::ui::unload(window);
        }
        twtest::PumpPasses(2);
        // Without this the next case would find this case's upload too, and SaveAndUpload expects
        // exactly one.
        clearUploads();
    }
}
