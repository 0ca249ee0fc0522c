/*
 * Drives the additional settings window of a mailing list against a fake server and checks what it
 * shows, what it sends and what the server holds afterwards. The fixture seeds an alias and a
 * custom-action file; open() creates the window by name and runs the test's lambda while the
 * window is up. The journal of sent command lines is shared by the helpers: lines() empties it, so
 * a test calls it right before the step it wants to measure. Expected dialogs are queued before
 * the click that raises them.
 */
#include "console/properties/fUser_InfoMLAdv.h"
#include "../mailboxes/MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ServerConnection.h"
#include "console/properties/AliasesTab.h"
#include "console/properties/CustomActionsTab.h"
#include "console/properties/Pop3LinksTab.h"
#include "console/properties/PropertyForms.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using uiseam::Answer;
using uiseam::text;

namespace {

const QString kPath = QStringLiteral("\\domains\\a.com\\team\\mailproc.tab");
const QString kLost = QStringLiteral("The connection to the server has been lost.");

// The mailing list team of a.com with an alias and a custom-action file.
class fUser_InfoMLAdvTest : public MailboxDialogFixture {
protected:
    // The alias and the file go straight into the server's state. The forms are registered before
    // a test body runs, because open() asks the factory for the window by name.
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        server.withState([](twtest::ServerState& s) {
            s.accounts.domain("a.com")->aliases << twtest::FakeAlias{"news", "team"};
        });
        // Three lines give three actions, in rows 0 mailbox, 1 Bounce and 2 redirect; the tests
        // below move them by these row numbers.
        putFile("\"mailbox\"\r\n\"Bounce\"\t\"x\"\r\n\"redirect\"\t\"joe@a.com\"\r\n");
        PropertyForms::Register();
    }
    // The write bypasses the window's connection, so it can also play a second administrator. A
    // failed ASSERT_TRUE leaves this helper, not the calling test.
    void putFile(const QByteArray& bytes) {
        ASSERT_TRUE(
            State([&](twtest::ServerState& s) { return twtest::serverfiles::write(s, kPath, bytes); }));
    }
    QByteArray fileOnServer() {
        return State([&](twtest::ServerState& s) {
            return twtest::serverfiles::read(s, kPath).value_or("(missing)");
        });
    }
    QByteArray lastUpload() {
        return State([](twtest::ServerState& s) {
            return s.uploads.isEmpty() ? QByteArray("(none)") : s.uploads.last().data;
        });
    }
    // The command lines since the last look, without upload data; the journal emptied.
    QStringList lines() {
        QStringList out;
        // Set by a CFGFILESET line and cleared by the lone dot that ends its data. For CFGFILESET,
        // two data lines, a dot and ALIASLIST the result is CFGFILESET, ALIASLIST. It presumes
        // that the upload took place: after a refused CFGFILESET no data and no dot follow, and
        // later lines would be skipped too.
        bool upload = false;
        for (const QByteArray& line : sent()) {
            const QString text = QString::fromLatin1(line);
            if (upload) {
                upload = text != QLatin1String(".");
                continue;
            }
            out << text;
            upload = text.startsWith("CFGFILESET");
        }
        server.clearJournal();
        return out;
    }
    QStringList aliasesOnServer() {
        return State([](twtest::ServerState& s) {
            QStringList out;
            for (const auto& a : s.accounts.domain("a.com")->aliases)
                out << a.alias;
            return out;
        });
    }
    // Opens the window for the list through the form factory, as the list window does;
    // `drive` runs while it is shown (none: it must not show).
    bool open(std::function<void(fUser_InfoMLAdv&)> drive = {}) {
        window = qobject_cast<fUser_InfoMLAdv*>(platform::ui::createForm("fUser_InfoMLAdv"));
        EXPECT_TRUE(window);
        if (!window) return false;
        if (drive)
            ui.modal("fUser_InfoMLAdv", [&](QWidget*) {
                drive(*window);
                // A drive that leaves the window open would keep the modal call from returning, so
                // Cancel is clicked for it. The QPointer is tested first because drive may already
                // have destroyed the window.
                if (window && window->isVisible()) window->cmdCancel()->click();
            });
        bool result = false;
        // Called by name through the meta-object; a direct connection runs it at once in this
        // thread, so result is filled in when the call returns. If no such method is found, result
        // stays false.
        QMetaObject::invokeMethod(window, "ViewUser", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                                  Q_ARG(QString, "team"), Q_ARG(QString, "a.com"));
        return result;
    }

    // Becomes null once the form is deleted; after a mere close it still points to the form, which
    // lets tests look at isVisible() after open().
    QPointer<fUser_InfoMLAdv> window;
};

TEST_F(fUser_InfoMLAdvTest, OpensOnAliasesAndOkStoresTheActionsInTheirNewOrder) {
    EXPECT_TRUE(open([&](fUser_InfoMLAdv& w) {
        EXPECT_EQ(w.windowTitle(), "Additional Settings");
        EXPECT_EQ(w.tcProperties()->selectedKey(), "tabAliases");
        EXPECT_TRUE(w.aliases()->isVisible());
        EXPECT_FALSE(w.pop3Links()->isVisible());
        EXPECT_FALSE(w.actions()->isVisible());
        EXPECT_EQ(w.defaultButton(), w.aliases()->cmdAliasAdd());
        EXPECT_EQ(w.aliases()->lvAliases()->count(), 1);
        EXPECT_EQ(w.actions()->actions()->count(), 3);
        // Takes the loaders' lines out of the journal, so the check after open() sees what came
        // later, from OK.
        const QStringList opening = lines();
        ASSERT_GE(opening.size(), 4);
        EXPECT_EQ(opening.mid(0, 3), (QStringList{"ALIASLIST\ta.com\t*\tteam", "ALIASLIST\t*\t*\tteam@a.com",
                                                  "POPLNKLIST\ta.com\tteam"}));
        EXPECT_EQ(opening.last(), "CFGFILEGET\t" + kPath);
        twtest::saveScreenshot(&w, "fUser_InfoMLAdv");

        w.tcProperties()->setSelectedKey("tabPop3Links");
        EXPECT_TRUE(w.pop3Links()->isVisible());
        EXPECT_EQ(w.defaultButton(), w.pop3Links()->DefaultButton());
        w.tcProperties()->setSelectedKey("tabActions");
        EXPECT_TRUE(w.actions()->isVisible());
        EXPECT_FALSE(w.aliases()->isVisible());
        EXPECT_EQ(w.defaultButton(), w.actions()->DefaultButton());
        twtest::saveScreenshot(&w, "fUser_InfoMLAdv.actions");

        // Redirect moves from row 2 to row 1, giving mailbox, redirect, Bounce, the order the
        // upload is checked for below.
        w.actions()->actions()->lvActions()->item(2)->setSelected(true);
        w.actions()->actions()->MoveUp();
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // Read again before it is written.
    EXPECT_EQ(lines(), (QStringList{"CFGFILEGET\t" + kPath, "CFGFILESET\t" + kPath}));
    EXPECT_EQ(lastUpload(), "\"mailbox\"\r\n\"redirect\"\t\"joe@a.com\"\r\n\"Bounce\"\t\"x\"\r\n");
}

TEST_F(fUser_InfoMLAdvTest, OkWritesTheActionsOnlyWhenTheyChanged) {
    // While the window is open another administrator rewrites the file: an OK that changed
    // nothing leaves their file as it is.
    const QByteArray theirs = "\"redirect\"\t\"other@a.com\"\r\n";
    struct Case {
        const char* name;
        QByteArray file;
        std::function<void(fUser_InfoMLAdv&)> drive;
    };
    // fileOnServer() runs while the table is built, before the loop writes anything, so these
    // cases hold the seeded file and not the text left by the round before.
    const Case cases[] = {
        {"opened and confirmed", fileOnServer(), [](fUser_InfoMLAdv&) {}},
        {"the custom actions looked at", fileOnServer(),
         [](fUser_InfoMLAdv& w) { w.tcProperties()->setSelectedKey("tabActions"); }},
        {"an action moved down and back up", fileOnServer(),
         [](fUser_InfoMLAdv& w) {
             w.tcProperties()->setSelectedKey("tabActions");
             w.actions()->actions()->lvActions()->item(0)->setSelected(true);
             // The selection has to follow the row: mailbox goes from 0 to 1 and back to 0. The
             // result equals the loaded list, so a window that merely noted that something had
             // moved would write here and fail.
             w.actions()->actions()->MoveDown();
             w.actions()->actions()->MoveUp();
         }},
        {"a list without actions", QByteArray(), [](fUser_InfoMLAdv&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFile(c.file);
        EXPECT_TRUE(open([&](fUser_InfoMLAdv& w) {
            EXPECT_EQ(w.actions()->actions()->count(), c.file.count("\r\n"));
            c.drive(w);
            putFile(theirs);
            lines();
            w.cmdOk()->click();
            EXPECT_FALSE(w.isVisible());
        }));
        EXPECT_EQ(lines(), QStringList{});
        EXPECT_EQ(fileOnServer(), theirs);
        platform::ui::unload(window);
    }
}

TEST_F(fUser_InfoMLAdvTest, ALoaderThatFailsKeepsTheWindowUnseenWithItsOwnText) {
    const struct {
        const char* command;
        const char* warning;
        // Lines up to and including the refused one: ALIASLIST is the first, POPLNKLIST follows
        // two ALIASLIST lines and makes 3. With -1 the count is not checked.
        int linesSent;
    } cases[] = {
        {"ALIASLIST", "Unable to retrieve aliases.", 1},
        {"POPLNKLIST", "Could not retrieve External POP3 Links.", 3},
        {"CFGFILEGET", "Unable to retrieve custom actions.", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        server.clearJournal();
        refuseNext(c.command, twtest::Known::BadSyntax);
        ui.message(testing::_); // the facade's own warning
        ui.message(text(c.warning)).icon(uiseam::Icon::Exclamation);
        // The result tells about the connection, so a refused loader still gives true although the
        // window stays hidden.
        EXPECT_TRUE(open()) << "not a lost connection";
        EXPECT_FALSE(window->isVisible());
        const QStringList sentLines = lines();
        ASSERT_FALSE(sentLines.isEmpty());
        EXPECT_TRUE(sentLines.last().startsWith(c.command)) << "nothing asked after the refusal";
        if (c.linesSent > 0) {
            EXPECT_EQ(sentLines.size(), c.linesSent);
        }
        platform::ui::unload(window);
    }
}

TEST_F(fUser_InfoMLAdvTest, ARefusedSaveKeepsTheWindowAndOkTriesAgain) {
    EXPECT_TRUE(open([&](fUser_InfoMLAdv& w) {
        w.actions()->actions()->lvActions()->item(0)->setSelected(true);
        w.actions()->actions()->MoveDown();
        server.clearJournal();
        FailFileCommand("CFGFILESET");
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.actions()->actions()->count(), 3);
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
        // The refused save got no upload prompt, so the raw journal holds both command lines.
        int saves = 0;
        for (const QByteArray& line : sent())
            saves += line == ("CFGFILESET\t" + kPath).toLatin1();
        EXPECT_EQ(saves, 2);
    }));
}

TEST_F(fUser_InfoMLAdvTest, CancelKeepsTheAliasesAndDropsTheActionChanges) {
    const QByteArray before = fileOnServer();
    EXPECT_TRUE(open([&](fUser_InfoMLAdv& w) {
        w.aliases()->txtAlias()->setText("help");
        // An alias goes to the server on this click, while the action changes wait for OK; that is
        // why Cancel keeps the one and drops the other.
        w.aliases()->cmdAliasAdd()->click();
        w.actions()->actions()->lvActions()->selectAll();
        ui.message(testing::HasSubstr("Are you sure"), Answer::Yes);
        w.actions()->actions()->Delete();
        EXPECT_EQ(w.actions()->actions()->count(), 0);
        lines();
        w.cmdCancel()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(aliasesOnServer(), (QStringList{"news", "help"}));
    EXPECT_EQ(fileOnServer(), before);
}

TEST_F(fUser_InfoMLAdvTest, ALostConnectionIsToldToTheCaller) {
    // Inside the window: it goes, and nothing more is sent.
    EXPECT_FALSE(open([&](fUser_InfoMLAdv& w) {
        lines();
        // The server closes instead of answering, so the client cannot tell whether the alias was
        // added; the expected text says so.
        server.scriptReply("ALIASADD", twtest::Reply::closeOnly());
        ui.message(text(LostNotKnown(QStringLiteral("the new alias help of team@a.com"))));
        w.aliases()->txtAlias()->setText("help");
        w.aliases()->cmdAliasAdd()->click();
        EXPECT_FALSE(w.isVisible());
        // A click on the OK of a closed window must add no line to the ALIASADD checked below.
        w.cmdOk()->click();
    }));
    EXPECT_EQ(lines(), QStringList{"ALIASADD\ta.com\thelp\tteam"});
    platform::ui::unload(window);

    // In a loader: the window never shows and the later loaders do not run.
    ASSERT_NO_FATAL_FAILURE(Connect());
    ServerConnection::Current().setIdleText(statusText = QStringLiteral("Connected."));
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
              ServerResult::Done);
    server.clearJournal();
    server.scriptReply("POPLNKLIST", twtest::Reply::closeOnly());
    ui.message(text(kLost));
    EXPECT_FALSE(open());
    EXPECT_FALSE(window->isVisible());
    // CFGFILEGET would come after this line if the loading had gone on.
    EXPECT_EQ(lines().last(), "POPLNKLIST\ta.com\tteam");
}

} // namespace
