/*
 * Tests how the version in a server's greeting decides which edition of the settings editor opens,
 * which pages and controls that edition has, and what it writes back to server.tab. Tests that
 * look at values put a server.tab in place first, then open the editor, reach the boxes through
 * its ServerTabPages part, and press OK to compare the uploaded lines with the expected ones. The
 * open editor is held in the fixture's window pointer, which the tree walk and the page checks
 * read, so an editor must be opened before either is used. Tests that run through several versions
 * close the editor at the end of each round, because a second one is not opened while the first
 * stands.
 */
#include "Screenshot.h"
#include "SettingsFixture.h"
#include "console/foundation/modGeneral.h"
#include "console/settings/ServerTabPages.h"
#include "console/settings/SettingsDialogForms.h"
#include "console/settings/SettingsListPages.h"
#include "console/settings/SettingsPages.h"
#include "console/settings/fConfig_Chooser.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/TreeView.h"
#include "platform/ui/FormFactory.h"
#include "platform/widgets/ctxUpDown.h"
#include "tests/support/Pump.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using uiseam::Icon;

namespace {

// The editions of the settings editor opened as the console opens them, against the fake server
// greeting as the version a test picks, with the real server.tab pages and list pages.
class EditionsTest : public SettingsFixture {
protected:
    // The base fixture is set up first, then the forms, the two sets of pages and the editions are
    // registered, all before a test can open an editor.
    void SetUp() override {
        SettingsFixture::SetUp();
        SettingsDialogForms::Register();
        SettingsListPages::Register();
        ServerTabPages::Register();
        RegisterEditions();
    }
    // Undoes SetUp in an order that matters: the forms go while the fixture is still standing, and
    // the creators and parts are emptied last, when no form is left that was made from them.
    void TearDown() override {
        platform::ui::unloadAllForms();
        // Widgets released with deleteLater are destroyed only when their DeferredDelete event is
        // delivered. Sending those events here ends them before the fixture they may still refer
        // to is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsFixture::TearDown();
        // Registering an empty creator under each known name, and empty parts below, keeps this
        // test's registrations from reaching tests that run later in the same process.
        for (const QString& name : platform::ui::registeredFormNames())
            platform::ui::registerFormCreator(name, {});
        SettingsPages::RegisterPart("server.tab pages", {});
        SettingsPages::RegisterPart("lists", {});
    }

    // The editor the server settings command opens for a server greeting as `version`.
    fConfig_Main125* OpenAs(const char* version) {
        // The version has to be set before Connect, since the greeting carries it and the command
        // then picks the edition by it.
        server.setEdition(QLatin1String(version));
        Connect();
        modGeneral::ShowServerSettings();
        twtest::PumpPasses(2);
        // Each edition is found as fConfig_Main125, so a non-null result does not tell which one
        // opened; the tests read the object name for that. Callers assert the result before they
        // use window.
        window = platform::ui::findForm<fConfig_Main125>();
        return window;
    }

    // The tree's nodes in order as "key=text".
    QStringList Tree() const {
        // Walks depth first, a parent before its children, so the list has the order a fully
        // expanded tree shows from top to bottom.
        QStringList out;
        // A std::function held by name lets the lambda call itself for the children; it captures
        // by reference, so it must not outlive this call.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            // The cast is unchecked and relies on every item of this tree being a TreeNode.
            auto* node = static_cast<platform::comctl::TreeNode*>(item);
            out << node->key() + "=" + node->text();
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < window->tvOptions()->topLevelItemCount(); ++i)
            walk(window->tvOptions()->topLevelItem(i));
        return out;
    }
};

} // namespace

TEST_F(EditionsTest, EachVersionGetsItsEditionWithItsPages) {
    struct Case {
        const char* version;
        const char* form;
        const char* caption;
        // The number of tree nodes, which also tells the editions apart below: a count under 35
        // marks an older edition, with the renamed whitelist and the dynamic DNS page.
        int pages;
        // Keys of 1.25 pages that this edition does not have. The page that only older editions
        // add is not covered here, so 1.23 comes to 35 - 2 + 1 = 34 and 1.22 to 35 - 4 + 1 = 32.
        QStringList lacking;
    };
    const Case cases[] = {
        {"1.24", "fConfig_Main124", "Corvane Server Configuration 1.24", 35, {}},
        {"1.23", "fConfig_Main123", "Corvane Server Configuration", 34, {"server:smtp:hnprop", "server:tls"}},
        {"1.22",
         "fConfig_Main",
         "Corvane Server Configuration",
         32,
         {"server:smtp:hnprop", "server:tls", "server:smtp:restrictions", "filter:postrcpt"}},
        {"1.19",
         "fConfig_Main",
         "Corvane Server Configuration",
         32,
         {"server:smtp:hnprop", "server:tls", "server:smtp:restrictions", "filter:postrcpt"}},
    };
    QStringList all;
    // Uses the same "key=text" form as Tree(), so that the two lists can be compared directly.
    for (const SettingsPage& page : SettingsPages::TreeOrder())
        all << page.key + "=" + page.text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(OpenAs(c.version));
        EXPECT_EQ(window->objectName(), c.form);
        EXPECT_EQ(window->windowTitle(), c.caption);
        const QStringList tree = Tree();
        EXPECT_EQ(tree.size(), c.pages);
        // The pages of 1.25 in their order, less the lacking ones; the older editions rename the
        // address whitelist and put the dynamic DNS page right after "DNS Settings".
        QStringList expected;
        for (const QString& page : all) {
            // The key is the part before the first "=". Skipping comes first, so a lacking page is
            // neither renamed nor followed by an added one.
            if (c.lacking.contains(page.section('=', 0, 0))) continue;
            if (page.startsWith("server:smtp:ipprop=") && c.pages < 35)
                expected << "server:smtp:ipprop=Whitelist";
            else
                expected << page;
            // The "=" in the prefix ends the key, so only the DNS page itself matches and not a
            // page below it, whose key would go on with a colon.
            if (page.startsWith("server:dns=") && c.pages < 35) expected << "server:dns:dynamic=Dynamic DNS";
        }
        EXPECT_EQ(tree, expected);
        twtest::saveScreenshot(window, window->objectName());
        if (c.pages < 35) {
            auto* dynamic = window->tvOptions()->node("server:dns:dynamic");
            ASSERT_TRUE(dynamic);
            EXPECT_EQ(dynamic->parentNode()->key(), "server:dns");
            Click("server:dns:dynamic");
            EXPECT_EQ(window->CurrentPage(), "server:dns:dynamic");
            EXPECT_EQ(window->fraBorder()->title(), "Server - DNS Settings - Dynamic DNS");
        }
        // A page the edition lacks is never shown, not even when asked for by its key.
        for (const QString& key : c.lacking) {
            // The page is asked for directly, past the tree, which has no node for it to click.
            window->pShowPage(key);
            EXPECT_NE(window->CurrentPage(), key);
        }
        // The edition's files are its own: 1.23 and older never read the hostname whitelist.
        EXPECT_EQ(window->Tags(), SettingsFiles::TagsOf(fConfig_Main125::VersionOf(window->Edition())));
        // A second editor is never opened beside the first.
        modGeneral::ShowServerSettings();
        twtest::PumpPasses(2);
        // Counts the open forms that are editors of any edition; the cast gives null for the other
        // forms, which add nothing.
        int editors = 0;
        for (QWidget* form : platform::ui::forms())
            editors += qobject_cast<fConfig_Main125*>(form) ? 1 : 0;
        EXPECT_EQ(editors, 1);
        // Closes the editor so that the next version opens a fresh one. Left open, it would still
        // be the only editor in the next round, with the wrong edition.
        window->cmdCancel()->click();
        twtest::PumpPasses(2);
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
    }
}

// The version 1.18 does not lead straight to an editor: the command shows the chooser, and the
// editor comes only after its OK. That is why OpenAs, which expects an editor at once, is not used
// here.
TEST_F(EditionsTest, TheChooserOpensAnOlderEditionForAnUnknownVersion) {
    server.setEdition("1.18");
    Connect();
    modGeneral::ShowServerSettings();
    auto* chooser = platform::ui::findForm<fConfig_Chooser>();
    ASSERT_TRUE(chooser);
    // The first entry is preselected, so pressing OK without a choice gives the oldest form,
    // fConfig_Main, with its 32 pages.
    EXPECT_EQ(chooser->cmbCompat()->currentIndex(), 0);
    chooser->cmdOk()->click();
    twtest::PumpPasses(2);
    window = platform::ui::findForm<fConfig_Main125>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), "fConfig_Main");
    EXPECT_EQ(Tree().size(), 32);
    auto* pages = window->Part<ServerTabPages>();
    ASSERT_TRUE(pages);
    // Servers before 1.21 know neither the SMTP error limit nor the null bounce sender.
    EXPECT_FALSE(pages->check("chkSMTPMaxErrors")->isEnabled());
    EXPECT_FALSE(pages->check("chkNoSenderBounce")->isEnabled());
}

namespace {

// A control account whose access security is unlocked.
class UnlockedSecurity : public LevelSecurity {
public:
    UnlockedSecurity() : LevelSecurity(0) {}
    // Answers Unlocked whatever level the base class was constructed with.
    qint32 CurrentMode() const override { return Security::Unlocked; }
};

// The two lines the server.tab files of these tests begin with. Each line is a quoted name, a tab,
// a quoted value and CR LF; tests append further lines in the same form, so the closing CR LF must
// stay.
const QByteArray kBase = "\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n";

// Splits at LF only, so each line keeps its CR, and the expected lines in the tests therefore end
// in "\r". The empty piece after the last LF is dropped: "a\r\nb\r\n" gives two lines, and empty
// data gives none.
QList<QByteArray> Lines(const QByteArray& data) {
    QList<QByteArray> out = data.split('\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

} // namespace

TEST_F(EditionsTest, TheOutboundEncryptionOf124IsOneDropDownList) {
    // A 1.25 variable in the file stays as it was read.
    putFile("\\server.tab",
            kBase +
                "\"NoSenderBounce\"\t\"1\"\r\n\"Pop3LogPasswd\"\t\"2\"\r\n\"SmtpGwConfig\"\t\"NeedTLS=1\"\r\n"
                "\"CustMapsList\"\t\"rbl.example.net.:1\"\r\n\"EnableCTRL-TLS\"\t\"0\"\r\n");
    ASSERT_TRUE(OpenAs("1.24"));
    auto* p = window->Part<ServerTabPages>();
    ASSERT_TRUE(p);
    sent();
    // None of these controls exists in 1.24, so the Pop3LogPasswd and SmtpGwConfig values put in
    // the file above have nothing on the form that could change them. The end of the test checks
    // that both are uploaded unchanged.
    EXPECT_EQ(p->combo("cmbSmtpGwConfig"), nullptr);
    EXPECT_EQ(p->check("chkSmtpGwConfig"), nullptr);
    EXPECT_EQ(p->combo("cmbPOP3LogPasswd"), nullptr);
    EXPECT_EQ(p->check("chkSmtpNoTLSAuths"), nullptr);
    QComboBox* tls = p->combo("cmbSmtpTLS");
    ASSERT_TRUE(tls);
    EXPECT_EQ(tls->count(), 3);
    EXPECT_EQ(tls->itemText(0), "Never");
    EXPECT_EQ(tls->itemText(1), "Use if available");
    EXPECT_EQ(tls->itemText(2), "Always");
    Click("server:smtp");
    twtest::saveScreenshot(window, "fConfig_Main124-server-smtp");
    Click("server:tls");
    twtest::saveScreenshot(window, "fConfig_Main124-server-tls");
    Click("server:pop3");
    twtest::saveScreenshot(window, "fConfig_Main124-server-pop3");
    // Opening the editor and visiting three pages must not count as a change; only the new choice
    // in the list does.
    EXPECT_FALSE(window->IsModified("server.tab"));
    // The index is what gets stored: choosing "Always", entry 2, must add SMTP-TLS with the value
    // "2" to a file that had no such line.
    tls->setCurrentIndex(2);
    EXPECT_TRUE(window->IsModified("server.tab"));
    window->cmdOk()->click();
    twtest::PumpPasses(2);
    const QList<QByteArray> uploads = uploadsOf("server.tab");
    ASSERT_EQ(uploads.size(), 1);
    const QList<QByteArray> lines = Lines(uploads.first());
    // indexOf gives -1 when the line is missing. The two assertions that follow stop the test
    // then, and also make sure that a line before and a line after exist before they are read.
    const qsizetype smtpTls = lines.indexOf("\"SMTP-TLS\"\t\"2\"\r");
    // Added to the file, it stands right after the RBL servers, the variable before it in writing
    // order, and so right before the first of the TLS switches.
    ASSERT_GE(smtpTls, 1) << uploads.first().toStdString();
    ASSERT_LT(smtpTls + 1, lines.size());
    EXPECT_EQ(lines.at(smtpTls - 1), "\"CustMapsList\"\t\"rbl.example.net.:1\"\r")
        << uploads.first().toStdString();
    EXPECT_EQ(lines.at(smtpTls + 1), "\"EnableCTRL-TLS\"\t\"0\"\r") << uploads.first().toStdString();
    EXPECT_LT(lines.indexOf("\"NoSenderBounce\"\t\"1\"\r"), smtpTls);
    EXPECT_TRUE(lines.contains("\"Pop3LogPasswd\"\t\"2\"\r"));
    EXPECT_TRUE(lines.contains("\"SmtpGwConfig\"\t\"NeedTLS=1\"\r"));
}

// The service is one variable with its fields joined by commas. The test opens it, checks one box
// per field, and saves it again to see that the same text comes out.
TEST_F(EditionsTest, TheDynamicDnsPageOf123ShowsAndSavesTheService) {
    struct Case {
        const char* what;
        QByteArray value;
        QStringList shown; // server, port, URL, user, password
    };
    // With three fields the user and password are blank, and the saved value must again have three
    // fields, with no trailing commas. With five, all boxes are filled.
    const Case cases[] = {
        {"three", "dyn.example.net,8080,/update", {"dyn.example.net", "8080", "/update", "", ""}},
        {"five",
         "dyn.example.net,80,/nic/update,joe,secret",
         {"dyn.example.net", "80", "/nic/update", "joe", "secret"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putFile("\\server.tab", kBase + "\"DynDnsSetup\"\t\"" + c.value + "\"\r\n");
        ASSERT_TRUE(OpenAs("1.23"));
        auto* p = window->Part<ServerTabPages>();
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->check("chkDynDNSSetup")->isChecked());
        // In the order of the fields in the value, which is also the order of the shown list, so
        // one index serves both.
        const char* boxes[] = {"txtDynDNSSetupServer", "txtDynDNSSetupPort", "txtDynDNSSetupURL",
                               "txtDynDNSSetupUsername", "txtDynDNSSetupPassword"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p->text(boxes[i])->text(), c.shown.at(i)) << boxes[i];
        // Locked: stars, and the confirmation is in use.
        EXPECT_EQ(p->text("txtDynDNSSetupPassword")->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(p->text("txtDynDNSSetupVerify")->isEnabled());
        Click("server:dns:dynamic");
        // Taken only in the round with no user name, so the picture is made once and not
        // overwritten by the second case.
        if (c.shown.at(3).isEmpty()) twtest::saveScreenshot(window, "fConfig_Main123-server-dns-dynamic");
        // A change that saves the value back as read.
        p->text("txtDynDNSSetupURL")->setText(c.shown.at(2) + "x");
        // Putting the old text back does not clear the modified mark, so OK still uploads the file
        // and the round trip can be checked.
        p->text("txtDynDNSSetupURL")->setText(c.shown.at(2));
        EXPECT_TRUE(window->IsModified("server.tab"));
        sent();
        window->cmdOk()->click();
        twtest::PumpPasses(2);
        // The last upload is the one of this round, even if those of an earlier case are still in
        // the list.
        const QList<QByteArray> uploads = uploadsOf("server.tab");
        ASSERT_FALSE(uploads.isEmpty());
        EXPECT_TRUE(Lines(uploads.last()).contains("\"DynDnsSetup\"\t\"" + c.value + "\"\r"))
            << uploads.last().toStdString();
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
    }
}

TEST_F(EditionsTest, TheDynamicDnsPasswordMustBeConfirmedWhileLocked) {
    putFile("\\server.tab", kBase);
    ASSERT_TRUE(OpenAs("1.23"));
    auto* p = window->Part<ServerTabPages>();
    ASSERT_TRUE(p);
    // Starts on another page, so that the check after the first OK shows the editor itself moving
    // to the page with the bad entry.
    Click("server");
    EXPECT_FALSE(p->text("txtDynDNSSetupServer")->isEnabled());
    // Turning the service on for a file without the variable enables the boxes and fills in port
    // 80, which the test leaves alone and finds in the saved value.
    p->check("chkDynDNSSetup")->click();
    EXPECT_TRUE(window->IsModified("server.tab"));
    EXPECT_TRUE(p->text("txtDynDNSSetupServer")->isEnabled());
    EXPECT_EQ(p->text("txtDynDNSSetupPort")->text(), "80");
    EXPECT_TRUE(p->text("txtDynDNSSetupVerify")->isEnabled());
    EXPECT_EQ(p->text("txtDynDNSSetupPassword")->echoMode(), QLineEdit::Password);
    p->text("txtDynDNSSetupServer")->setText("dyn.example.net");
    p->text("txtDynDNSSetupURL")->setText("/update");
    p->text("txtDynDNSSetupUsername")->setText("joe");
    p->text("txtDynDNSSetupPassword")->setText("secret");
    // Differs from the password in the case of one letter only, so the comparison has to respect
    // case.
    p->text("txtDynDNSSetupVerify")->setText("secreT");
    // The expected message is given before the click, because the click itself brings it up. After
    // a refused OK the editor stays open and nothing is uploaded.
    ui.message("The passwords do not match.").icon(Icon::Exclamation);
    window->cmdOk()->click();
    EXPECT_EQ(window->CurrentPage(), "server:dns:dynamic");
    EXPECT_TRUE(uploadsOf("server.tab").isEmpty());
    // A blank or a comma in the password would not come back from the file as typed.
    p->text("txtDynDNSSetupPassword")->setText("sec,ret");
    p->text("txtDynDNSSetupVerify")->setText("sec,ret");
    ui.message("Invalid Password for Dynamic DNS service.").icon(Icon::Exclamation);
    window->cmdOk()->click();
    EXPECT_TRUE(uploadsOf("server.tab").isEmpty());
    p->text("txtDynDNSSetupPassword")->setText("secret");
    p->text("txtDynDNSSetupVerify")->setText("secret");
    window->cmdOk()->click();
    twtest::PumpPasses(2);
    // Exactly one upload: the two refused attempts sent nothing, and the corrected one sent the
    // file.
    ASSERT_EQ(uploadsOf("server.tab").size(), 1);
    EXPECT_TRUE(Lines(uploadsOf("server.tab").first())
                    .contains("\"DynDnsSetup\"\t\"dyn.example.net,80,/update,joe,secret\"\r"));
}

TEST_F(EditionsTest, UnlockedTheDynamicDnsConfirmationIsNotUsed) {
    // The account is replaced before the editor opens, so the password box is already readable
    // when first looked at. With the typed text in view, the confirmation box is disabled.
    modStartup::AccessSecurity = std::make_shared<UnlockedSecurity>();
    putFile("\\server.tab", kBase + "\"DynDnsSetup\"\t\"dyn.example.net,80,/u,joe,secret\"\r\n");
    ASSERT_TRUE(OpenAs("1.22"));
    auto* p = window->Part<ServerTabPages>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text("txtDynDNSSetupPassword")->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(p->text("txtDynDNSSetupPassword")->isEnabled());
    EXPECT_FALSE(p->text("txtDynDNSSetupVerify")->isEnabled());
    Click("server:dns:dynamic");
    twtest::saveScreenshot(window, "fConfig_Main-server-dns-dynamic");
}

TEST_F(EditionsTest, TheDynamicDnsPortSpinsAndKeepsItsRange) {
    putFile("\\server.tab", kBase);
    ASSERT_TRUE(OpenAs("1.23"));
    auto* p = window->Part<ServerTabPages>();
    ASSERT_TRUE(p);
    QLineEdit* port = p->text("txtDynDNSSetupPort");
    // The box is disabled while the service is off: the spin works all the same.
    ASSERT_FALSE(port->isEnabled());
    // Text before, step, text after. The range is 1 to 65535 and wraps at both ends: 65535 + 1
    // gives 1, and 1 - 1 gives 65535. Text that is no number becomes the default 80 without the
    // step being added, while 442 simply goes to 443.
    const std::tuple<const char*, int, const char*> spins[] = {
        {"65535", 1, "1"}, {"1", -1, "65535"}, {"abc", 1, "80"}, {"442", 1, "443"}};
    for (const auto& [before, step, after] : spins) {
        port->setText(before);
        p->UpDown_Change("txtDynDNSSetupPort", step);
        EXPECT_EQ(port->text(), after) << before;
    }
    // Leaving the box clamps where spinning wraps: 0 becomes 1 and 70000 becomes 65535. A number
    // in range is rewritten without leading zeros, so "0025" becomes "25".
    const std::pair<const char*, const char*> leaves[] = {{"0", "1"}, {"70000", "65535"}, {"0025", "25"}};
    for (const auto& [before, after] : leaves) {
        port->setText(before);
        // The handler is called directly, since a disabled box cannot take the focus and so could
        // not lose it.
        p->Box_LostFocus("txtDynDNSSetupPort");
        EXPECT_EQ(port->text(), after) << before;
    }
    // Only digits are typed.
    p->check("chkDynDNSSetup")->click();
    // The click above enabled the box, which it needs to receive keys. Clearing it first means the
    // result comes from the typed keys alone: the "a" is dropped and "80" is left.
    port->clear();
    port->setFocus();
    QTest::keyClicks(port, "8a0");
    EXPECT_EQ(port->text(), "80");
}

TEST_F(EditionsTest, TheOlderEditionsHaveFivePermissionsAndNoOutboundChoice) {
    putFile("\\server.tab", kBase);
    for (const char* version : {"1.23", "1.22"}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(OpenAs(version));
        auto* p = window->Part<ServerTabPages>();
        ASSERT_TRUE(p);
        // In the order of the control index, 0 to 4; the check after the loop makes sure there is
        // no sixth box with index 5.
        const QStringList captions = {"Open Mailing Features", "Open Relay Features", "Allow VRFY command.",
                                      "Allow ETRN command.", "Disable Mail Size checking."};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p->check(QStringLiteral("chkDefaultSMTPPerms(%1)").arg(i))->text(), captions.at(i));
        EXPECT_EQ(p->check("chkDefaultSMTPPerms(5)"), nullptr);
        EXPECT_EQ(p->combo("cmbSmtpTLS"), nullptr);
        EXPECT_EQ(p->combo("cmbSmtpGwConfig"), nullptr);
        EXPECT_EQ(p->combo("cmbPOP3LogPasswd"), nullptr);
        const QString edition = window->objectName();
        Click("server:smtp");
        twtest::saveScreenshot(window, edition + "-server-smtp");
        // Closes the editor without saving, so that the next version gets its own.
        window->cmdCancel()->click();
        twtest::PumpPasses(2);
    }
}

// An edition makes only its own pages: the panels, controls, lists and popup menus of the pages
// it lacks do not exist, and the server.tab values they would show stay in the file as read.
TEST_F(EditionsTest, AnEditionMakesNothingOfThePagesItLacks) {
    // The same four lines are checked for every version. Where an edition has controls for them,
    // they must survive being shown and saved; where it has none, they must pass through
    // untouched.
    const QByteArray kept = "\"SmtpMsgIPBan\"\t\"Go away\"\r\n\"SMTP-IpMapDropCode\"\t\"-7\"\r\n"
                            "\"EnableSMTP-TLS\"\t\"0\"\r\n\"SSLMaxCertsDepth\"\t\"3\"\r\n";
    struct Case {
        const char* version;
        QStringList lacking;
    };
    // Unlike the table of the first test, these lists name everything an edition is without, so
    // the dynamic DNS page counts as lacking in 1.25 and 1.24.
    const Case cases[] = {
        {"1.25", {"server:dns:dynamic"}},
        {"1.24", {"server:dns:dynamic"}},
        {"1.23", {"server:smtp:hnprop", "server:tls"}},
        {"1.22", {"server:smtp:hnprop", "server:tls", "server:smtp:restrictions", "filter:postrcpt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        putFile("\\server.tab", kBase + kept);
        ASSERT_TRUE(OpenAs(c.version));
        auto* p = window->Part<ServerTabPages>();
        auto* lists = window->Part<SettingsListPages>();
        ASSERT_TRUE(p && lists);
        // Goes through the panels of all editions, not just the open one. A panel must exist
        // exactly when its key is among the window's page keys, and be null exactly when the table
        // calls it lacking, so a wrong key list is noticed as well as a wrong panel.
        for (int i = 0; i < SettingsPages::PanelCount; ++i) {
            const QString key = SettingsPages::OfPanel(i).key;
            EXPECT_EQ(window->pbOption(i) != nullptr, window->PageKeys().contains(key)) << key.toStdString();
            EXPECT_EQ(window->pbOption(i) == nullptr, c.lacking.contains(key)) << key.toStdString();
        }
        // Each flag is compared with whether a control exists, so the same lines prove presence in
        // one edition and absence in another.
        const bool restrictions = !c.lacking.contains("server:smtp:restrictions");
        EXPECT_EQ(p->option("optSMTPIpMapDropCode", 0) != nullptr, restrictions);
        EXPECT_EQ(p->text("txtSMTPIpMapDropCodeSeconds") != nullptr, restrictions);
        EXPECT_EQ(p->upDown("txtSMTPIpMapDropCodeSeconds") != nullptr, restrictions);
        EXPECT_EQ(p->message("txtSmtpMsgIPBan") != nullptr, restrictions);
        const bool tls = !c.lacking.contains("server:tls");
        EXPECT_EQ(p->check("chkTlsSmtp") != nullptr, tls);
        EXPECT_EQ(p->text("txtSSLMaxCertsDepth") != nullptr, tls);
        EXPECT_EQ(p->upDown("txtSSLMaxCertsDepth") != nullptr, tls);
        const bool dynamic = !c.lacking.contains("server:dns:dynamic");
        EXPECT_EQ(p->check("chkDynDNSSetup") != nullptr, dynamic);
        // The lists of the pages it lacks, and their menus.
        int menus = 26;
        // Each of these two pages brings one list with one popup menu. The expected count goes
        // from 26 in 1.25 and 1.24 to 25 in 1.23, which lacks the first, and 24 in 1.22, which
        // lacks both.
        for (const auto& [page, list] :
             {std::pair<const char*, const char*>{"server:smtp:hnprop", "SMTPHNProp"},
              {"filter:postrcpt", "FiltersPostRCPT"}}) {
            const bool has = !c.lacking.contains(page);
            EXPECT_EQ(lists->Page(list) != nullptr, has) << list;
            EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("lv") + list) != nullptr, has) << list;
            menus -= has ? 0 : 1;
        }
        EXPECT_EQ(window->findChildren<platform::comctl::PopupMenu*>().size(), menus);

        // Every spin button of the edition's pages stands right beside its box.
        for (const SettingsPage& page : SettingsPages::TreeOf(window->Edition())) {
            // The number boxes looked up below belong to the server.tab pages, so pages of other
            // files have nothing to measure.
            if (page.file != "server.tab") continue;
            Click(page.key);
            twtest::PumpPasses(1);
            for (const ServerTabPages::NumberBox& number : ServerTabPages::NumberBoxes()) {
                QLineEdit* box = p->text(number.box);
                // A box is null if the edition has no such page, and not visible while another
                // page is shown. Each box is therefore measured only with its own page in front.
                if (!box || !box->isVisible()) continue;
                const QWidget* spin = p->upDown(number.box);
                // Both points are taken in window coordinates, because positions within different
                // parents could not be compared. The spin must begin where the box ends and at the
                // same height: a box at x 100 with width 60 needs its spin at x 160.
                const QPoint spinAt = spin->mapTo(window, QPoint(0, 0));
                const QPoint boxEnd = box->mapTo(window, QPoint(box->width(), 0));
                EXPECT_EQ(spinAt.x(), boxEnd.x()) << number.box.toStdString();
                EXPECT_EQ(spinAt.y(), boxEnd.y()) << number.box.toStdString();
            }
        }

        // A change elsewhere: the values of the pages it lacks come back as they were.
        p->text("txtHeloDomain")->setText("mx.a.com");
        sent();
        window->cmdOk()->click();
        twtest::PumpPasses(2);
        const QList<QByteArray> uploads = uploadsOf("server.tab");
        ASSERT_FALSE(uploads.isEmpty());
        // Compares whole lines, including the CR that Lines leaves on them, so a changed value or
        // line ending would be noticed; their place in the file is not checked.
        for (const QByteArray& line : Lines(kept))
            EXPECT_TRUE(Lines(uploads.last()).contains(line))
                << line.toStdString() << uploads.last().toStdString();
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
    }
}
