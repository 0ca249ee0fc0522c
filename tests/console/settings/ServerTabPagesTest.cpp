/*
 * Drives the server.tab pages of the settings window through their own widgets and compares what
 * they show, and the bytes OK uploads, with expected values. A test hands a server.tab to the
 * fixture, which stores it on the test server, opens the window and returns the page part; the
 * test then types, pastes, clicks or selects, and saves. Dialogs, message boxes and popup menus
 * are answered from scripts, so an answer has to be queued before the click or key that opens one.
 * The part registrations and the gateway answers are shared by the whole process, which is why
 * setup and teardown reset them.
 */
#include "console/settings/ServerTabPages.h"
#include "Screenshot.h"
#include "ServerTabFile.h"
#include "SettingsFixture.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/settings/ActionOptions.h"
#include "console/settings/IGatewayEditor.h"
#include "console/settings/SettingsDialogForms.h"
#include "console/settings/SettingsListPage.h"
#include "console/settings/SettingsListPages.h"
#include "console/settings/SettingsPages.h"
#include "console/settings/fConfig_HdrTag.h"
#include "console/settings/fConfig_RBL.h"
#include "console/settings/fConfig_SmartDNSHost.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/FormFactory.h"
#include "platform/widgets/ctxUpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <deque>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::comctl::ListView;
using uiseam::Icon;

namespace {

// Looked for in the sent requests to tell whether server.tab was uploaded; its absence shows that
// OK sent nothing for this file.
const QString kSetServerTab = QStringLiteral("CFGFILESET\t\\server.tab");
// The two values OK needs.
const QByteArray kBase = "\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n";

// The gateway dialog's stand-in: each call takes the next scripted answer (the values the user
// leaves in the dialog, and whether he confirmed) and notes what it was given.
struct GatewayAnswer {
    QString server;
    qint32 port;
    qint16 tls;
    QString outBind;
    // Becomes the return value of EditRelay. The other four values are written back even when this
    // is false, so a cancelled dialog with altered fields can be scripted too.
    bool ok;
};
// The form factory creates the form when the page asks for it, so a test never holds a pointer to
// it. The script and the notes are therefore static: they are reached without an instance and last
// from one opening to the next.
class GatewayStandIn : public platform::ui::Form, public IGatewayEditor {
public:
    static inline std::deque<GatewayAnswer> answers;
    static inline QStringList given;
    // Notes the incoming values before overwriting them, so a test can see what the page passed
    // in: a row gw2 with port 2525, TLS 2 and no outbound address is noted as "gw2|2525|2|". With
    // no answer left it returns false and leaves the references alone, which amounts to Cancel.
    bool EditRelay(QString& Server, qint32& Port, qint16& NeedTLS, QString& OutBind) override {
        given << QStringLiteral("%1|%2|%3|%4").arg(Server).arg(Port).arg(NeedTLS).arg(OutBind);
        if (answers.empty()) return false;
        const GatewayAnswer a = answers.front();
        answers.pop_front();
        Server = a.server;
        Port = a.port;
        NeedTLS = a.tls;
        OutBind = a.outBind;
        return a.ok;
    }
};

// Adds to SettingsFixture the registrations these pages need and the helpers that open, read,
// operate and save them.
class ServerTabPagesTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        SettingsDialogForms::Register();
        // As the console has them: the list pages, then the server.tab pages on top of them.
        SettingsListPages::Register();
        ServerTabPages::Register();
        platform::ui::registerFormCreator("fConfig_DefaultSMTPGw124", [] { return new GatewayStandIn; });
        // Both are static and would otherwise carry answers and notes over from the test before.
        GatewayStandIn::answers.clear();
        GatewayStandIn::given.clear();
    }
    void TearDown() override {
        SettingsFixture::TearDown();
        // An empty part under the same name undoes the registration. The registry outlives the
        // test, so without this, later tests in the process would open their windows with these
        // pages.
        SettingsPages::RegisterPart("server.tab pages", {});
        SettingsPages::RegisterPart("lists", {});
    }

    // The file has to be on the server before Open reads it. The result of sent() is dropped on
    // purpose: the call clears the requests made while opening, so the next sent() tells only of
    // what the test did. The pointer belongs to the window and must not be used once that is
    // unloaded.
    ServerTabPages* OpenOn(const QByteArray& serverTab) {
        putFile("\\server.tab", serverTab);
        Open();
        sent();
        return window->Part<ServerTabPages>();
    }
    // What a control shows, in the form of ShownControl.
    static QString Shown(ServerTabPages* p, const QString& control) {
        // A row is its key, its column texts and its tag joined by '|', and rows are joined by " /
        // ". The delivery attempt 5 has the key "D:5", one column and an empty tag, so it reads
        // "D:5|5|".
        if (control.startsWith("lv")) {
            QStringList rows;
            auto* view = p->list(control);
            for (int i = 0; i < view->count(); ++i) {
                QStringList row{view->item(i)->key()};
                for (int c = 0; c < view->columnCount(); ++c)
                    row << view->item(i)->text(c);
                row << view->item(i)->tag();
                rows << row.join('|');
            }
            return rows.join(" / ");
        }
        if (control.startsWith("chk")) return p->check(control)->isChecked() ? "1" : "0";
        if (control.startsWith("cmb")) return QString::number(p->combo(control)->currentIndex());
        if (control.startsWith("opt")) {
            // Tries three indexes whatever the size of the group; an option that does not exist
            // comes back null and is passed over. "-1" means that none is checked.
            for (int i = 0; i < 3; ++i)
                if (p->option(control, i) && p->option(control, i)->isChecked()) return QString::number(i);
            return "-1";
        }
        if (control == "ipSmtpGwConfig") return p->ipSmtpGwConfig()->IPAddress();
        // Names starting with "txt" stand for both one-line and multi-line boxes, so the
        // multi-line lookup goes first and a null result leads on to the one-line box.
        if (p->message(control)) return p->message(control)->toPlainText();
        return p->text(control)->text();
    }
    // Sends the focus-out event straight to the box, so its correction on leaving runs without the
    // window having real focus. sendEvent returns after the event is handled, so the text can be
    // checked at once.
    static void Leave(QWidget* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
    // Goes through the clipboard and the box's own paste, since setText would bypass the filtering
    // of user input that these tests are after. The box must be a QLineEdit or a QPlainTextEdit:
    // whatever is not the first is cast to the second unchecked.
    static void Paste(QWidget* box, const QString& text) {
        QApplication::clipboard()->setText(text);
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->paste();
        else
            static_cast<QPlainTextEdit*>(box)->paste();
    }
    // Replaces the selection instead of adding to it, so an empty list of rows leaves nothing
    // selected. The row numbers must exist in the list.
    static void Select(ListView* list, std::initializer_list<int> rows) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(false);
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
    // The key goes to the inner item view, the widget that has the keyboard in use, and not to the
    // ListView around it.
    static void Type(ListView* list, Qt::Key key) { QTest::keyClick(list->itemView(), key); }
    // Expects exactly one upload, so a test that saves more than once has to call clearUploads in
    // between. If nothing was uploaded, value(0) gives an empty array and the caller's comparison
    // fails without an index out of range.
    QByteArray SavedServerTab() {
        window->cmdOk()->click();
        const QList<QByteArray> uploads = uploadsOf("server.tab");
        EXPECT_EQ(uploads.size(), 1);
        return uploads.value(0);
    }
};

} // namespace

TEST_F(ServerTabPagesTest, AFileOfEveryVariableFillsThePagesAndOkUntouchedSendsNothing) {
    ServerTabPages* p = OpenOn(ServerTabOfEveryVariable().toLatin1());
    ASSERT_TRUE(p);
    for (const ShownControl& c : ShownForEveryVariable())
        EXPECT_EQ(Shown(p, c.control), c.shown) << c.control;
    // The governed fields are enabled where the reader checked their switch.
    EXPECT_TRUE(p->text("txtMaxMessageSize")->isEnabled());
    // On the window background colour, as a box no switch governs.
    EXPECT_EQ(p->text("txtMaxMessageSize")->palette().color(QPalette::Base),
              p->text("txtMaxMTAOPs")->palette().color(QPalette::Base));
    EXPECT_TRUE(p->text("txtSMTPRDNSCheck")->isEnabled());
    EXPECT_TRUE(p->text("txtSMTPIpMapDropCodeSeconds")->isEnabled());
    EXPECT_TRUE(p->ipSmtpGwConfig()->isEnabled());
    EXPECT_TRUE(p->list("lvFetchHDRTags")->isEnabled());
    // Filling the controls from the file raises the same change signals as a user would, and must
    // not leave the file marked.
    EXPECT_FALSE(window->IsModified("server.tab"));

    // TreeOrder also holds pages of other files, which are skipped. Showing the pages before
    // pressing OK also proves that a visit alone changes nothing.
    for (const SettingsPage& page : SettingsPages::TreeOrder()) {
        if (page.file != "server.tab") continue;
        Click(page.key);
        // Page keys contain ':', which Windows does not allow in file names.
        twtest::saveScreenshot(window, "fConfig_Main125-" + QString(page.key).replace(':', '-'));
    }
    window->cmdOk()->click();
    EXPECT_FALSE(sent().contains(kSetServerTab));
}

TEST_F(ServerTabPagesTest, OneSwitchChangedWritesOnlyItsLineAndKeepsEveryOther) {
    ServerTabPages* p = OpenOn(ServerTabOfEveryVariable().toLatin1());
    p->check("chkNoSenderBounce")->click();
    EXPECT_TRUE(window->IsModified("server.tab"));
    // The repeats, the lower-case name and the unsorted delivery attempts stay as they were.
    QString expected = ServerTabOfEveryVariable();
    // The switch was on in the file, so the click turns it off, and an option that is off is
    // written by leaving its line out, not as "0".
    expected.remove("\"NoSenderBounce\"\t\"1\"\r\n");
    EXPECT_EQ(SavedServerTab(), expected.toLatin1());
}

// A server.tab as a server ships it: LF line ends on its disk, variables switched off as
// comments between the others, variables at their default values and an order of its own.
TEST_F(ServerTabPagesTest, ASaveOfAShippedFileChangesTheEditedLinesAlone) {
    const QByteArray shipped = "# Server configuration\n"
                               "\"RootDomain\"\t\"mail.example.org\"\n"
                               "\"POP3Domain\"\t\"example.org\"\n"
                               "\"PostMaster\"\t\"root@example.org\"\n"
                               "\"ErrorsAdmin\"\t\"postmaster@example.org\"\n"
                               "#\"TempErrorsAdmin\"\t\"postmaster@example.org\"\n"
                               "\"DefaultDomain\"\t\"example.org\"\n"
                               "\"RemoveSpoolErrors\"\t\"0\"\n"
                               "\"NotifyMsgLinesExtra\"\t\"4\"\n"
                               "#\"NotifySendLogToSender\"\t\"1\"\n"
                               "#\"NotifyTryPattern\"\t\"60,180,360\"\n"
                               "\"MaxMTAOps\"\t\"16\"\n"
                               "\"ReceivedHdrType\"\t\"0\"\n"
                               "\"FetchHdrTags\"\t\"+X-Deliver-To,+Received,To,Cc\"\n"
                               "\"DefaultSmtpPerms\"\t\"MR\"\n"
                               "\"CheckMailerDomain\"\t\"0\"\n"
                               "\"AllowNullSender\"\t\"1\"\n"
                               "#\"SMTP-IpMapDropCode\"\t\"-10\"\n"
                               "\"SmtpMsgIPBan\"\t\"Access from your address is denied.\"\n"
                               "\"SMTP-MaxErrors\"\t\"0\"\n"
                               "\"Pop3LogPasswd\"\t\"0\"\n"
                               "#\"SmtpGwConfig\"\t\"NeedTLS=1\"\n"
                               "\"EnableSMTP-TLS\"\t\"1\"\n"
                               "\"SSLMaxCertsDepth\"\t\"0\"\n";
    // Reads the file from the test server's own state, so that the stored result is checked as
    // well as the upload.
    const auto onDisk = [this] {
        return State([](twtest::ServerState& s) { return twtest::serverfiles::read(s, "\\server.tab"); });
    };
    // Changed and changed back, or not changed: a save gives the file as it was, OK untouched
    // sends nothing.
    ServerTabPages* p = OpenOn(shipped);
    window->cmdOk()->click();
    EXPECT_FALSE(sent().contains(kSetServerTab));
    // A fresh window is opened, since the one before was finished with OK.
    p = OpenOn(shipped);
    p->check("chkCheckMailerDomain")->click();
    // The second click restores the value but does not take back the mark: SavedServerTab still
    // expects an upload, whose content equals the original.
    p->check("chkCheckMailerDomain")->click();
    // The upload has CRLF line ends while the server keeps LF on its disk, so only the upload is
    // compared with converted line ends.
    EXPECT_EQ(SavedServerTab(), QByteArray(shipped).replace("\n", "\r\n"));
    EXPECT_EQ(onDisk(), shipped);

    // Each edit changes its own line, in its place; a variable the file did not have is added
    // after the nearest one before it in writing order; one switched off goes.
    const struct {
        // Shown by SCOPED_TRACE to tell which case failed.
        const char* name;
        std::function<void(ServerTabPages*)> edit;
        const char* from; // the line replaced
        // Empty when the line is to vanish. For an added variable, "from" is the neighbour's line
        // and "to" is that line plus the new one: TempErrorsAdmin lands right after ErrorsAdmin,
        // and the commented-out TempErrorsAdmin line below it stays a comment.
        const char* to;   // what takes its place
    } cases[] = {
        {"mailer domain check", [](ServerTabPages* p) { p->check("chkCheckMailerDomain")->click(); },
         "\"CheckMailerDomain\"\t\"0\"\n", "\"CheckMailerDomain\"\t\"1\"\n"},
        {"spool errors removed", [](ServerTabPages* p) { p->check("chkRemoveSpoolErrors")->click(); },
         "\"RemoveSpoolErrors\"\t\"0\"\n", "\"RemoveSpoolErrors\"\t\"1\"\n"},
        {"null sender refused", [](ServerTabPages* p) { p->check("chkAllowNullSender")->click(); },
         "\"AllowNullSender\"\t\"1\"\n", "\"AllowNullSender\"\t\"0\"\n"},
        {"password logging", [](ServerTabPages* p) { p->combo("cmbPOP3LogPasswd")->setCurrentIndex(1); },
         "\"Pop3LogPasswd\"\t\"0\"\n", "\"Pop3LogPasswd\"\t\"1\"\n"},
        {"temporary errors administrator",
         [](ServerTabPages* p) { p->text("txtTErrorAdmin")->setText("t@example.org"); },
         "\"ErrorsAdmin\"\t\"postmaster@example.org\"\n",
         "\"ErrorsAdmin\"\t\"postmaster@example.org\"\n\"TempErrorsAdmin\"\t\"t@example.org\"\n"},
        {"extra lines off", [](ServerTabPages* p) { p->check("chkNotifyMsgLinesExtra")->click(); },
         "\"NotifyMsgLinesExtra\"\t\"4\"\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the uploads of the earlier saves, because SavedServerTab accepts exactly one.
        clearUploads();
        p = OpenOn(shipped);
        c.edit(p);
        EXPECT_TRUE(window->IsModified("server.tab"));
        QByteArray expected = shipped;
        // Guards the table itself: if "from" were not in the file, the replace would do nothing
        // and the expected text would silently be the unedited file.
        ASSERT_TRUE(expected.contains(c.from));
        expected.replace(c.from, c.to);
        EXPECT_EQ(SavedServerTab(), QByteArray(expected).replace("\n", "\r\n"));
        EXPECT_EQ(onDisk(), expected);
    }
}

TEST_F(ServerTabPagesTest, TheReaderMarksOnlyTheValuesItCorrects) {
    ServerTabPages* p = OpenOn("\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n"
                               "\"SSLMaxCertsDepth\"\t\"150\"\r\n\"SMTP-RDNSCheck\"\t\"-10\"\r\n"
                               "\"SMTP-IpMapDropCode\"\t\"5\"\r\n\"DefaultSmtpPerms\"\t\"zrm\"\r\n");
    // The depth 150 is beyond the upper limit and shows as 99, yet this does not count as a
    // change, as the check on IsModified below demands.
    EXPECT_EQ(p->text("txtSSLMaxCertsDepth")->text(), "99");
    // A negative value selects the option with a delay and the box shows it without its sign, so
    // -10 reads as 10. Saving turns this round.
    EXPECT_TRUE(p->option("optSMTPRDNSCheck", 1)->isChecked());
    EXPECT_EQ(p->text("txtSMTPRDNSCheck")->text(), "10");
    // A drop code of 5 is not negative, so it falls to the first option and the seconds box stays
    // disabled.
    EXPECT_TRUE(p->option("optSMTPIpMapDropCode", 0)->isChecked());
    EXPECT_FALSE(p->text("txtSMTPIpMapDropCodeSeconds")->isEnabled());
    // The permission letters are read in any order and in lower case too: "zrm" checks three
    // switches.
    for (int i : {0, 1, 4})
        EXPECT_TRUE(p->check(QStringLiteral("chkDefaultSMTPPerms(%1)").arg(i))->isChecked()) << i;
    EXPECT_FALSE(window->IsModified("server.tab"));
    // The first window has to go before OpenOn opens another on a different file.
    window->hide();
    platform::ui::unload(window);

    p = OpenOn("\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n\"MaxMTAOps\"\t\"0\"\r\n");
    // Unlike the depth above, a count of 0 is replaced by the default 16 and marks the file, so OK
    // has something to send.
    EXPECT_EQ(p->text("txtMaxMTAOPs")->text(), "16");
    EXPECT_TRUE(window->IsModified("server.tab"));
    // The corrected value goes; nothing is added.
    EXPECT_EQ(SavedServerTab(), "\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n");
}

TEST_F(ServerTabPagesTest, GoverningSwitchesEnableTheirFieldsAndPutTheirDefaults) {
    struct Case {
        // Text put in the box while its switch is still off.
        const char* before;
        // Text expected after the switch is turned on.
        const char* after;
    };
    // An empty box and "0" both take the default 20480, while 512 is a usable size and stays.
    for (const Case c : {Case{"", "20480"}, Case{"0", "20480"}, Case{"512", "512"}}) {
        ServerTabPages* p = OpenOn(kBase);
        QLineEdit* box = p->text("txtMaxMessageSize");
        EXPECT_FALSE(box->isEnabled());
        // Taken from a box that no switch governs, so the test needs no fixed colour and holds
        // under any palette.
        const QColor windowColour = p->text("txtMaxMTAOPs")->palette().color(QPalette::Base);
        EXPECT_NE(box->palette().color(QPalette::Base), windowColour);
        box->setText(c.before);
        p->check("chkMaxMessageSize")->click();
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->palette().color(QPalette::Base), windowColour);
        EXPECT_EQ(box->text(), c.after) << c.before;
        EXPECT_TRUE(window->IsModified("server.tab"));
        // Turning the switch off disables the box but keeps its text, so the user finds the number
        // again when turning it back on.
        p->check("chkMaxMessageSize")->click();
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), c.after);
        window->hide();
        platform::ui::unload(window);
    }
    ServerTabPages* p = OpenOn(kBase);
    // The reverse-DNS delay box follows its option only while the switch is on.
    p->check("chkSMTPRDNSCheck")->click();
    EXPECT_TRUE(p->option("optSMTPRDNSCheck", 1)->isEnabled());
    // Turning the switch on frees the options only; the delay box also needs option 1 to be
    // chosen.
    EXPECT_FALSE(p->text("txtSMTPRDNSCheck")->isEnabled());
    p->option("optSMTPRDNSCheck", 1)->click();
    EXPECT_TRUE(p->text("txtSMTPRDNSCheck")->isEnabled());
    EXPECT_EQ(p->text("txtSMTPRDNSCheck")->text(), "5");
    // The drop-code seconds: "5" when chosen empty, kept when left. Back at the option it was read
    // with, the drop code is no change and is not added to the file.
    p->option("optSMTPIpMapDropCode", 2)->click();
    EXPECT_EQ(p->text("txtSMTPIpMapDropCodeSeconds")->text(), "5");
    p->option("optSMTPIpMapDropCode", 0)->click();
    EXPECT_FALSE(p->text("txtSMTPIpMapDropCodeSeconds")->isEnabled());
    EXPECT_EQ(p->text("txtSMTPIpMapDropCodeSeconds")->text(), "5");
    p->check("chkSmtpNoTLSAuths")->click();
    EXPECT_TRUE(p->text("txtSmtpNoTLSAuths")->isEnabled());
    // This box has no default to put in. Left empty, it writes no line at all although its switch
    // is on, as the last check shows.
    EXPECT_EQ(p->text("txtSmtpNoTLSAuths")->text(), "");
    p->check("chkSmtpGwConfig")->click();
    EXPECT_TRUE(p->ipSmtpGwConfig()->isEnabled());
    p->ipSmtpGwConfig()->setIPAddress("10.0.0.9");
    p->combo("cmbSmtpGwConfig")->setCurrentIndex(2);
    const QByteArray saved = SavedServerTab();
    // The delay of 5 seconds is stored as a negative number, the sign being what tells this option
    // from the others.
    EXPECT_TRUE(saved.contains("\"SMTP-RDNSCheck\"\t\"-5\"\r\n")) << saved.constData();
    EXPECT_FALSE(saved.contains("SMTP-IpMapDropCode"));
    // The chosen index becomes NeedTLS and the address OutBind, in that order and parted by a
    // comma.
    EXPECT_TRUE(saved.contains("\"SmtpGwConfig\"\t\"NeedTLS=2,OutBind=10.0.0.9\"\r\n"));
    EXPECT_FALSE(saved.contains("SmtpNoTLSAuths"));
}

TEST_F(ServerTabPagesTest, EveryKindOfControlMarksTheFileWhenTheUserChangesIt) {
    struct Case {
        const char* name;
        // One change to one control. The spin button is worked by emitting its Change signal, and
        // the list box and the address by their setters, which also have to count as changes.
        std::function<void(ServerTabPages*)> change;
    };
    const Case cases[] = {
        {"switch", [](ServerTabPages* p) { p->check("chkAllowSMTPVrfy")->click(); }},
        {"text box", [](ServerTabPages* p) { QTest::keyClicks(p->text("txtHeloDomain"), "x"); }},
        {"number box", [](ServerTabPages* p) { QTest::keyClicks(p->text("txtMaxMTAOPs"), "2"); }},
        {"spin button", [](ServerTabPages* p) { emit p->upDown("txtMaxMTAOPs")->Change(1); }},
        {"message box", [](ServerTabPages* p) { QTest::keyClicks(p->message("txtSmtpMsgIPBan"), "x"); }},
        {"list box", [](ServerTabPages* p) { p->combo("cmbReceivedHdrType")->setCurrentIndex(2); }},
        {"option", [](ServerTabPages* p) { p->option("optSMTPIpMapDropCode", 1)->click(); }},
        {"outbound address", [](ServerTabPages* p) { p->ipSmtpGwConfig()->setIPAddress("10.0.0.9"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that the mark can only come from the control under test.
        ServerTabPages* p = OpenOn(kBase);
        ASSERT_TRUE(p);
        EXPECT_FALSE(window->IsModified("server.tab"));
        c.change(p);
        EXPECT_TRUE(window->IsModified("server.tab"));
        window->hide();
        platform::ui::unload(window);
    }
}

TEST_F(ServerTabPagesTest, NumberBoxesFilterTypingAndPastingAndCorrectTheirRange) {
    ServerTabPages* p = OpenOn(kBase);
    // The error limit box is governed by this switch, and a disabled box would take no keys.
    p->check("chkSMTPMaxErrors")->click();
    QLineEdit* errors = p->text("txtSMTPMaxErrors");
    struct Leaving {
        const char* typed;
        const char* left;
    };
    // The range is 1 to 64. "007" loses its leading zeros, 65 comes down to 64, and both an empty
    // box and 0 go up to 1; 12 lies inside and stays.
    for (const Leaving c : {Leaving{"007", "7"}, Leaving{"", "1"}, Leaving{"65", "64"}, Leaving{"0", "1"},
                            Leaving{"12", "12"}}) {
        errors->clear();
        QTest::keyClicks(errors, c.typed);
        // The range is applied on leaving and not while typing, since a number half typed may be
        // out of range for a moment.
        Leave(errors);
        EXPECT_EQ(errors->text(), c.left) << c.typed;
    }
    errors->clear();
    // Typed characters are judged one by one, so the digits of "a1-.2" get through and give 12.
    QTest::keyClicks(errors, "a1-.2");
    EXPECT_EQ(errors->text(), "12");
    // A paste is judged as a whole: "3\t" is refused altogether and its digit is not added.
    Paste(errors, "3\t");
    Paste(errors, "x");
    EXPECT_EQ(errors->text(), "12");

    struct Spin {
        const char* box;
        const char* before;
        int step;
        const char* after;
    };
    // Steps wrap at both ends of the range: 1 to 255 for the operations, so 255 goes to 1, and 0
    // to 99 for the depth, so 99 goes to 0. An empty box takes its default 16 whichever way it is
    // stepped.
    const Spin spins[] = {
        {"txtMaxMTAOPs", "255", +1, "1"},        {"txtMaxMTAOPs", "1", -1, "255"},
        {"txtMaxMTAOPs", "", +1, "16"},          {"txtMaxMTAOPs", "", -1, "16"},
        {"txtSSLMaxCertsDepth", "99", +1, "0"},  {"txtSSLMaxCertsDepth", "0", -1, "99"},
        {"txtMaxMessageSize", "100", +1, "100"}, // disabled: nothing
    };
    for (const Spin& s : spins) {
        p->text(s.box)->setText(s.before);
        // Emitting Change stands for a click on the arrow; +1 is up and -1 is down.
        emit p->upDown(s.box)->Change(s.step);
        EXPECT_EQ(p->text(s.box)->text(), s.after) << s.box << " " << s.before << " " << s.step;
    }
    // The depth box takes two characters typed.
    p->text("txtSSLMaxCertsDepth")->clear();
    QTest::keyClicks(p->text("txtSSLMaxCertsDepth"), "123");
    EXPECT_EQ(p->text("txtSSLMaxCertsDepth")->text(), "12");
}

TEST_F(ServerTabPagesTest, TextBoxesRefusePastedLineBreaksAndQuotesAndKeepLongValuesWhole) {
    // Longer than the box lets a user type. A value from the file must still be shown and saved
    // whole.
    const QString long300(300, QChar('x'));
    ServerTabPages* p = OpenOn((kBase + "\"CustomSMTPMessage\"\t\"" + long300 + "\"\r\n").toLatin1());
    QLineEdit* custom = p->text("txtCustomSMTPMessage");
    EXPECT_EQ(custom->text(), long300);
    // Puts the cursor at the end without selecting, so that a key which did get through would
    // lengthen the text and be noticed.
    custom->end(false);
    QTest::keyClicks(custom, "y");
    EXPECT_EQ(custom->text(), long300);

    QLineEdit* helo = p->text("txtHeloDomain");
    // A tab, LF or CR anywhere makes the one-line box refuse the whole paste, so not even the "a"
    // arrives.
    for (const char* refused : {"a\tb", "a\nb", "a\rb"}) {
        Paste(helo, refused);
        EXPECT_EQ(helo->text(), "") << refused;
    }
    // Quotes enclose a value in server.tab, so one inside the text would end it early.
    Paste(custom, "\"");
    QTest::keyClick(custom, '"');
    EXPECT_EQ(custom->text(), long300);

    QPlainTextEdit* ban = p->message("txtSmtpMsgIPBan");
    // The message box drops the quotes and keeps the rest, and neither Return nor Tab types
    // anything into it.
    QTest::keyClicks(ban, "You \"are\"");
    QTest::keyClick(ban, Qt::Key_Return);
    QTest::keyClick(ban, Qt::Key_Tab);
    EXPECT_EQ(ban->toPlainText(), "You are");
    // Pasting follows another rule than typing: the line break is kept and only the quotes and the
    // tab are dropped, which is why "now" and "go" run together.
    Paste(ban, " banned\r\nfor \"now\"\tgo");
    EXPECT_EQ(ban->toPlainText(), "You are banned\nfor nowgo");
    Paste(p->message("txtSMTPMsgIPBanMAPS"), "listed\r\nhere");
    QPlainTextEdit* spammers = p->message("txtSMTPMsgIPBanSpammers");
    QTest::keyClicks(spammers, "a");
    // This message box does accept Return, unlike the one above.
    QTest::keyClick(spammers, Qt::Key_Return);
    QTest::keyClicks(spammers, "b");
    EXPECT_EQ(spammers->toPlainText(), "a\nb");

    // A value takes one line in the file, so line breaks have to go on saving, and not in the same
    // way for every box: SmtpMsgIPBan and SmtpMsgIPBanSpammers get a space in their place, while
    // in SmtpMsgIPBanMaps the parts are joined, "listed" and "here" giving "listedhere".
    const QByteArray saved = SavedServerTab();
    EXPECT_TRUE(saved.contains("\"CustomSMTPMessage\"\t\"" + long300.toLatin1() + "\"\r\n"));
    EXPECT_TRUE(saved.contains("\"SmtpMsgIPBan\"\t\"You are banned for nowgo\"\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("\"SmtpMsgIPBanSpammers\"\t\"a b\"\r\n"));
    EXPECT_TRUE(saved.contains("\"SmtpMsgIPBanMaps\"\t\"listedhere\"\r\n"));
}

TEST_F(ServerTabPagesTest, ValuesBeyondAsciiAreWrittenBackWithTheirOwnBytes) {
    // Every byte above 0x7F, the no-break space 0xA0 and the code page's 0x80 to 0x9F among them,
    // in a message box and in a one-line box: a value left alone stays as it was, and one added to
    // keeps every byte it had.
    QByteArray high;
    // The counter is an int because a signed char could not count from 0x80 to 0xFF.
    for (int b = 0x80; b <= 0xFF; ++b)
        high += char(b);
    // The value left alone; the other two are edited, so both ways of writing back are covered.
    const QByteArray kept = "\"SmtpMsgIPBanSpammers\"\t\"Spam " + high + "\"\r\n";
    const QByteArray file = kBase + kept + "\"SmtpMsgIPBan\"\t\"Denied " + high +
                            "\"\r\n\"CustomSMTPMessage\"\t\"Hello " + high + "\"\r\n";
    ServerTabPages* p = OpenOn(file);
    QPlainTextEdit* ban = p->message("txtSmtpMsgIPBan");
    // Appends at the end, so that the old text must come back unchanged before the "!".
    // QPlainTextEdit::toPlainText gives a no-break space as an ordinary one, so a save that relied
    // on it alone would change the byte 0xA0.
    ban->moveCursor(QTextCursor::End);
    QTest::keyClicks(ban, "!");
    QLineEdit* custom = p->text("txtCustomSMTPMessage");
    custom->end(false);
    QTest::keyClicks(custom, "!");
    const QByteArray saved = SavedServerTab();
    EXPECT_TRUE(saved.contains(kept));
    EXPECT_TRUE(saved.contains("\"SmtpMsgIPBan\"\t\"Denied " + high + "!\"\r\n"));
    EXPECT_TRUE(saved.contains("\"CustomSMTPMessage\"\t\"Hello " + high + "!\"\r\n"));
}

TEST_F(ServerTabPagesTest, ListCommandsRefuseDuplicatesAndMarkTheFile) {
    ServerTabPages* p = OpenOn("\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n"
                               "\"DefaultSMTPGateways\"\t\"gw1;gw2:2525,NeedTLS=2\"\r\n"
                               "\"NotifyTryPattern\"\t\"5,2\"\r\n\"FetchHdrTags\"\t\"from\"\r\n");
    // The server.tab part hands out the list page, whose buttons and menu are used from here on.
    SettingsListPage* gatewayPage = p->page("lvDefaultSMTPGateways");
    ASSERT_TRUE(gatewayPage);
    ListView* gateways = gatewayPage->list();
    Select(gateways, {1});
    // Renames gw2 to the name of the other row, which has to be refused and leave both the row and
    // the file's mark as they were.
    GatewayStandIn::answers.push_back({"gw1", 25, 0, "", true});
    ui.message("The server already exists.").icon(Icon::Exclamation);
    gatewayPage->cmdEdit()->click();
    EXPECT_EQ(GatewayStandIn::given, QStringList{"gw2|2525|2|"});
    EXPECT_EQ(gateways->item(1)->text(), "gw2");
    EXPECT_FALSE(window->IsModified("server.tab"));
    // A change of letter case alone is no duplicate: the row is renamed.
    GatewayStandIn::answers.push_back({"GW2", 2525, 2, "", true});
    // Return on the list runs the same edit command as the button.
    Type(gateways, Qt::Key_Return);
    EXPECT_EQ(gateways->item(1)->key(), "GW2");
    EXPECT_TRUE(window->IsModified("server.tab"));
    // A rename to a new name moves the key; the old name can then be added again.
    GatewayStandIn::answers.push_back({"gw3", 2526, 1, "10.0.0.1", true});
    gatewayPage->cmdEdit()->click();
    EXPECT_EQ(gateways->item(1)->key(), "gw3");
    EXPECT_EQ(gateways->item(1)->text(3), "10.0.0.1");
    GatewayStandIn::answers.push_back({"gw2", 25, 0, "", true});
    gatewayPage->cmdNew()->click();
    EXPECT_EQ(gateways->count(), 3);
    GatewayStandIn::answers.push_back({"gw2", 25, 0, "", true});
    // Adding has its own wording for a duplicate, different from that of a refused rename.
    ui.message("The server already exists in the list.").icon(Icon::Exclamation);
    gatewayPage->cmdNew()->click();
    EXPECT_EQ(gateways->count(), 3);
    // Two rows selected: Edit asks nothing.
    Select(gateways, {0, 1});
    gatewayPage->cmdEdit()->click();
    // Three edits and two additions opened the dialog so far; Edit with two rows selected must not
    // make it six.
    EXPECT_EQ(GatewayStandIn::given.size(), 5);

    // The handler runs inside the modal dialog, so it has to be set before the click that opens
    // it. "From" meets the file's "from": header names are compared without regard to case.
    ui.modal("fConfig_HdrTag", [](QWidget* f) {
        auto* d = static_cast<fConfig_HdrTag*>(f);
        d->txtHeader()->setText("From");
        d->cmdUpdate()->click();
    });
    ui.message("The header already exists.").icon(Icon::Exclamation);
    p->page("lvFetchHDRTags")->cmdNew()->click();
    EXPECT_EQ(p->list("lvFetchHDRTags")->count(), 1);

    SettingsListPage* attemptPage = p->page("lvNotifyTryPattern");
    ui.input(testing::HasSubstr("Enter the delivery attempt"), QString("10"));
    attemptPage->cmdNew()->click();
    // The attempts are sorted as numbers, not as text: the file's "5,2" shows as 2, 5, and 10
    // comes last.
    EXPECT_EQ(Shown(p, "lvNotifyTryPattern"), "D:2|2| / D:5|5| / D:10|10|");
    // No input at all ends in the same message as an invalid one, and adds no row.
    ui.input(testing::HasSubstr("Enter the delivery attempt"), std::nullopt);
    ui.message("Invalid notification attempt.").icon(Icon::Exclamation);
    attemptPage->cmdNew()->click();
    // Blanks around the number and leading zeros are dropped, so this is stored as 7 and sorted in
    // before 10.
    ui.input(testing::HasSubstr("Enter the delivery attempt"), QString(" 007 "));
    attemptPage->cmdNew()->click();
    EXPECT_EQ(Shown(p, "lvNotifyTryPattern"), "D:2|2| / D:5|5| / D:7|7| / D:10|10|");
    // The Delete key takes the selected attempts out.
    ListView* attempts = attemptPage->list();
    Select(attempts, {2});
    Type(attempts, Qt::Key_Delete);
    EXPECT_EQ(Shown(p, "lvNotifyTryPattern"), "D:2|2| / D:5|5| / D:10|10|");
    // Its menu: Delete only over a row; the context-menu key only with a selected row; Enter
    // edits nothing.
    Click("server:general:error");
    // The page is shown first, as the mouse position below is worked out from the height of a
    // laid-out viewport.
    QWidget* viewport = attempts->itemView()->viewport();
    platform::comctl::PopupMenu* menu = attemptPage->menu();
    // An empty name lets the menu open and close without a choice.
    ui.popup(QString());
    // Five pixels above the lower edge, below the three rows, so the click hits no item.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, viewport->height() - 5));
    EXPECT_FALSE(menu->item("mnuNotifyTryPatternDel")->isVisible());
    Select(attempts, {});
    // No popup is scripted here: with nothing selected, neither this key nor Return may open
    // anything.
    Type(attempts, Qt::Key_Menu);
    Type(attempts, Qt::Key_Return);
    // Choosing the menu's Delete takes out row 0, the attempt 2, and leaves 5 and 10.
    ui.popup("mnuNotifyTryPatternDel");
    Select(attempts, {0});
    Type(attempts, Qt::Key_Menu);
    EXPECT_TRUE(menu->item("mnuNotifyTryPatternDel")->isVisible());
    EXPECT_EQ(Shown(p, "lvNotifyTryPattern"), "D:5|5| / D:10|10|");

    SettingsListPage* rblPage = p->page("lvCustMapsList");
    // The same server is added twice and both rows stay, as this list has no check for duplicates.
    for (int i = 0; i < 2; ++i) {
        ui.modal("fConfig_RBL", [](QWidget* f) {
            auto* d = static_cast<fConfig_RBL*>(f);
            d->txtServer()->setText("rbl.example.org");
            d->actions()->option(1)->click();
            d->cmdUpdate()->click();
        });
        rblPage->cmdNew()->click();
    }
    EXPECT_EQ(p->list("lvCustMapsList")->count(), 2);
    // Nothing scripted may be left over; otherwise an expected dialog or message did not appear.
    EXPECT_TRUE(ui.done());

    const QByteArray saved = SavedServerTab();
    // Port 25, TLS 0 and an empty outbound address are left out, so gw1 and gw2 are bare names
    // while gw3 carries all its parts. The renamed row kept its place and the added one came last.
    EXPECT_TRUE(
        saved.contains("\"DefaultSMTPGateways\"\t\"gw1;gw3:2526,NeedTLS=1,OutBind=10.0.0.1;gw2\"\r\n"))
        << saved.constData();
    EXPECT_TRUE(saved.contains("\"NotifyTryPattern\"\t\"5,10\"\r\n"));
    // The server name is written with a dot at its end, followed by a colon and the number of the
    // action.
    EXPECT_TRUE(saved.contains("\"CustMapsList\"\t\"rbl.example.org.:1,rbl.example.org.:1\"\r\n"));
}

// One list per setting: the server.tab values live in the list pages' lists, with the list
// table's columns and menus, and the list pages' common commands change what is written.
TEST_F(ServerTabPagesTest, TheListValuesAreTheListPagesLists) {
    ServerTabPages* p = OpenOn("\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n"
                               "\"DefaultSMTPGateways\"\t\"gw1;gw2\"\r\n"
                               "\"SmartDNSHost\"\t\"ns1:udp,ns2:tcp\"\r\n"
                               "\"CustMapsList\"\t\"rbl1.:1,rbl2.:0\"\r\n");
    const SettingsListPages* pages = window->Part<SettingsListPages>();
    ASSERT_TRUE(pages);
    for (const char* name :
         {"DefaultSMTPGateways", "NotifyTryPattern", "FetchHDRTags", "SmartDNSHost", "CustMapsList"}) {
        const QString list = QStringLiteral("lv") + name;
        ASSERT_TRUE(pages->Page(name)) << name;
        // Compares pointers: both parts must hand out the very same page, since two lists for one
        // setting could drift apart.
        EXPECT_EQ(p->page(list), pages->Page(name)) << name;
        EXPECT_EQ(window->findChildren<ListView*>(list).size(), 1) << name;
        // The button that adds a delivery attempt has a name ending in "Add", the other four in
        // "New". A count of 1 also rules out a second set of buttons.
        EXPECT_EQ(window
                      ->findChildren<QWidget*>(QStringLiteral("cmd") + name +
                                               (list == "lvNotifyTryPattern" ? "Add" : "New"))
                      .size(),
                  1)
            << name;
        EXPECT_EQ(p->list(list)->columnCount(), SettingsListTable::Find(name)->columns.size()) << name;
    }
    EXPECT_EQ(p->list("lvDefaultSMTPGateways")->column(2)->text(), "Connection");
    // The list pages' menu runs the gateway dialog.
    ListView* gateways = p->list("lvDefaultSMTPGateways");
    Select(gateways, {1});
    GatewayStandIn::answers.push_back({"gw2", 2525, 0, "", true});
    ui.popup("mnuDefaultSMTPGatewaysEdit");
    Type(gateways, Qt::Key_Menu);
    // A gateway stored as a bare name reaches the dialog with port 25 and TLS 0.
    EXPECT_EQ(GatewayStandIn::given, QStringList{"gw2|25|0|"});
    // Up moves the edited gateway first; a double click edits an RBL server's action only.
    p->page("lvDefaultSMTPGateways")->cmdUp()->click();
    ListView* rbl = p->list("lvCustMapsList");
    // Shows the page so that its rows are laid out; the double click below takes its position from
    // the row's rectangle.
    Click("spam:custmaps");
    ui.modal("fConfig_RBL", [](QWidget* f) {
        auto* d = static_cast<fConfig_RBL*>(f);
        // The dialog shows the name without the closing dot that the file has.
        EXPECT_EQ(d->txtServer()->text(), "rbl2");
        d->actions()->option(1)->click();
        d->cmdUpdate()->click();
    });
    Select(rbl, {1});
    QTest::mouseDClick(rbl->itemView()->viewport(), Qt::LeftButton, {},
                       rbl->itemView()->visualRect(rbl->itemView()->model()->index(1, 0)).center());
    // Enter edits a smart DNS host's protocol only.
    ListView* hosts = p->list("lvSmartDNSHost");
    ui.modal("fConfig_SmartDNSHost", [](QWidget* f) {
        auto* d = static_cast<fConfig_SmartDNSHost*>(f);
        EXPECT_EQ(d->txtDNSServer()->text(), "ns2");
        d->optUDP()->click();
        d->cmdUpdate()->click();
    });
    Select(hosts, {1});
    Type(hosts, Qt::Key_Return);
    // Only the protocol of ns2 changed, from TCP to UDP; its key and name are as before.
    EXPECT_EQ(Shown(p, "lvSmartDNSHost"), "ns1|ns1|UDP| / ns2|ns2|UDP|");
    // The common Remove of the list page.
    Select(hosts, {0});
    p->page("lvSmartDNSHost")->cmdRemove()->click();
    EXPECT_TRUE(ui.done());

    const QByteArray saved = SavedServerTab();
    // Port 2525 comes from the dialog and the first place from Up; gw1 still needs nothing but its
    // name.
    EXPECT_TRUE(saved.contains("\"DefaultSMTPGateways\"\t\"gw2:2525;gw1\"\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("\"CustMapsList\"\t\"rbl1.:1,rbl2.:1\"\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("\"SmartDNSHost\"\t\"ns2:udp\"\r\n")) << saved.constData();
}

// A window without the list pages still writes the list values as they were read.
TEST_F(ServerTabPagesTest, WithoutTheListPagesTheListValuesAreWrittenAsRead) {
    // Has to come before the window opens, as the parts are taken from the registry then.
    SettingsPages::RegisterPart("lists", {});
    ServerTabPages* p = OpenOn("\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n"
                               "\"DefaultSMTPGateways\"\t\"gw1;gw2:2525\"\r\n"
                               "\"CustMapsList\"\t\"rbl1.:1\"\r\n");
    EXPECT_EQ(p->page("lvDefaultSMTPGateways"), nullptr);
    // A switch that has nothing to do with the lists is changed just to force a save, so the list
    // lines can be checked in the upload.
    p->check("chkNoSenderBounce")->click();
    const QByteArray saved = SavedServerTab();
    EXPECT_TRUE(saved.contains("\"DefaultSMTPGateways\"\t\"gw1;gw2:2525\"\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("\"CustMapsList\"\t\"rbl1.:1\"\r\n"));
}

TEST_F(ServerTabPagesTest, TheReplyTextRefusesTypedQuotes) {
    ServerTabPages* p = OpenOn(kBase);
    QLineEdit* custom = p->text("txtCustomSMTPMessage");
    // Only the quotes are lost; the other characters, the space included, go in as typed.
    QTest::keyClicks(custom, "say \"hi\"");
    EXPECT_EQ(custom->text(), "say hi");
    EXPECT_TRUE(SavedServerTab().contains("\"CustomSMTPMessage\"\t\"say hi\"\r\n"));
}

TEST_F(ServerTabPagesTest, ServersBelow121HaveNoErrorLimitNorNullBounceSender) {
    ServerTabPages* p = OpenOn(kBase);
    EXPECT_TRUE(p->check("chkSMTPMaxErrors")->isEnabled());
    // Going from 118 up to 121 shows that the switches are also enabled again, and not merely left
    // as they were.
    for (const auto& [version, enabled] : {std::pair{118, false}, std::pair{121, true}}) {
        p->ApplyServerVersion(version);
        EXPECT_EQ(p->check("chkSMTPMaxErrors")->isEnabled(), enabled) << version;
        EXPECT_EQ(p->check("chkNoSenderBounce")->isEnabled(), enabled) << version;
    }
}
