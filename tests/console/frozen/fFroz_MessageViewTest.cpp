/*
 * Feeds hand-built MIME messages to the message view and checks what it shows, writes to disk and
 * hands to the desktop. The helpers assemble the raw message text, and view() shows the parsed
 * result under a UI script. Dialogs and menu choices are queued on `ui` before the step that
 * triggers them, and `ui.done()` then tells whether the script was used up. A replaced shell-open
 * handler records targets in `opened` instead of starting programs. Attachment windows outlive the
 * message view that made them, so some tests look at their temporary folders after the view has
 * closed.
 */
#include "console/frozen/fFroz_MessageView.h"
#include "FrozenFixture.h"
#include "Screenshot.h"
#include "console/frozen/FrozenFiles.h"
#include "console/frozen/fFroz_MessageAttachProp.h"
#include "console/frozen/fFroz_MessageAttachment.h"
#include "platform/browser/WebBrowser.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/shell/ShellOpen.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using uiseam::Answer;

namespace {

// The headers come without a final line end, because the blank line that ends them is added here.
// The CR LF after the body belongs to the next delimiter under MIME rules, so the parsed content
// is `body` exactly, even when that is empty.
QByteArray part(const QByteArray& headers, const QByteArray& body) {
    return "--B\r\n" + headers + "\r\n\r\n" + body + "\r\n";
}

// The closing "--B--" must start a line, so `parts` has to end with CR LF, as part() leaves it.
// Content nested inside needs a boundary other than B, or its delimiters would end the outer
// parts.
QByteArray multipart(const QByteArray& parts) {
    return "From: Mallory <m@evil.test>\r\nTo: joe@a.com\r\nCc: ann@b.org\r\nDate: Mon, 1 Jan 2024 10:00:00 "
           "+0000\r\nSubject: Invoice\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
           "boundary=\"B\"\r\n\r\n" +
           parts + "--B--\r\n";
}

// The name goes between the quotes unescaped, so path characters reach the parser as they are; a
// name holding a quote would break the header. The base64 text is a single unwrapped line.
QByteArray attachment(const QByteArray& name, const QByteArray& bytes) {
    return part("Content-Type: application/octet-stream; name=\"" + name +
                    "\"\r\nContent-Transfer-Encoding: base64",
                bytes.toBase64());
}

class fFroz_MessageViewTest : public FrozenFixture {
protected:
    // Returning true tells the caller that the desktop took the file. The handler is global and
    // captures this fixture, so it must be gone before the fixture is; TearDown clears it.
    void SetUp() override {
        FrozenFixture::SetUp();
        platform::shell::setShellOpenHandler([this](const QString& target) {
            opened << target;
            return true;
        });
    }
    void TearDown() override {
        platform::shell::setShellOpenHandler({});
        FrozenFixture::TearDown();
    }
    // Shows the message and runs `drive` while the window is up; Close ends it.
    void view(const cvmime10::MessagePtr& message, std::function<void(fFroz_MessageView&)> drive) {
        // A failed ASSERT here leaves view() only; the calling test goes on, without `drive`
        // having run.
        ASSERT_TRUE(message);
        // The step has to be queued before ViewMessage, which shows the window modally and returns
        // only after it is closed. The Close click follows `drive` even when an ASSERT inside it
        // returned early, so a failed check does not leave the window open.
        ui.modal(uiseam::text("fFroz_MessageView"), [drive](QWidget* w) {
            auto& v = *static_cast<fFroz_MessageView*>(w);
            drive(v);
            v.cmdClose()->click();
        });
        // The pointer turns null if the window is deleted while it is shown, so it is unloaded
        // here only if it still exists.
        QPointer<fFroz_MessageView> window = new fFroz_MessageView;
        window->ViewMessage("m1", message);
        if (window) platform::ui::unload(window);
    }
    // The name the last save dialog was opened with.
    QString lastSaveName() const {
        // Searches from the newest entry backwards, so an earlier save dialog in the same test
        // does not hide the last one. With no save dialog shown the result is a null string.
        for (auto it = ui.shown().rbegin(); it != ui.shown().rend(); ++it)
            if (it->kind == uiseam::Shown::Kind::SaveFile) return it->file.fileName;
        return QString();
    }

    // Targets handed to the desktop, oldest first. The list grows through the whole test, so a
    // test that counts entries clears it or notes the size beforehand.
    QStringList opened;
};

} // namespace

// Both kinds of slash separate folders, whatever the platform, and only the last component counts:
// "..\\..\\x" gives "x", while "a/.." leaves ".." and so becomes "attachment". Control characters
// are dropped from within the name, and its case is kept.
TEST(FrozenFileNames, NamesFromOutsideStayInTheirFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"../../evil.sh", "evil.sh"}, {"/abs/x", "x"},
        {"..\\..\\x", "x"},           {"..", "attachment"},
        {"", "attachment"},           {".", "attachment"},
        {"a/..", "attachment"},       {"re\x01port\n.txt", "report.txt"},
        {"Report.TXT", "Report.TXT"},
    };
    for (const auto& [name, clean] : cases)
        EXPECT_EQ(FrozenFiles::CleanFileName(QString::fromLatin1(name)), QString::fromLatin1(clean)) << name;
    // The key is the text from the last dot on, in lower case, so "archive.tar.GZ" counts as
    // ".gz". A name without a dot is its own key.
    EXPECT_EQ(FrozenFiles::ExtensionKey("Report.TXT"), ".txt");
    EXPECT_EQ(FrozenFiles::ExtensionKey("archive.tar.GZ"), ".gz");
    EXPECT_EQ(FrozenFiles::ExtensionKey("README"), "readme");
}

TEST_F(fFroz_MessageViewTest, TheHtmlBodyWinsAndAPlainOneHoldingHtmlIsAPage) {
    // The inner multipart uses boundary A because B is the outer one. Its closing "--A--" has no
    // line end since part() adds it.
    const auto both = parsed(multipart(part("Content-Type: multipart/alternative; boundary=\"A\"",
                                            "--A\r\nContent-Type: text/plain\r\n\r\nplain words\r\n--A\r\n"
                                            "Content-Type: text/html\r\n\r\n<p>html words</p>\r\n--A--")));
    view(both, [](fFroz_MessageView& v) {
        EXPECT_EQ(v.windowTitle(), "Message - m1");
        EXPECT_EQ(v.lblValFrom()->text(), "Mallory <m@evil.test>");
        EXPECT_EQ(v.lblValCC()->text(), "ann@b.org");
        EXPECT_EQ(v.lblValSubject()->text(), "Invoice");
        waitForPage(v);
        EXPECT_TRUE(v.MsgHTML()->isVisible());
        EXPECT_FALSE(v.msgPlain()->isVisible());
        EXPECT_TRUE(v.MsgHTML()->plainText().contains("html words"));
        // Both alternatives are versions of the body, not files, so the attachment list stays
        // hidden.
        EXPECT_FALSE(v.lvFiles()->isVisible());
    });
    // There is no Content-Type, which means plain text by default. The upper-case tag stands after
    // other words, so finding a page depends neither on case nor on the tag coming first.
    const auto shouting = parsed("From: a@b.c\r\nSubject: s\r\n\r\nText <HTML><b>bold</b></HTML>\r\n");
    view(shouting, [](fFroz_MessageView& v) {
        waitForPage(v);
        EXPECT_TRUE(v.MsgHTML()->isVisible()) << v.msgPlain()->toPlainText().toStdString();
        EXPECT_EQ(v.lblValTo()->text(), ""); // a missing header shows empty
    });
    // The counterpart: angle brackets alone do not make a page, and "<text>" must appear
    // literally.
    const auto plain = parsed("From: a@b.c\r\nSubject: s\r\n\r\nJust <text>\r\n");
    view(plain, [](fFroz_MessageView& v) {
        EXPECT_TRUE(v.msgPlain()->isVisible());
        EXPECT_FALSE(v.MsgHTML()->isVisible());
        EXPECT_EQ(v.msgPlain()->toPlainText(), "Just <text>\n");
        EXPECT_TRUE(v.msgPlain()->font().fixedPitch());
        twtest::saveScreenshot(&v, "fFroz_MessageView.plain");
    });
}

TEST_F(fFroz_MessageViewTest, AHostileMessageRunsNothingLoadsNothingAndWritesOnlyIntoItsFolder) {
    // Port chosen by the system on the loopback address. Connections are never accepted here, so
    // one made by the page would stay pending and be seen.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QTemporaryDir outside;
    // A real, readable picture, so that a failed load below means it was refused and not that the
    // file was missing or broken.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(outside.filePath("secret.png")));
    const QByteArray port = QByteArray::number(listener.serverPort());
    const QByteArray html = "<html><body><script>document.write('SCRIPTED')</script>"
                            "<img src=\"http://127.0.0.1:" +
                            port + "/bug.png\"><img src=\"" +
                            QUrl::fromLocalFile(outside.filePath("secret.png")).toEncoded() +
                            "\"><a href=\"http://127.0.0.1:" + port + "/go\">Pay now</a></body></html>";
    const QByteArray payload = "#!/bin/sh\necho gotcha\n";
    // Four attachments that decode, each with a path in its name, and a fifth whose data is not
    // base64. The loops below rely on this order.
    const QByteArray text =
        multipart(part("Content-Type: text/html", html) + attachment("../../evil.sh", payload) +
                  attachment("/abs/x", "abs") + attachment("..\\..\\y", "back") + attachment("..", "dots") +
                  part("Content-Type: application/octet-stream; name=\"bad.bin\"\r\n"
                       "Content-Transfer-Encoding: base64",
                       "!!!not base64!!!"));
    view(parsed(text), [&](fFroz_MessageView& v) {
        waitForPage(v);
        // Runs the event loop for a moment, since an image request would start and reach the
        // listener only while events are handled.
        QTest::qWait(50);
        EXPECT_FALSE(listener.hasPendingConnections());
        EXPECT_FALSE(v.MsgHTML()->plainText().contains("SCRIPTED"));
        // The page's text cannot show whether a picture was loaded, so the view is asked for it
        // directly; an invalid result means it gave nothing.
        EXPECT_FALSE(v.MsgHTML()
                         ->view()
                         ->loadResource(QTextDocument::ImageResource,
                                        QUrl::fromLocalFile(outside.filePath("secret.png")))
                         .isValid());
        EXPECT_TRUE(v.MsgHTML()->strict());
        // A click on the link goes nowhere.
        QTextCursor at = v.MsgHTML()->view()->document()->find("Pay now");
        ASSERT_FALSE(at.isNull());
        // find() returns the words as a selection. Moving the cursor one character in drops the
        // selection and puts the click point inside the link rather than on its edge.
        at.setPosition(at.selectionStart() + 1);
        QTest::mouseClick(v.MsgHTML()->view()->viewport(), Qt::LeftButton, {},
                          v.MsgHTML()->view()->cursorRect(at).center());
        QTest::qWait(50);
        EXPECT_FALSE(listener.hasPendingConnections());
        // The location is still the page's own file, so the click did not navigate either.
        EXPECT_EQ(v.MsgHTML()->LocationURL(), v.PageFile());
        EXPECT_EQ(v.MsgHTML()->view()->viewport()->contextMenuPolicy(), Qt::NoContextMenu);
        ASSERT_TRUE(v.lvFiles()->isVisible());
        twtest::saveScreenshot(&v, "fFroz_MessageView");

        QStringList names;
        for (int i = 0; i < v.lvFiles()->count(); ++i)
            names << v.lvFiles()->item(i)->text();
        // Has to stop here on a different count, because names[4] is read further down.
        ASSERT_EQ(names.size(), 5);
        QStringList folders;
        for (const QString& name : names.mid(0, 4)) {
            SCOPED_TRACE(name.toStdString());
            // The menu command acts on the selected row, so the selection comes first. The window
            // is looked up after the command because each open brings its own.
            select(v, name);
            menu(v, "mnuAttachOpen");
            fFroz_MessageAttachment* window = lastAttachmentWindow();
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(window->isVisible());
            const QString file = window->TempFile();
            ASSERT_FALSE(file.isEmpty());
            EXPECT_EQ(opened.last(), file);
            // The file must lie directly in the window's folder. Written under its raw name,
            // "../../evil.sh" would land two levels higher.
            EXPECT_EQ(QFileInfo(file).absolutePath(), window->TempFolder());
            EXPECT_EQ(QFileInfo(file).fileName(), FrozenFiles::CleanFileName(name));
            // A folder for each attachment keeps two files with the same cleaned name from
            // overwriting one another.
            EXPECT_FALSE(folders.contains(window->TempFolder()));
            folders << window->TempFolder();
            // Qt holds the group's permissions in the bits 0x0070 and those of others in 0x0007,
            // so the mask covers both. Group read alone would give 0x0040 and fail.
            EXPECT_EQ(QFileInfo(window->TempFolder()).permissions() & 0x0077, 0)
                << "only this user may enter";
            EXPECT_FALSE(QFileInfo(file).isExecutable());
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            // The ending matches whether the list shows the raw name or the cleaned one.
            if (name.endsWith("evil.sh")) {
                EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256),
                          QCryptographicHash::hash(payload, QCryptographicHash::Sha256));
            }
        }
        // Data that cannot be decoded: a warning and no folder.
        select(v, names[4]);
        ui.message("Could not open file.  The data could not be decoded.").icon(uiseam::Icon::Exclamation);
        // `opened` still holds the four earlier files, so an unchanged size is what shows that
        // nothing was handed over.
        const int before = int(opened.size());
        menu(v, "mnuAttachOpen");
        EXPECT_TRUE(lastAttachmentWindow()->TempFolder().isEmpty());
        EXPECT_EQ(int(opened.size()), before);
    });
    EXPECT_TRUE(ui.done());
    // Unloading the attachment windows removes what they wrote.
    QStringList written;
    // The window whose data did not decode is loaded too but has no file, so it is skipped and
    // four remain. Finding them here also shows that closing the message view did not unload them.
    // The folders are noted now because the windows are gone afterwards.
    for (QWidget* w : platform::ui::forms())
        if (auto* a = qobject_cast<fFroz_MessageAttachment*>(w))
            if (!a->TempFile().isEmpty()) written << a->TempFolder();
    ASSERT_EQ(written.size(), 4);
    platform::ui::unloadAllForms();
    // Deferred deletions wait for an event loop, and none runs at this point, so they are
    // delivered by hand before the folders are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString& folder : written)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

TEST_F(fFroz_MessageViewTest, SaveMessageWritesTheBytesOverAnOldFileAndRefusesAReadOnlyOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Far longer than the message, so writing over it without cutting it off would leave a
        // tail of "o" and fail the comparison.
        old.write(QByteArray(5000, 'o'));
    }
    // The byte 0xE9 would change under any recoding, and the line starting with a dot would show a
    // dot added or removed.
    const QByteArray text = "From: a@b.c\r\nSubject: s\r\n\r\nbody\xe9\r\n.x\r\n";
    const QString question = "WARNING!  You are about to save a message in its original form.\r\n"
                             "Messages may contain harmful information such as a virus.  Please\r\n"
                             "exercise extreme caution and only save files from a trustworthy source.\r\n\r\n"
                             "Message: m1\r\n\r\nAre you sure you want to save this file?";
    view(parsed(text), [&](fFroz_MessageView& v) {
        // The script follows the order the user meets: the warning, the file dialog, then the
        // question about the existing file.
        ui.message(uiseam::text(question), Answer::Yes).buttons(uiseam::Buttons::YesNo);
        ui.saveFile(testing::_, path);
        ui.message(testing::HasSubstr("already exists"), Answer::Yes);
        v.cmdSave()->click();
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), text);
        // The suggested name comes from the message's name, m1, not from the path chosen in the
        // dialog.
        EXPECT_EQ(lastSaveName(), "m1.txt");

        // Now only reading is allowed. The same three steps run again, and the failure is reported
        // after the overwrite question was answered Yes.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        ui.message(uiseam::text(question), Answer::Yes);
        ui.saveFile(testing::_, path);
        ui.message(testing::HasSubstr("already exists"), Answer::Yes);
        ui.message(testing::EndsWith("\r\nCould not replace file.")).icon(uiseam::Icon::Exclamation);
        v.cmdSave()->click();
    });
    EXPECT_TRUE(ui.done());
}

TEST_F(fFroz_MessageViewTest, TheAttachmentWindowsAskSaveAndShowTheProperties) {
    QTemporaryDir dir;
    // The first part has no name and becomes the body; the other three are listed as files. A name
    // alone is enough for this, as the two text/plain files show.
    const QByteArray text = multipart(
        part("Content-Type: text/plain", "see attached") + attachment("Report.PDF", "%PDF-1.4 data") +
        part("Content-Type: text/plain; name=\"notes.txt\"\r\nContent-ID: <n1@x>", "plain notes") +
        part("Content-Type: text/plain; name=\"empty.txt\"", ""));
    view(parsed(text), [&](fFroz_MessageView& v) {
        ASSERT_EQ(v.lvFiles()->count(), 3);
        EXPECT_EQ(v.iml16()->count(), 2); // .pdf and .txt, each once
        // The list keeps names in lower case, so "Report.PDF" is selected as "report.pdf".
        select(v, "report.pdf");
        // Properties before the file was decoded.
        ui.modal(uiseam::text("fFroz_MessageAttachProp"), [](QWidget* w) {
            auto& p = *static_cast<fFroz_MessageAttachProp*>(w);
            EXPECT_EQ(p.lblFileName()->text(), "report.pdf");
            EXPECT_EQ(p.lblEncoding()->text(), "base64");
            EXPECT_EQ(p.lblSizeAct()->text(), "Unknown");
            // The encoded size is known without decoding: 13 bytes make five groups of up to
            // three, and each becomes four characters, which gives 20.
            EXPECT_EQ(p.lblSizeEnc()->text(), "20 bytes.");
            EXPECT_EQ(p.lblContentID()->text(), "<none>");
            twtest::saveScreenshot(w, "fFroz_MessageAttachProp");
            p.cmdCancel()->click();
        });
        menu(v, "mnuAttachProperties");
        // The open-or-save dialog: Save writes the decoded bytes under the cleaned name.
        ui.modal(uiseam::text("fFroz_MessageAttachment"), [&](QWidget* w) {
            auto& a = *static_cast<fFroz_MessageAttachment*>(w);
            EXPECT_EQ(a.lblFileName()->text(), "report.pdf");
            twtest::saveScreenshot(w, "fFroz_MessageAttachment");
            ui.saveFile(testing::_, dir.filePath("r.pdf"));
            a.cmdSave()->click();
            EXPECT_FALSE(a.isVisible());
        });
        // Runs the dialog modally, so the step queued above has finished, and the file is written,
        // when this returns.
        v.pAttachmentView();
        QFile saved(dir.filePath("r.pdf"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), "%PDF-1.4 data");
        EXPECT_EQ(lastSaveName(), "report.pdf");
    });
    // After decoding both sizes show; plain parts have no encoded size; an empty file has no digits.
    const auto message = parsed(text);
    // Parsed afresh, since saving from the dialog has already decoded the file in the message used
    // above.
    ASSERT_TRUE(message);
    fFroz_MessageAttachProp props;
    QString key = "report.pdf";
    // Called for its effect, not its result: decoding is what makes the actual size known, so Fill
    // shows "13 bytes" and no longer "Unknown".
    message->Files()->Item(key)->FileData();
    props.Fill(*message->Files()->Item(key));
    EXPECT_EQ(props.lblSizeAct()->text(), "13 bytes");
    EXPECT_EQ(props.lblSizeEnc()->text(), "20 bytes.");
    props.Fill(*message->Files()->Item("notes.txt"));
    EXPECT_EQ(props.lblSizeEnc()->text(), "Not Applicable");
    EXPECT_EQ(props.lblContentID()->text(), "<n1@x>");
    props.Fill(*message->Files()->Item("empty.txt"));
    EXPECT_EQ(props.lblSizeAct()->text(), " bytes");
    EXPECT_TRUE(ui.done());
}

TEST_F(fFroz_MessageViewTest, AnAttachmentNoProgramTakesIsReportedByItsTypeAndCanStillBeSaved) {
    // The desktop has no program for any of these.
    platform::shell::setShellOpenHandler([this](const QString& target) {
        opened << target;
        return false;
    });
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* type; // the MIME name the box gives
    };
    // "blob" has no extension to go by, and neither the extension nor the bytes of "data.zzqx" say
    // what it is, so that one gets the general type. Its length is given because the bytes include
    // a zero; without it the array would stop after two.
    const Case cases[] = {
        {"Report.PDF", "%PDF-1.4 data", "application/pdf"},
        {"blob", "%PDF-1.4 data", "application/pdf"}, // known by its contents
        {"data.zzqx", QByteArray("\x01\x02\x00\xff", 4), "application/octet-stream"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).toLower();
        // Builds a new matcher for each use. Only the start and the end with the MIME name are
        // fixed; the description between the quotes is left open.
        const auto box = [&] {
            return testing::AllOf(
                testing::StartsWith(
                    "Could not open file.  No program is set up to open files of the type \""),
                testing::EndsWith(std::string("\" (") + c.type + ")."));
        };
        const QByteArray text =
            multipart(part("Content-Type: text/plain", "see attached") + attachment(c.name, c.bytes));
        view(parsed(text), [&](fFroz_MessageView& v) {
            select(v, name);
            // Open from the menu: the box, and the file written for the attempt.
            opened.clear();
            ui.message(box()).icon(uiseam::Icon::Exclamation);
            menu(v, "mnuAttachOpen");
            EXPECT_TRUE(ui.done());
            // Exactly one attempt for this case, which holds only because the list was cleared
            // just before.
            ASSERT_EQ(opened.size(), 1);
            // The file is written before the desktop is asked, so its path exists even though the
            // request was refused.
            EXPECT_EQ(opened.last(), lastAttachmentWindow()->TempFile());

            // In the open-or-save dialog the box leaves the dialog up, so Save is still there.
            const QString target = dir.filePath(name);
            ui.modal(uiseam::text("fFroz_MessageAttachment"), [&](QWidget* w) {
                auto& a = *static_cast<fFroz_MessageAttachment*>(w);
                ui.message(box());
                a.cmdOpen()->click();
                // A failed open must not end the dialog, while a completed save does.
                EXPECT_TRUE(a.isVisible());
                ui.saveFile(testing::_, target);
                a.cmdSave()->click();
                EXPECT_FALSE(a.isVisible());
            });
            v.pAttachmentView();
            QFile saved(target);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            // Compared as bytes, so the zero and the 0xFF in the last case must survive decoding
            // and saving.
            EXPECT_EQ(saved.readAll(), c.bytes);
        });
        EXPECT_TRUE(ui.done());
    }
}

TEST_F(fFroz_MessageViewTest, AnOpenedAttachmentLeavesNoOtherFileAndGoesWhenTheConsoleEnds) {
    // The temporary folder is one of the test's own, so whatever the console leaves there shows.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A null value means the variable was not set, which differs from set but empty; the restoring
    // at the end depends on it.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix, so this comes before anything is opened.
    // The checks from here to the restoring are EXPECT, which go on after a failure; an ASSERT in
    // this test body would return with the variable still changed.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // Lists what the folder holds, hidden entries and subfolders included, as relative paths. They
    // are sorted because the iterator promises no order.
    const auto left = [&] {
        QStringList found;
        QDirIterator it(temp.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(temp.path()).relativeFilePath(it.next());
        found.sort();
        return found;
    };
    const QByteArray text =
        multipart(part("Content-Type: text/plain", "see attached") +
                  attachment("Report.PDF", "%PDF-1.4 data") + attachment("notes.txt", "n"));
    QStringList handed;
    view(parsed(text), [&](fFroz_MessageView& v) {
        for (const char* name : {"report.pdf", "notes.txt"}) {
            select(v, name);
            menu(v, "mnuAttachOpen");
            handed << lastAttachmentWindow()->TempFile();
        }
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the message view
    // The desktop got exactly the windows' own files, in the order they were opened.
    EXPECT_EQ(opened, handed);
    // Only what was handed to the desktop, each in a folder of its own; no empty file that only
    // reserved a name.
    QStringList expected;
    // Each file accounts for two entries, its folder and itself, so the two attachments give four.
    // The folder must sit directly under the temporary one.
    for (const QString& file : handed) {
        const QString folder = QFileInfo(file).path();
        EXPECT_EQ(QFileInfo(folder).path(), QDir(temp.path()).absolutePath());
        expected << QDir(temp.path()).relativeFilePath(folder) << QDir(temp.path()).relativeFilePath(file);
    }
    expected.sort();
    EXPECT_EQ(left(), expected);
    // The attachment windows stay loaded, with their files, while the console runs; its end
    // removes them, however it ended.
    modStartup::End();
    // The folders have to be gone as well as the files, since left() lists both.
    EXPECT_EQ(left(), QStringList());
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

TEST_F(fFroz_MessageViewTest, TheAttachmentMenuOpensOnlyOverARow) {
    const QByteArray text =
        multipart(part("Content-Type: text/plain", "see attached") + attachment("a.txt", "A"));
    view(parsed(text), [&](fFroz_MessageView& v) {
        ASSERT_EQ(v.lvFiles()->count(), 1);
        // Cleared explicitly, so that the check does not depend on whether the window selects a
        // row when it fills the list.
        v.lvFiles()->item(0)->setSelected(false);
        // Without a selected row the context-menu key opens nothing (a popup would fail the script).
        int apps = platform::ui::vk::Apps;
        emit v.lvFiles()->keyDown(apps, 0);
        // Nor does the right button away from the rows.
        emit v.lvFiles()->mouseUp(platform::ui::button::Right, 0,
                                  QPoint(v.lvFiles()->width() - 5, v.lvFiles()->height() - 5));
        EXPECT_TRUE(ui.done());

        v.lvFiles()->item(0)->setSelected(true);
        // The popup's answer and the window it leads to are both queued before the key, because
        // the key handler runs through both before it returns.
        ui.popup("mnuAttachProperties");
        ui.modal(uiseam::text("fFroz_MessageAttachProp"), [](QWidget* w) {
            EXPECT_EQ(static_cast<fFroz_MessageAttachProp*>(w)->lblFileName()->text(), "a.txt");
            static_cast<fFroz_MessageAttachProp*>(w)->cmdCancel()->click();
        });
        emit v.lvFiles()->keyDown(apps, 0);
        EXPECT_TRUE(ui.done());
        const auto entries = ui.lastPopup();
        QStringList keys;
        for (const auto& e : entries)
            keys << e.key;
        // The separator counts as an entry with a key of its own, and the order is checked too.
        EXPECT_EQ(keys,
                  (QStringList{"mnuAttachOpen", "mnuAttachSave", "mnuActionsSep1", "mnuAttachProperties"}));
    });
}
