#include "console/frozen/fFroz_MessageInfo.h"
#include "FrozenFixture.h"
#include "Screenshot.h"
#include "console/foundation/ServerConnection.h"
#include "console/frozen/fFroz_MessageHeader.h"
#include "platform/codepage/CodePage.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/shell/ShellOpen.h"
#include "platform/ui/Forms.h"
#include "tests/support/fakeserver/ReplyCatalog.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using uiseam::Answer;

namespace {

const QByteArray kMessage = "From: ann@b.org\r\nTo: joe@a.com\r\nSubject: Lunch\r\n\r\nSee you at noon.\r\n";

// Every byte from 0x01 to 0xFF, in lines of the bytes 32 apart (0x80 to 0x9F on one line of their
// own), joined by CR LF, which is where CR and LF stand; a leading line of dots shows both doubled
// "." taken off again, the one the server stored the message with and the one of its reply. No line
// end after the last line.
QByteArray everyByte() {
    QList<QByteArray> lines{"..dots"};
    for (int first = 0; first < 256; first += 32) {
        QByteArray line;
        for (int b = std::max(first, 1); b < first + 32; ++b)
            if (b != '\r' && b != '\n') line += char(b);
        lines << line;
    }
    return lines.join("\r\n");
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll()
                                          : QByteArray("(cannot read ") + path.toUtf8() + ")";
}

class fFroz_MessageInfoTest : public FrozenFixture {
protected:
    // The queue lists m1 with the size given; the server holds it with a log.
    void listWithSize(const QByteArray& size, const QByteArray& text = kMessage) {
        addMessage("m1", "ann@b.org", text, "2024-05-01 retry failed\r\n");
        server.scriptReply("FROZLIST",
                           twtest::Reply::text("+00000 OK\r\n\"m1\"\t\"0\"\t\"3\"\t\"<ann@b.org>\"\t"
                                               "\"<joe@a.com>\"\t\"2024-05-01 10:00\"\t\"" +
                                               size + "\"\t\"1\"\t\"froz\"\r\n.\r\n"));
        ASSERT_EQ(ServerConnection::Current().Operations()->FrozGetList(), ServerResult::Done);
        server.clearJournal();
    }
    // Opens the details of m1 and runs `drive` while they show; the result of ViewMessage.
    bool view(std::function<void(fFroz_MessageInfo&)> drive) {
        ui.modal(uiseam::text("fFroz_MessageInfo"),
                 [drive](QWidget* w) { drive(*static_cast<fFroz_MessageInfo*>(w)); });
        QPointer<fFroz_MessageInfo> window = new fFroz_MessageInfo;
        const bool result = window->ViewMessage("m1");
        if (window) platform::ui::unload(window);
        return result;
    }
    static QStringList headerRows(fFroz_MessageInfo& w) {
        QStringList out;
        for (int i = 0; i < w.lvHeaders()->count(); ++i)
            out << w.lvHeaders()->item(i)->text() + "=" + w.lvHeaders()->item(i)->text(1);
        return out;
    }
};

} // namespace

TEST_F(fFroz_MessageInfoTest, FieldsLogAndADirectDownloadUpTo50000Bytes) {
    listWithSize("50000");
    const bool result = view([this](fFroz_MessageInfo& w) {
        EXPECT_EQ(sent(), QStringList{"FROZGETLOG"});
        EXPECT_EQ(w.lblValFrom()->text(), "ann@b.org");
        EXPECT_EQ(w.lblValTo()->text(), "joe@a.com");
        EXPECT_EQ(w.lblValSent()->text(), "2024-05-01 10:00");
        EXPECT_EQ(w.lblValMsgFile()->text(), "m1");
        EXPECT_EQ(w.lblValLocation()->text(), "/0/3/");
        EXPECT_EQ(w.lblValSize()->text(), "50000");
        EXPECT_EQ(w.tcFileInfo()->selectedKey(), "tabServerLog");
        EXPECT_TRUE(w.pbServerLog()->isVisible());
        EXPECT_EQ(w.txtLog()->toPlainText(), "2024-05-01 retry failed\n");
        twtest::saveScreenshot(&w, "fFroz_MessageInfo");

        w.tcFileInfo()->setSelectedKey("tabDetails");
        EXPECT_TRUE(w.pbMessageDetails()->isVisible());
        EXPECT_FALSE(w.pbServerLog()->isVisible());
        EXPECT_EQ(w.lvHeaders()->count(), 0);
        EXPECT_FALSE(w.cmdViewMessage()->isEnabled());
        w.cmdDownload()->click(); // no long-task window: the script would fail on it
        EXPECT_EQ(sent(), QStringList{"FROZGETMSG"});
        EXPECT_EQ(headerRows(w), (QStringList{"from=ann@b.org", "subject=Lunch", "to=joe@a.com"}));
        EXPECT_FALSE(w.cmdDownload()->isEnabled());
        EXPECT_TRUE(w.cmdViewMessage()->isEnabled());
        ASSERT_TRUE(w.ParsedMessage());
        EXPECT_EQ(w.ParsedMessage()->BodyPlain(), "See you at noon.\r\n");
        twtest::saveScreenshot(&w, "fFroz_MessageInfo.headers");

        // A header opens in its own window.
        w.lvHeaders()->item("subject")->setSelected(true);
        ui.modal(uiseam::text("fFroz_MessageHeader"), [](QWidget* h) {
            auto& header = *static_cast<fFroz_MessageHeader*>(h);
            EXPECT_EQ(header.lblHdrName()->text(), "Header: subject");
            EXPECT_EQ(header.txtHdrValue()->toPlainText(), "Lunch");
            EXPECT_TRUE(header.txtHdrValue()->isReadOnly());
            twtest::saveScreenshot(h, "fFroz_MessageHeader");
            header.cmdClose()->click();
        });
        emit w.lvHeaders()->dblClick();
        w.cmdClose()->click();
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(fFroz_MessageInfoTest, Above50000BytesTheDownloadRunsInTheLongTaskWindow) {
    listWithSize("50001");
    view([this](fFroz_MessageInfo& w) {
        sent();
        expectLongTask();
        w.cmdDownload_Click();
        EXPECT_EQ(sent(), QStringList{"FROZGETMSG"});
        EXPECT_EQ(w.lvHeaders()->count(), 3);
        // A close request acts as Close.
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.ParsedMessage());
    });
    EXPECT_TRUE(ui.done());
}

TEST_F(fFroz_MessageInfoTest, AMessageGoneMeanwhileClosesTheWindowWhicheverWayItIsDownloaded) {
    // Small messages come directly, large ones in the long-task window: either way the answer
    // names the message gone, and the window closes as gone.
    for (const QByteArray& size : {QByteArray("10"), QByteArray("50001")}) {
        SCOPED_TRACE(size.constData());
        listWithSize(size);
        bool gone = false;
        view([&](fFroz_MessageInfo& w) {
            server.withState([](twtest::ServerState& s) {
                QFile::remove(twtest::serverfiles::localPath(s, QStringLiteral("\\spool\\0\\3\\froz\\m1")));
            });
            sent();
            if (size != "10") expectLongTask();
            ui.message(uiseam::text("The undeliverable message m1 no longer exists on the server."));
            w.cmdDownload_Click();
            EXPECT_EQ(sent(), QStringList{"FROZGETMSG"});
            EXPECT_FALSE(w.isVisible());
            gone = w.Gone();
        });
        EXPECT_TRUE(gone);
        EXPECT_TRUE(ui.done());
    }
}

TEST_F(fFroz_MessageInfoTest, AMessageWithoutTheBlankLineIsReportedAndNotKept) {
    listWithSize("x12", "From: ann@b.org\r\nSubject: cut short\r\n");
    view([this](fFroz_MessageInfo& w) {
        EXPECT_EQ(w.lblValSize()->text(), "x12"); // not a number: shown unchanged, fetched directly
        ui.message("Could not parse the MIME message.").icon(uiseam::Icon::Information);
        w.cmdDownload_Click();
        // The parser found no header before it gave up, so nothing is kept or listed.
        EXPECT_EQ(headerRows(w), QStringList{});
        EXPECT_FALSE(w.ParsedMessage());
        EXPECT_FALSE(w.cmdViewMessage()->isEnabled());
        EXPECT_FALSE(w.cmdDownload()->isEnabled());
        w.cmdClose_Click();
    });
    EXPECT_TRUE(ui.done());
}

TEST_F(fFroz_MessageInfoTest, DeleteAndRescheduleCloseTheWindowWhenTheServerTookThem) {
    listWithSize("10");
    // Delete answered No changes nothing; Yes deletes and closes with true.
    EXPECT_TRUE(view([this](fFroz_MessageInfo& w) {
        sent();
        ui.message("Are you sure you want to delete this message?", Answer::No);
        w.cmdDelete_Click();
        EXPECT_TRUE(w.isVisible());
        ui.message("Are you sure you want to delete this message?", Answer::Yes);
        w.cmdDelete_Click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(sent(), QStringList{"FROZDEL"});
    }));
    EXPECT_EQ(onServer(), QStringList{});

    listWithSize("10");
    EXPECT_TRUE(view([this](fFroz_MessageInfo& w) {
        sent();
        w.cmdReschedule_Click(); // no question
        EXPECT_EQ(sent(), QStringList{"FROZSUBMIT"});
    }));
    EXPECT_TRUE(ui.done());
}

TEST_F(fFroz_MessageInfoTest, ALostConnectionInEachStepClosesTheWindow) {
    const QString lost = QStringLiteral("The connection to the server has been lost.");
    // While the log loads: the window never shows.
    listWithSize("10");
    loseConnection();
    ui.message(uiseam::text(lost));
    {
        QPointer<fFroz_MessageInfo> window = new fFroz_MessageInfo;
        EXPECT_FALSE(window->ViewMessage("m1"));
        if (window) platform::ui::unload(window);
    }
    EXPECT_TRUE(ui.done());

    struct Case {
        const char* name;
        const char* question; // asked before the server call, or nullptr
        std::function<void(fFroz_MessageInfo&)> run;
    };
    const Case cases[] = {
        {"delete", "Are you sure you want to delete this message?",
         [](fFroz_MessageInfo& w) { w.cmdDelete_Click(); }},
        {"download", nullptr, [](fFroz_MessageInfo& w) { w.cmdDownload_Click(); }},
        {"reschedule", nullptr, [](fFroz_MessageInfo& w) { w.cmdReschedule_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connect();
        listWithSize("10");
        const bool result = view([&](fFroz_MessageInfo& w) {
            loseConnection();
            if (c.question) ui.message(c.question, Answer::Yes);
            ui.message(uiseam::text(lost));
            c.run(w);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_FALSE(result);
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(sent().isEmpty());
        server.withState([](twtest::ServerState& s) {
            QFile::remove(twtest::serverfiles::localPath(s, QStringLiteral("\\spool\\0\\3\\froz\\m1")));
        });
    }
}

TEST_F(fFroz_MessageInfoTest, ARefusedDownloadLeavesTheWindowAsItWas) {
    listWithSize("10");
    view([this](fFroz_MessageInfo& w) {
        // The server refuses the read (a message that left the queue meanwhile is told as gone
        // and closes the window instead).
        server.scriptReply("FROZGETMSG", twtest::Reply::text(
                                             twtest::knownReply(twtest::Known::BadSyntax, server.edition())));
        ui.message(uiseam::text("The server did not understand the command."));
        w.cmdDownload_Click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.cmdDownload()->isEnabled());
        EXPECT_FALSE(w.cmdViewMessage()->isEnabled());
        EXPECT_EQ(w.lvHeaders()->count(), 0);
        w.cmdClose_Click();
    });
    EXPECT_TRUE(ui.done());
}

TEST_F(fFroz_MessageInfoTest, TheServersBytesAreTheBytesParsedShownAndSaved) {
    // The bytes 0x80 to 0x9F are where the ANSI code page differs from Latin-1. The server keeps
    // the message as SMTP carried it, each line that begins with "." with a second one, and its
    // reply doubles that "." once more: what is shown and saved is the message as it was sent.
    const QByteArray bytes = everyByte();
    const QByteArray dots = ".\r\n..two\r\n.NET";
    const auto envelope = [](const QByteArray& type, const QByteArray& parts) {
        return "From: ann@b.org\r\nTo: joe@a.com\r\nSubject: bytes\r\nMIME-Version: 1.0\r\nContent-Type: " +
               type + "\r\n\r\n" + parts;
    };
    const auto part = [](const QByteArray& headers, const QByteArray& body) {
        return "--B\r\n" + headers + "\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + body + "\r\n";
    };
    // An 8-bit plain body and the same bytes as an 8-bit attachment.
    const auto withAttachment = [&](const QByteArray& content) {
        return envelope("multipart/mixed; boundary=\"B\"",
                        part("Content-Type: text/plain", content) +
                            part("Content-Type: application/octet-stream; name=\"bytes.bin\"", content) +
                            "--B--\r\n");
    };
    // The line 0x80 to 0x9F as the code page shows it: 0x80 is the euro sign, not a control
    // character.
    const QString upperLine = platform::codepage::fromAnsi(bytes.mid(bytes.indexOf('\x80'), 32));
    ASSERT_EQ(upperLine.front(), QChar(0x20AC));
    // A page whose lines of bytes begin on lines of their own.
    const QByteArray page = "<html><body><p>\r\n" + bytes + "\r\n" + dots + "</p></body></html>";
    struct Case {
        const char* name;
        QByteArray size; // as listed: above 50000 the download runs in the long-task window
        QByteArray message;
        QByteArray content; // the body's bytes (the page of an HTML body), and the attachment's
        QString shows;      // the plain body view holds this text
        bool page;          // the body is written for the browser, not shown as text
        bool attached;
    };
    const Case cases[] = {
        {"8-bit body and attachment", "10", withAttachment(bytes), bytes, upperLine, false, true},
        {"the same in the long-task window", "60000", withAttachment(bytes), bytes, upperLine, false, true},
        {"lines that begin with a dot", "10", withAttachment(dots), dots, ".\n..two\n.NET", false, true},
        {"a single 8-bit part", "10",
         envelope("text/plain\r\nContent-Transfer-Encoding: 8bit", bytes + "\r\n"), bytes, upperLine, false,
         false},
        {"an 8-bit HTML body", "10",
         envelope("multipart/alternative; boundary=\"B\"",
                  part("Content-Type: text/html", page) + "--B--\r\n"),
         page, "", true, false},
    };
    QStringList opened;
    platform::shell::setShellOpenHandler([&](const QString& target) {
        opened << target;
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        server.withState([](twtest::ServerState& s) {
            QFile::remove(twtest::serverfiles::localPath(s, QStringLiteral("\\spool\\0\\3\\froz\\m1")));
        });
        listWithSize(c.size, c.message);
        view([&](fFroz_MessageInfo& w) {
            if (c.size != "10") expectLongTask();
            w.cmdDownload_Click();
            ASSERT_TRUE(w.cmdViewMessage()->isEnabled());
            ui.modal(uiseam::text("fFroz_MessageView"), [&](QWidget* window) {
                auto& v = *static_cast<fFroz_MessageView*>(window);
                if (!c.page) {
                    // Shown by the code page.
                    const QString shown = v.msgPlain()->toPlainText();
                    EXPECT_TRUE(shown.contains(c.shows)) << shown.toStdString();
                    EXPECT_FALSE(shown.contains(QChar(0x80)));
                    if (&c == &cases[0]) twtest::saveScreenshot(&v, "fFroz_MessageView.bytes");
                    if (&c == &cases[2]) twtest::saveScreenshot(&v, "fFroz_MessageView.dots");
                } else {
                    waitForPage(v);
                    EXPECT_EQ(readFile(v.PageFile()), c.content);
                }
                // Save Message writes the message as it was sent.
                ui.message(testing::HasSubstr("Are you sure you want to save this file?"), Answer::Yes);
                ui.saveFile(testing::_, dir.filePath("message.txt"));
                v.cmdSave()->click();
                EXPECT_EQ(readFile(dir.filePath("message.txt")), c.message);
                if (c.attached) {
                    // Saved and opened, the attachment is its own bytes.
                    select(v, "bytes.bin");
                    ui.saveFile(testing::_, dir.filePath("bytes.bin"));
                    menu(v, "mnuAttachSave");
                    EXPECT_EQ(readFile(dir.filePath("bytes.bin")), c.content);
                    menu(v, "mnuAttachOpen");
                    ASSERT_FALSE(opened.isEmpty());
                    EXPECT_EQ(readFile(opened.last()), c.content);
                }
                v.cmdClose()->click();
            });
            w.cmdViewMessage()->click();
            w.cmdClose()->click();
        });
        EXPECT_TRUE(ui.done());
    }
    platform::shell::setShellOpenHandler({});
}
