// The windows that load a list of custom actions, let the administrator edit it and write it back
// whole: each reads the list again before it writes, and overwrites a change another
// administrator made meanwhile only when told to.
#include "DomainServerFixture.h"
#include "Screenshot.h"
#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ServerConnection.h"
#include "console/properties/CustomActionsTab.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/fUser_Custom.h"
#include "console/properties/fUser_InfoMLAdv.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Forms.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using uiseam::Answer;
using uiseam::Buttons;
using uiseam::Icon;

namespace {

// Both lines are actions of every kind of list, so each window shows them as two rows.
const QByteArray kLoaded = "\"redirect\"\t\"a@b.com\"\r\n\"lredirect\"\t\"c@d.com\"\r\n";
// The administrator's edit: the second row moved up.
const QByteArray kOurs = "\"lredirect\"\t\"c@d.com\"\r\n\"redirect\"\t\"a@b.com\"\r\n";
// Another administrator adds a line meanwhile.
const QByteArray kTheirs = kLoaded + "\"redirect\"\t\"new@b.com\"\r\n";

// What a test needs of an open window.
struct Shown {
    QWidget& window;
    CustomActionList& actions;
    QPushButton& save; // OK, Update or Close: the button that writes the actions
};

// One kind of window: how it opens, what it writes and where.
struct Kind {
    const char* form;
    // How the question names the file.
    const char* named;
    // The commands of reading it again (the domain window looks for its domain first), and of
    // writing it.
    QStringList reread;
    QString write;
    // The file as the server holds it, and putting another version there.
    std::function<QByteArray()> held;
    std::function<void(const QByteArray&)> put;
    // Opens the window; `drive` runs while it is shown.
    std::function<void(std::function<void(Shown)> drive)> open;
};

class ChangedOnServerTest : public DomainServerFixture {
protected:
    void SetUp() override {
        DomainServerFixture::SetUp();
        server.withState([](twtest::ServerState& s) {
            twtest::serverfiles::makeFolder(s, "\\domains\\a.com");
            s.objects.customDomains = {{"shop.example", kLoaded}};
        });
        for (const char* path : {kDomainFile, kMailboxFile, kListFile, kCustomMailboxFile})
            putFile(path, kLoaded);
        // Listed as the views leave them, so the windows find their objects.
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList("a.com"), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->CmdAliasList("a.com"), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->CustDomList(), ServerResult::Done);
        server.clearJournal();
    }

    // The commands sent since the last look, without the data lines of uploads.
    QStringList commands() {
        QStringList out;
        bool upload = false;
        for (const QByteArray& line : server.journal()) {
            const QString text = QString::fromLatin1(line).chopped(2);
            if (upload) {
                upload = text != QLatin1String(".");
                continue;
            }
            out << text;
            upload = text.startsWith("CFGFILESET") || text.startsWith("\"CUSTDOMSET\"");
        }
        server.clearJournal();
        return out;
    }

    // Runs `drive` in a window shown modally; a window left open after it is hidden, so the
    // test goes on whatever failed.
    template <class W> void modal(const char* form, std::function<void(W&)> drive) {
        ui.modal(form, [drive](QWidget* w) {
            drive(*static_cast<W*>(w));
            if (w->isVisible()) w->hide();
        });
    }

    Kind file(const char* form, const char* named, QStringList reread, QString write, QString path,
              std::function<void(std::function<void(Shown)>)> open) {
        return {form,
                named,
                std::move(reread),
                std::move(write),
                [this, path] { return fileOnServer(path); },
                [this, path](const QByteArray& bytes) { putFile(path, bytes); },
                std::move(open)};
    }

    QList<Kind> kinds() {
        QList<Kind> out;
        out << file("fDomain_Properties", "The file mailproc.tab of the domain a.com",
                    {"DOMAINLIST\t*", "\"FILELIST\"\t\"domains\\a.com\"\t\"mailproc.tab\"",
                     "CFGFILEGET\tdomains\\a.com\\mailproc.tab"},
                    "CFGFILESET\tdomains\\a.com\\mailproc.tab", kDomainFile, [this](auto drive) {
                        QPointer<fDomain_Properties> w = new fDomain_Properties;
                        modal<fDomain_Properties>("fDomain_Properties", [drive](fDomain_Properties& f) {
                            drive({f, *f.actions(), *f.cmdCancel()});
                        });
                        w->GetDomainProperties("a.com", 1);
                        if (w) platform::ui::unload(w);
                    });
        out << file("fUser_InfoStd", "The file mailproc.tab of joe@a.com",
                    {QStringLiteral("CFGFILEGET\t") + kMailboxFile},
                    QStringLiteral("CFGFILESET\t") + kMailboxFile, kMailboxFile, [this](auto drive) {
                        QPointer<fUser_InfoStd> w = new fUser_InfoStd;
                        modal<fUser_InfoStd>("fUser_InfoStd", [drive](fUser_InfoStd& f) {
                            drive({f, *f.actions()->actions(), *f.cmdOk()});
                        });
                        w->ViewUser("joe", "a.com");
                        if (w) platform::ui::unload(w);
                    });
        out << file("fUser_InfoMLAdv", "The file mailproc.tab of staff@a.com",
                    {QStringLiteral("CFGFILEGET\t") + kListFile}, QStringLiteral("CFGFILESET\t") + kListFile,
                    kListFile, [this](auto drive) {
                        QPointer<fUser_InfoMLAdv> w = new fUser_InfoMLAdv;
                        modal<fUser_InfoMLAdv>("fUser_InfoMLAdv", [drive](fUser_InfoMLAdv& f) {
                            drive({f, *f.actions()->actions(), *f.cmdOk()});
                        });
                        w->ViewUser("staff", "a.com");
                        if (w) platform::ui::unload(w);
                    });
        out << Kind{"fCustDomain_Info",
                    "The custom domain shop.example",
                    {"\"CUSTDOMGET\"\t\"shop.example\""},
                    "\"CUSTDOMSET\"\t\"shop.example\"",
                    [this] {
                        return State([](twtest::ServerState& s) {
                            const auto* d = s.objects.customDomain("shop.example");
                            return d ? d->mailProc : QByteArray("(missing)");
                        });
                    },
                    [this](const QByteArray& bytes) {
                        server.withState([&](twtest::ServerState& s) {
                            s.objects.customDomain("shop.example")->mailProc = bytes;
                        });
                    },
                    [this](auto drive) {
                        QPointer<fCustDomain_Info> w = new fCustDomain_Info;
                        modal<fCustDomain_Info>("fCustDomain_Info", [drive](fCustDomain_Info& f) {
                            drive({f, *f.actions(), *f.cmdOk()});
                        });
                        w->EditCustom("shop.example");
                        if (w) platform::ui::unload(w);
                    }};
        out << file("fUser_Custom", "The custom mailbox sales@a.com",
                    {QStringLiteral("CFGFILEGET\t") + kCustomMailboxFile},
                    QStringLiteral("CFGFILESET\t") + kCustomMailboxFile, kCustomMailboxFile,
                    [this](auto drive) {
                        QPointer<fUser_Custom> w = new fUser_Custom;
                        w->setDomain("a.com");
                        w->setUsername("sales");
                        modal<fUser_Custom>("fUser_Custom", [drive](fUser_Custom& f) {
                            drive({f, *f.actions(), *f.cmdOk()});
                        });
                        w->EditCustom();
                        if (w) platform::ui::unload(w);
                    });
        return out;
    }

    // The server keeps what it is sent with LF line ends.
    static QByteArray lf(QByteArray text) { return text.replace("\r\n", "\n"); }

    static void moveSecondUp(CustomActionList& actions) {
        ASSERT_EQ(actions.count(), 2);
        actions.lvActions()->item(1)->setSelected(true);
        actions.MoveUp();
    }

    static constexpr const char* kDomainFile = "\\domains\\a.com\\mailproc.tab";
    static constexpr const char* kMailboxFile = "\\domains\\a.com\\joe\\mailproc.tab";
    static constexpr const char* kListFile = "\\domains\\a.com\\staff\\mailproc.tab";
    static constexpr const char* kCustomMailboxFile = "\\cmdaliases\\a.com\\sales.tab";
};

} // namespace

TEST_F(ChangedOnServerTest, AChangeMadeMeanwhileIsOverwrittenOnlyWhenTheAdministratorSaysSo) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.form);
        kind.put(kLoaded);
        kind.open([&](Shown w) {
            moveSecondUp(w.actions);
            kind.put(kTheirs);
            commands();
            const std::string question = std::string(kind.named) +
                                         " was changed on the server since it was opened.\r\n\r\nDo you "
                                         "want to overwrite it with your changes?  No leaves it as it is on "
                                         "the server and keeps your changes here.";
            auto& box = ui.message(question, Answer::No).icon(Icon::Exclamation).buttons(Buttons::YesNo);
            if (QString(kind.form) == "fDomain_Properties")
                box.onScreen([](QWidget* box) { twtest::saveScreenshot(box, "fDomain_Properties.changed"); });

            // No: read again, nothing written; the window stays with the administrator's rows.
            w.save.click();
            EXPECT_EQ(commands(), kind.reread);
            EXPECT_EQ(kind.held(), kTheirs);
            EXPECT_TRUE(w.window.isVisible());
            EXPECT_EQ(w.actions.Text().toLatin1(), kOurs);

            // Yes: read again and written once.
            ui.message(question, Answer::Yes);
            w.save.click();
            EXPECT_EQ(commands(), kind.reread + QStringList{kind.write});
            EXPECT_FALSE(w.window.isVisible());
        });
        EXPECT_EQ(lf(kind.held()), lf(kOurs));
    }
}

TEST_F(ChangedOnServerTest, AFileAsItWasLoadedIsWrittenWithoutAQuestionAndAnUnchangedListNotAtAll) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.form);
        // Edited, the file unchanged on the server: read again, then written.
        kind.put(kLoaded);
        kind.open([&](Shown w) {
            moveSecondUp(w.actions);
            commands();
            w.save.click();
            EXPECT_EQ(commands(), kind.reread + QStringList{kind.write});
            EXPECT_FALSE(w.window.isVisible());
        });
        EXPECT_EQ(lf(kind.held()), lf(kOurs));

        // Not edited: nothing is read again or written, whatever the server holds now.
        kind.put(kLoaded);
        kind.open([&](Shown w) {
            kind.put(kTheirs);
            commands();
            w.save.click();
            EXPECT_EQ(commands(), QStringList{});
            EXPECT_FALSE(w.window.isVisible());
        });
        EXPECT_EQ(kind.held(), kTheirs);
    }
}

TEST_F(ChangedOnServerTest, AFileThatCannotBeReadAgainIsNotWritten) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.form);
        kind.put(kLoaded);
        kind.open([&](Shown w) {
            moveSecondUp(w.actions);
            commands();
            // The last command of reading again is refused; the facade tells why, then the window.
            const QString command = kind.reread.last().section('\t', 0, 0).remove('"');
            server.scriptReply(command.toLatin1(), twtest::Reply::text(failure(twtest::Known::BadSyntax)));
            ui.message("The server did not understand the command.");
            ui.message(std::string(kind.named) +
                       " could not be read again from the server to see whether it was changed there since "
                       "it was opened, so it was not saved.  Your changes are kept here.");
            // Close is the domain window's only way out: it offers to leave without saving.
            if (QString(kind.form) == "fDomain_Properties")
                ui.message("The custom actions could not be saved.  Close without saving them?", Answer::No);
            w.save.click();
            EXPECT_EQ(commands(), kind.reread);
            EXPECT_TRUE(w.window.isVisible());
            EXPECT_EQ(w.actions.Text().toLatin1(), kOurs);
            w.window.hide();
        });
        EXPECT_EQ(kind.held(), kLoaded);
    }
}

// The mailbox window's OK sends its other changes before the actions. When the administrator
// keeps the server's actions, the other changes stay saved and no word follows the question: the
// save did not fail, it stopped where the administrator chose.
TEST_F(ChangedOnServerTest, KeepingTheServersActionsLeavesTheOtherChangesSavedWithoutAFurtherWord) {
    const Kind kind = kinds()[1];
    ASSERT_STREQ(kind.form, "fUser_InfoStd");
    kind.put(kLoaded);
    QPointer<fUser_InfoStd> w = new fUser_InfoStd;
    modal<fUser_InfoStd>("fUser_InfoStd", [&](fUser_InfoStd& f) {
        f.info()->txtRealName()->setText(QStringLiteral("Joe Renamed"));
        moveSecondUp(*f.actions()->actions());
        kind.put(kTheirs);
        commands();
        ui.message(HasSubstr("was changed on the server since it was opened"), Answer::No);
        f.cmdOk()->click();
        const QStringList sent = commands();
        EXPECT_TRUE(sent.contains("USERVARSSET\ta.com\tjoe\t\"RealName\"\t\"Joe Renamed\""))
            << sent.join('\n').toStdString();
        EXPECT_FALSE(sent.contains(kind.write));
        EXPECT_TRUE(f.isVisible());
    });
    w->ViewUser("joe", "a.com");
    if (w) platform::ui::unload(w);
    EXPECT_EQ(kind.held(), kTheirs);
}
