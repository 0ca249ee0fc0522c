/*
 * Tests the properties window of one domain, with its aliases and its custom actions, against a
 * fake server. The two halves save differently: alias changes go to the server at once, while
 * action changes stay in the window until Close, which writes the file if the actions differ from
 * what was loaded. Each test passes open() a callback that works the window while it is modal;
 * when open() returns, the window has been closed and its traffic can be checked. Inside the
 * callback a bare sent() discards the opening requests, so the later check covers what followed.
 * Failures and lost connections are scripted as server replies placed just ahead of the request
 * they should hit.
 */
#include "console/domains/fDomain_Properties.h"
#include "DomainServerFixture.h"
#include "Screenshot.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/UnsentUploads.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using uiseam::Answer;

namespace {

// The path as the fake server's files are addressed. The requests below carry the same path
// without the leading backslash, and use the domain's name without the braces of its list key.
const QString kPath = QStringLiteral("\\domains\\1abc.com\\mailproc.tab");
// Storing changed actions sends the domain list, this listing, the read and the write, in that
// order; loading uses the listing and the read. Tests compare the whole sequence, so an added or
// reordered request shows up as a failure.
const QString kList = QStringLiteral("\"FILELIST\"\t\"domains\\1abc.com\"\t\"mailproc.tab\"");
const QString kGet = QStringLiteral("CFGFILEGET\tdomains\\1abc.com\\mailproc.tab");
const QString kSet = QStringLiteral("CFGFILESET\tdomains\\1abc.com\\mailproc.tab");
// Changed actions are written only while the server still has the domain.
const QString kDomains = QStringLiteral("DOMAINLIST\t*");

// The domain 1abc.com (list key "{1abc.com}") with the aliases b.com and c.com.
class fDomain_PropertiesTest : public DomainServerFixture {
protected:
    // The folder has to exist for the domain's file to be placed in it. The domain list is fetched
    // here because the window is given just a list key; tests that reconnect fetch it again. The
    // requests of this preparation are then discarded.
    void SetUp() override {
        DomainServerFixture::SetUp();
        server.withState([](twtest::ServerState& s) {
            s.accounts.addDomain("1abc.com");
            twtest::serverfiles::makeFolder(s, "\\domains\\1abc.com");
            s.objects.domainAliases << twtest::FakeDomainAlias{"1abc.com", "b.com"}
                                    << twtest::FakeDomainAlias{"1abc.com", "c.com"};
        });
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        sent();
    }
    // Opens the window on a tab; `drive` runs while it is shown, then Close is pressed unless
    // the window has gone.
    void open(qint32 tab, std::function<void(fDomain_Properties&)> drive, bool pressClose = true) {
        // GetDomainProperties blocks until the window closes, so the modal callback is registered
        // first and may capture the local variables by reference. The visibility check skips Close
        // when the callback has already closed the window or a lost connection has. cmdCancel is
        // the Close button, and pressing it is what stores changed actions.
        window = new fDomain_Properties;
        ui.modal("fDomain_Properties", [&, pressClose](QWidget* w) {
            auto* props = static_cast<fDomain_Properties*>(w);
            drive(*props);
            if (pressClose && props->isVisible()) props->cmdCancel()->click();
        });
        window->GetDomainProperties("{1abc.com}", tab);
    }
    // The window goes before the base fixture, whose server it talks to. The pointer is null if
    // the window has already been unloaded.
    void TearDown() override {
        if (window) platform::ui::unload(window);
        DomainServerFixture::TearDown();
    }
    // Reads the rows as shown; aliasesOnServer gives the server's side, so a test can tell a
    // change on screen from one that was really made.
    QStringList aliasRows() const {
        QStringList out;
        for (int i = 0; i < window->lvDomAliases()->count(); ++i)
            out << window->lvDomAliases()->item(i)->text();
        return out;
    }
    QStringList aliasesOnServer() {
        return State([](twtest::ServerState& s) {
            QStringList out;
            for (const auto& a : s.objects.domainAliases)
                out << a.alias;
            return out;
        });
    }
    // Selects the row whose text matches exactly, case included. With alone set, the other rows
    // are deselected on the way, so an earlier selection cannot leak into the next edit.
    void selectAlias(const QString& text, bool alone = true) {
        for (int i = 0; i < window->lvDomAliases()->count(); ++i) {
            auto* it = window->lvDomAliases()->item(i);
            if (alone) it->setSelected(false);
            if (it->text() == text) it->setSelected(true);
        }
    }

    // Guarded, since a test may unload the window itself before TearDown looks at it.
    QPointer<fDomain_Properties> window;
};

} // namespace

TEST(DomainAliases, BracketedAddresses) {
    // Brackets are optional, but there must be four parts, each of plain digits up to 255. The
    // refused cases are ones a lenient number parser would let through: "1e2" would read as 100,
    // "+5" as 5, and "0001" as 1. A missing or extra part, a trailing dot and a leading blank are
    // refused too.
    const std::pair<const char*, bool> cases[] = {
        {"[10.0.0.1]", true},   {"[255.255.255.255]", true}, {"10.0.0.1", true},     {"[1.2.3]", false},
        {"[1e2.0.0.1]", false}, {"[+5.0.0.1]", false},       {"[256.0.0.1]", false}, {"[1.2.3.]", false},
        {"[1.2.3.4.5]", false}, {"[0001.2.3.4]", false},     {"[ 1.2.3.4]", false},  {"[1.2]", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(fDomain_Properties::IsBracketedIPAddress(text), ok) << text;
}

TEST_F(fDomain_PropertiesTest, OpensOnTheChosenTabWithAliasesAndActions) {
    putFile(kPath, "\"Redirect\"\t\"Joe@A.com\"\r\n\"Bounce\"\t\"x\"\r\n\"smtp\"\r\n");
    // Tab 1 is the actions tab and tab 0 the aliases. Both halves are loaded whichever tab is
    // chosen, which is why the alias rows can be checked here.
    open(1, [&](fDomain_Properties& w) {
        EXPECT_EQ(w.windowTitle(), "1abc.com Properties");
        EXPECT_EQ(w.tcProperties()->selectedKey(), "tabActions");
        EXPECT_TRUE(w.pbActions()->isVisible());
        EXPECT_FALSE(w.pbAliases()->isVisible());
        EXPECT_EQ(aliasRows(), (QStringList{"b.com", "c.com"}));
        EXPECT_EQ(w.actions()->count(), 3);
        twtest::saveScreenshot(&w, "fDomain_Properties.actions");
        w.tcProperties()->setSelectedKey("tabAliases");
        EXPECT_TRUE(w.pbAliases()->isVisible());
        twtest::saveScreenshot(&w, "fDomain_Properties");
        // Two rows swapped before Close.
        w.actions()->lvActions()->item(2)->setSelected(true);
        w.actions()->MoveUp();
        sent();
    });
    // The domain looked for and the file read again before it is written.
    EXPECT_EQ(sent(), (QStringList{kDomains, kList, kGet, kSet}));
    EXPECT_EQ(lastUpload(), "\"Redirect\"\t\"Joe@A.com\"\r\n\"smtp\"\r\n\"Bounce\"\t\"x\"\r\n");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(fDomain_PropertiesTest, TheFileGoesByTheDomainsOwnNameAndKeepsUnknownLines) {
    // The first line ends in a backslash just before the closing quote. It must come back byte for
    // byte in its new place, so the backslash may not be taken as escaping the quote.
    putFile(kPath, "\"external\"\t\"0\"\t\"5\"\t\"c:\\x\\\"\r\n\"Bounce\"\t\"x\"\r\n");
    open(0, [&](fDomain_Properties& w) {
        // What opening costs: the aliases, the folder listing and the file, with nothing written.
        EXPECT_EQ(sent(), (QStringList{"ALIASDOMAINLIST\t1abc.com", kList, kGet}));
        w.actions()->lvActions()->item(1)->setSelected(true);
        w.actions()->MoveUp();
    });
    EXPECT_EQ(sent(), (QStringList{kDomains, kList, kGet, kSet}));
    EXPECT_EQ(lastUpload(), "\"Bounce\"\t\"x\"\r\n\"external\"\t\"0\"\t\"5\"\t\"c:\\x\\\"\r\n");
}

TEST_F(fDomain_PropertiesTest, AnEmptyListEmptiesTheFileAndWithoutOneNothingIsWritten) {
    putFile(kPath, "\"smtp\"\r\n");
    open(1, [&](fDomain_Properties& w) {
        // Deleting the rows changes the window alone; the file is untouched until Close.
        w.actions()->lvActions()->selectAll();
        ui.message("Are you sure you want to delete the selected action(s)?", Answer::Yes);
        w.actions()->Delete();
        sent();
    });
    EXPECT_EQ(sent(), (QStringList{kDomains, kList, kGet, kSet}));
    // Storing an empty list still goes through the full sequence, and afterwards the server has no
    // such file.
    EXPECT_EQ(fileOnServer(kPath), "(missing)");

    // No file and no rows: nothing changed, so the close sends nothing.
    open(1, [&](fDomain_Properties& w) {
        EXPECT_EQ(w.actions()->count(), 0);
        sent();
    });
    EXPECT_EQ(sent(), QStringList{});
    // The single upload is the one from the first close; the second added none.
    EXPECT_EQ(State([](twtest::ServerState& s) { return int(s.uploads.size()); }), 1);
}

// The decision rests on comparing the actions with those loaded, not on whether something was
// clicked, so a change that is undone counts as no change.
TEST_F(fDomain_PropertiesTest, CloseWritesTheFileOnlyWhenTheActionsChanged) {
    const QByteArray twoLines = "\"smtp\"\r\n\"Bounce\"\t\"x\"\r\n";
    // The moved row stays selected, which lets a following MoveUp act on the same row without
    // selecting it again.
    auto moveDown = [](fDomain_Properties& w, int row) {
        w.actions()->lvActions()->item(row)->setSelected(true);
        w.actions()->MoveDown();
    };
    struct Case {
        const char* name;
        QByteArray file;
        std::function<void(fDomain_Properties&)> drive;
        QByteArray written; // empty: nothing is sent and the file stays as it was
    };
    const Case cases[] = {
        {"opened and closed", twoLines, [](fDomain_Properties&) {}, {}},
        {"opened on the aliases",
         twoLines,
         [](fDomain_Properties& w) { w.tcProperties()->setSelectedKey("tabAliases"); },
         {}},
        {"moved down and back up",
         twoLines,
         [&](fDomain_Properties& w) {
             // "smtp" goes from row 0 to row 1 and back to 0. The order equals the file's again,
             // so Close must send nothing.
             moveDown(w, 0);
             w.actions()->MoveUp();
         },
         {}},
        {"a comment and a blank line", "# note\r\n\r\n", [](fDomain_Properties&) {}, {}},
        {"moved down", twoLines, [&](fDomain_Properties& w) { moveDown(w, 0); },
         "\"Bounce\"\t\"x\"\r\n\"smtp\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFile(kPath, c.file);
        // The server's uploads add up over the cases, so each case compares with the number it
        // started from.
        const int uploads = State([](twtest::ServerState& s) { return int(s.uploads.size()); });
        open(1, [&](fDomain_Properties& w) {
            sent();
            c.drive(w);
        });
        EXPECT_FALSE(window->isVisible());
        // Checking the traffic alone would not be enough: the file must also still hold its
        // comment and blank line, which a needless rewrite could lose.
        if (c.written.isEmpty()) {
            EXPECT_EQ(sent(), QStringList{});
            EXPECT_EQ(State([](twtest::ServerState& s) { return int(s.uploads.size()); }), uploads);
            EXPECT_EQ(fileOnServer(kPath), c.file);
        } else {
            EXPECT_EQ(sent(), (QStringList{kDomains, kList, kGet, kSet}));
            EXPECT_EQ(lastUpload(), c.written);
        }
        // Each case gets a new window, so no rows or selection carry over from the one before.
        platform::ui::unload(window);
    }
}

TEST_F(fDomain_PropertiesTest, AFailedReloadKeepsTheRowsSoCloseLeavesTheFileAsItWas) {
    putFile(kPath, "\"smtp\"\r\n\"Bounce\"\t\"x\"\r\n\"mailbox\"\r\n");
    open(1, [&](fDomain_Properties& w) {
        // Scripted after the window has opened, so the opening's own read succeeds and the reload
        // is the one that fails.
        server.scriptReply("CFGFILEGET", twtest::Reply::text(failure(twtest::Known::CannotOpenFile)));
        ui.message(testing::_);
        emit w.actions()->reloadRequested();
        // Had the failed reload cleared the rows, Close would compare none with the three loaded
        // and could empty the file.
        EXPECT_EQ(w.actions()->count(), 3);
        sent();
    });
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_EQ(fileOnServer(kPath), "\"smtp\"\r\n\"Bounce\"\t\"x\"\r\n\"mailbox\"\r\n");
}

TEST_F(fDomain_PropertiesTest, AfterAFailedStoreTheWindowCanBeLeftWithoutSaving) {
    putFile(kPath, "\"smtp\"\r\n\"mailbox\"\r\n");
    open(1, [&](fDomain_Properties& w) {
        w.actions()->lvActions()->item(1)->setSelected(true);
        w.actions()->MoveUp();
        const char* ask = "The custom actions could not be saved.  Close without saving them?";
        // A scripted reply serves one request, so the failure is queued again for the second
        // attempt below.
        server.scriptReply("CFGFILESET", twtest::Reply::text(failure(twtest::Known::CannotOpenFile)));
        ui.message(testing::_);
        // Two messages come in order: first the server's refusal, then the question. Answering No
        // keeps the window and its unsaved order, so the user can try again.
        ui.message(ask, Answer::No).buttons(uiseam::Buttons::YesNo);
        w.cmdCancel()->click();
        EXPECT_TRUE(w.isVisible());
        server.scriptReply("CFGFILESET", twtest::Reply::text(failure(twtest::Known::CannotOpenFile)));
        ui.message(testing::_);
        // Answering Yes closes without saving. The window is then hidden, so open() does not press
        // Close a third time.
        ui.message(ask, Answer::Yes);
        w.cmdCancel()->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(fileOnServer(kPath), "\"smtp\"\r\n\"mailbox\"\r\n");
}

TEST_F(fDomain_PropertiesTest, AWindowWhoseActionsCannotBeReadDoesNotOpen) {
    putFile(kPath, "\"smtp\"\r\n");
    // The aliases load but the file cannot be read. Opening with no rows would risk a later Close
    // overwriting actions nobody saw, so the window stays shut after the message.
    server.scriptReply("CFGFILEGET", twtest::Reply::text(failure(twtest::Known::CannotOpenFile)));
    ui.message(testing::_);
    window = new fDomain_Properties;
    window->GetDomainProperties("{1abc.com}", 0); // no modal expected
    EXPECT_FALSE(window->isVisible());
}

TEST_F(fDomain_PropertiesTest, NewAliasesAndAddressLiterals) {
    open(0, [&](fDomain_Properties& w) {
        const char* prompt =
            "Please enter a domain name which will act as an alias \r\nto the current domain.";
        // Names the DNS cannot carry too: a label over 63 characters, a name over 253.
        const QString refusedNames[] = {"[1e2.0.0.1]",
                                        "[1.2.3]",
                                        "bad..name",
                                        QString(250, u'a') + ".example.com",
                                        QString(64, u'b') + ".com",
                                        QStringList(64, "abc").join(u'.')};
        sent(); // what the opening asked
        for (const QString& refused : refusedNames) {
            ui.input(prompt, refused).title(uiseam::text("Domain Alias"));
            ui.message("The domain alias that you entered was invalid.").icon(uiseam::Icon::Exclamation);
            w.NewAlias();
        }
        // The refusals happen in the console, before any request is made.
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_EQ(aliasRows(), (QStringList{"b.com", "c.com"}));
        // The console takes the literal and sends it; this server refuses such names.
        ui.input(prompt, QString("[10.0.0.1]"));
        ui.message(testing::_);
        w.NewAlias();
        EXPECT_EQ(sent(), QStringList{"ALIASDOMAINADD\t1abc.com\t[10.0.0.1]"});
        // The name is lower-cased before it is sent. The prompt after it is cancelled, so the two
        // calls together account for a single request.
        ui.input(prompt, QString("UPPER.Net"));
        w.NewAlias();
        ui.input(prompt, std::nullopt);
        w.NewAlias();
        EXPECT_EQ(sent(), QStringList{"ALIASDOMAINADD\t1abc.com\tupper.net"});
        EXPECT_EQ(aliasRows(), (QStringList{"b.com", "c.com", "upper.net"}));
        // The new alias ends up selected, ready for a further edit or delete.
        EXPECT_EQ(w.lvDomAliases()->selectedItem()->text(), "upper.net");
    });
    EXPECT_EQ(aliasesOnServer(), (QStringList{"b.com", "c.com", "upper.net"}));
}

TEST_F(fDomain_PropertiesTest, EditAddsTheNewAliasBeforeRemovingTheOld) {
    open(0, [&](fDomain_Properties& w) {
        const auto prompt = testing::StartsWith("Please enter a domain name");
        selectAlias("b.com");
        sent();
        // Blanks around the name are trimmed and the case lowered, so " D.com " is sent as d.com.
        ui.input(prompt, QString(" D.com "));
        w.EditAlias();
        // The aliases are read first: one removed on the server meanwhile is not edited.
        EXPECT_EQ(sent(), (QStringList{"ALIASDOMAINLIST\t1abc.com", "ALIASDOMAINADD\t1abc.com\td.com",
                                       "ALIASDOMAINDEL\tb.com"}));
        EXPECT_EQ(aliasRows(), (QStringList{"c.com", "d.com"}));
        // A refused add leaves the old alias in place.
        selectAlias("c.com");
        // The order of add before remove matters here: when the add is refused, no removal follows
        // and the domain keeps c.com.
        server.scriptReply("ALIASDOMAINADD", twtest::Reply::text(failure(twtest::Known::DomainAliasExists)));
        ui.input(prompt, QString("e.com"));
        ui.message(testing::_);
        w.EditAlias();
        EXPECT_EQ(aliasRows(), (QStringList{"c.com", "d.com"}));
        sent();
        // The same name in another case, a bracketed literal, a label the DNS cannot carry:
        // nothing / refused, and nothing sent.
        ui.input(prompt, QString("C.COM"));
        w.EditAlias();
        // NewAlias accepts this literal but EditAlias refuses it, so the two do not share one rule
        // for names.
        ui.input(prompt, QString("[10.0.0.1]"));
        ui.message("The domain name that you entered was invalid.");
        w.EditAlias();
        ui.input(prompt, QString(64, u'e') + ".com");
        ui.message("The domain name that you entered was invalid.");
        w.EditAlias();
        EXPECT_TRUE(sent().isEmpty());
    });
    EXPECT_EQ(aliasesOnServer(), (QStringList{"c.com", "d.com"}));
}

TEST_F(fDomain_PropertiesTest, DeleteStopsAtTheFirstRefusal) {
    server.withState([](twtest::ServerState& s) {
        s.objects.domainAliases << twtest::FakeDomainAlias{"1abc.com", "d.com"};
    });
    open(0, [&](fDomain_Properties& w) {
        w.lvDomAliases()->selectAll();
        ui.message("Are you sure you want to delete the selected domain alias(es)?", Answer::Yes)
            .buttons(uiseam::Buttons::YesNo);
        // The replies are used in order: b.com is deleted, c.com is refused. The run stops there,
        // so d.com is not tried and keeps its row along with c.com.
        server.scriptReply("ALIASDOMAINDEL", twtest::Reply::text(twtest::okReply()));
        server.scriptReply("ALIASDOMAINDEL", twtest::Reply::text(failure(twtest::Known::BadName)));
        ui.message(testing::_);
        sent();
        w.DeleteAliases();
        // Each is read again first: the domain's aliases still list it.
        EXPECT_EQ(sent(), (QStringList{"ALIASDOMAINLIST\t1abc.com", "ALIASDOMAINDEL\tb.com",
                                       "ALIASDOMAINLIST\t1abc.com", "ALIASDOMAINDEL\tc.com"}));
        EXPECT_EQ(aliasRows(), (QStringList{"c.com", "d.com"}));
    });
}

TEST_F(fDomain_PropertiesTest, ALostConnectionClosesTheWindowAndSendsNothingMore) {
    // While loading the aliases: the window never opens and the file is not asked for.
    server.scriptReply("ALIASDOMAINLIST", twtest::Reply::closeOnly());
    ui.message(testing::_);
    window = new fDomain_Properties;
    window->GetDomainProperties("{1abc.com}", 0);
    // The loss during the first request must stop the loading there; a request for the file would
    // show up in this list.
    EXPECT_EQ(sent(), QStringList{"ALIASDOMAINLIST\t1abc.com"});
    EXPECT_FALSE(window->isVisible());
    platform::ui::unload(window);

    // While adding an alias: closed, and Close stores nothing.
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    sent();
    putFile(kPath, "\"smtp\"\r\n");
    open(0, [&](fDomain_Properties& w) {
        sent();
        server.scriptReply("ALIASDOMAINADD", twtest::Reply::closeOnly());
        ui.input(testing::_, QString("x.com"));
        // The connection went before an answer came, so the console cannot tell whether the alias
        // was added. The warning names the alias and the domain instead of claiming either
        // outcome.
        ui.message(uiseam::text(LostNotKnown(QStringLiteral("the new domain alias x.com of 1abc.com"))));
        w.NewAlias();
        EXPECT_FALSE(w.isVisible());
    });
    // Nothing follows the failed add: the window is already hidden, so open() does not press
    // Close.
    EXPECT_EQ(sent(), QStringList{"ALIASDOMAINADD\t1abc.com\tx.com"});

    // While storing: closed.
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    sent();
    putFile(kPath, "\"smtp\"\r\n\"mailbox\"\r\n");
    open(1, [&](fDomain_Properties& w) {
        sent();
        w.actions()->lvActions()->item(1)->setSelected(true);
        w.actions()->MoveUp();
        // The reply is scripted for the write itself, so the reads before it succeed and the loss
        // falls in the middle of storing.
        server.scriptReply("CFGFILESET", twtest::Reply::closeOnly());
        // The file was being written when the connection went: the loss warning says so.
        ui.message(uiseam::text(
            QStringLiteral(
                "The connection to the server has been lost.\r\n\r\nNot known whether saved (it was being "
                "sent): the custom actions of the domain 1abc.com (mailproc.tab).") +
            UnsentUploads::CutNote()));
    });
    EXPECT_FALSE(window->isVisible());
    // The write did leave the console, as its place in the list shows, yet the file below is
    // unchanged. This is the case where the result is unknown to the console.
    EXPECT_EQ(sent(), (QStringList{kDomains, kList, kGet, kSet}));
    EXPECT_EQ(fileOnServer(kPath), "\"smtp\"\r\n\"mailbox\"\r\n");
}
