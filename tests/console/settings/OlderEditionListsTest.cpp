/*
 * Opens the settings editor against a fake server of a chosen version and works its list pages as
 * a user would, up to the bytes uploaded on OK. A test puts the server's files in place, calls
 * OpenAs, shows a page with Show, announces the dialogs and messages to come, and then clicks New,
 * Edit or Remove. Save presses OK and returns the upload, which is compared with the file as first
 * stored. The window that OpenAs stores is what Show, Page and Save work on, so OpenAs has to come
 * first.
 */
#include "ListPagesFixture.h"
#include "Screenshot.h"
#include "console/foundation/RelayServerDialog.h"
#include "console/foundation/SubnetRows.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/foundation/modGeneral.h"
#include "console/settings/AccountPages.h"
#include "console/settings/RoutingPages.h"
#include "console/settings/ServerTabPages.h"
#include "console/settings/fConfig_DomainFwd.h"
#include "console/settings/fConfig_SMTPAuth.h"
#include "console/settings/fConfig_SMTPExtAuth.h"
#include "console/settings/fConfig_WhiteList.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/Pump.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using platform::comctl::ListView;
using uiseam::Icon;

namespace {

// The least server.tab the tests start from: quoted fields parted by tabs, each line ended by CR
// LF. Tests append their own lines, so the text has to end with a line break.
const QByteArray kServerTab = "\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n";

// The lists of the editions for servers 1.19 to 1.23, opened as the console opens the editor for
// a server greeting as the version a test picks, with the real pages and entry dialogs.
class OlderEditionListsTest : public ListPagesFixture {
protected:
    // The base class goes first because it sets up the server that putFile fills. The pages are
    // registered before a test opens the editor.
    void SetUp() override {
        ListPagesFixture::SetUp();
        putFile("\\server.tab", kServerTab);
        ServerTabPages::Register();
        AccountPages::Register();
        RoutingPages::Register();
        RegisterEditions();
    }
    // The forms are unloaded and their deferred deletions carried out while the base fixture still
    // stands. Afterwards the form creators and the parts registered above are replaced by empty
    // ones, so that the next test does not inherit them; the base class does the same for its own
    // parts.
    void TearDown() override {
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ListPagesFixture::TearDown();
        for (const QString& name : platform::ui::registeredFormNames())
            platform::ui::registerFormCreator(name, {});
        for (const char* part : {"server.tab pages", "accounts", "routing"})
            SettingsPages::RegisterPart(QLatin1String(part), {});
    }

    // The edition has to be set before connecting, because the version arrives in the server's
    // greeting. Returns null if the editor did not open, hence the ASSERT_TRUE around the calls.
    fConfig_Main125* OpenAs(const char* version) {
        server.setEdition(QLatin1String(version));
        Connect();
        modGeneral::ShowServerSettings();
        twtest::PumpPasses(2);
        window = platform::ui::findForm<fConfig_Main125>();
        return window;
    }
    // Shows the list's page (reading its file) and returns the list.
    ListView* Show(const char* name) {
        // The name has to be one the table knows, since the entry found is used without a check.
        // Page names the page to click, which need not be the list's own name.
        Click(SettingsListTable::Find(QLatin1String(name))->page);
        return List(QLatin1String(name));
    }
    static QStringList Columns(const ListView* list) {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c)
            out << list->column(c)->text();
        return out;
    }
    void Screenshot(const char* name) {
        // Page keys may contain a colon, which Windows does not accept in file names, so it
        // becomes a hyphen. The window's object name in front keeps the editions' pictures apart.
        QString key = SettingsListTable::Find(QLatin1String(name))->page;
        key.replace(QLatin1Char(':'), QLatin1Char('-'));
        twtest::saveScreenshot(window, window->objectName() + QLatin1Char('-') + key);
    }
    // Presses OK and returns the file's upload.
    QByteArray Save(const QString& tag) {
        // Counting first makes the result the upload of this very click: after one earlier upload,
        // before is 1 and so is the index of the new one. Exactly one more is expected. If none
        // came, value() yields an empty array instead of reading past the end.
        const qsizetype before = uploadsOf(tag).size();
        window->cmdOk()->click();
        twtest::PumpPasses(2);
        // OK closes the editor, so window must not be used again until the next OpenAs.
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
        const QList<QByteArray> uploads = uploadsOf(tag);
        EXPECT_EQ(uploads.size(), before + 1) << tag.toStdString();
        return uploads.value(before);
    }

    // The older "SMTP Gateway" as the user fills it: checks what it shows, then types the
    // server and port and confirms (a null server cancels).
    void Gateway(const char* shownServer, const char* shownPort, const char* server,
                 const char* port = "25") {
        // This only announces the dialog; the handler runs later, inside the click that opens it.
        // It therefore captures by value, as the parameters are gone by then.
        ui.modal(uiseam::text("fConfig_DefaultSMTPGw"), [=](QWidget* f) {
            auto& d = *static_cast<RelayServerDialog*>(f);
            EXPECT_FALSE(d.newer());
            EXPECT_EQ(d.txtServer()->text(), shownServer);
            EXPECT_EQ(d.txtPort()->text(), shownPort);
            if (!server) return d.cmdCancel()->click();
            d.txtServer()->setText(QLatin1String(server));
            d.txtPort()->setText(QLatin1String(port));
            d.cmdOk()->click();
        });
    }
    // Fills the older network dialog and confirms it. The missing options part shows that it is
    // the older layout.
    void Network(const char* address, int prefix) {
        ui.modal(uiseam::text("fConfig_WhiteList"), [=](QWidget* f) {
            auto& d = *static_cast<fConfig_WhiteList*>(f);
            // Also guards against the newer dialog, which has the options and would refuse a
            // confirmation with none ticked.
            EXPECT_EQ(d.options(), nullptr);
            d.ipcAddress()->setIPAddress(QLatin1String(address));
            SubnetRows::SelectPrefix(d.cmbSubnetMask(), prefix);
            d.cmdUpdate()->click();
        });
    }
    // The older "SMTP External Authentication": name, base challenge and command, no parameters.
    void Method(const char* name, const char* challenge, const char* command) {
        ui.modal(uiseam::text("fConfig_SMTPExtAuth"), [=](QWidget* f) {
            auto& d = *static_cast<fConfig_SMTPExtAuth*>(f);
            ASSERT_TRUE(d.txtBaseChallenge());
            // When an existing method is edited its name is locked, so the name argument is
            // ignored and callers pass an empty one.
            if (d.txtAuthMethod()->isEnabled()) d.txtAuthMethod()->setText(QLatin1String(name));
            d.txtBaseChallenge()->setText(QLatin1String(challenge));
            d.txtCommand()->setText(QLatin1String(command));
            d.cmdUpdate()->click();
        });
    }
};

} // namespace

// gw2 is stored without a port. The list shows the default 25 for it, but saving must not write
// that into the file.
TEST_F(OlderEditionListsTest, TheOlderGatewaysAreServerAndPortAndComeBackAsRead) {
    putFile("\\server.tab", kServerTab + "\"DefaultSMTPGateways\"\t\"gw1:26,gw2,gw3:2525\"\r\n");
    ASSERT_TRUE(OpenAs("1.23"));
    ListView* gateways = Show("DefaultSMTPGateways");
    ASSERT_TRUE(gateways);
    EXPECT_EQ(Columns(gateways), QStringList({"Gateway SMTP Server", "Port"}));
    EXPECT_EQ(Rows(gateways), QStringList({"gw1/26", "gw2/25", "gw3/2525"}));
    Screenshot("DefaultSMTPGateways");
    SettingsListPage* page = Page("DefaultSMTPGateways");
    // A gateway added and removed again leaves the value as the server holds it.
    Gateway("", "25", "gw4");
    page->cmdNew()->click();
    EXPECT_EQ(Rows(gateways).last(), "gw4/25");
    EXPECT_TRUE(window->IsModified("server.tab"));
    // The new gateway was appended as the fourth row, so its index is 3.
    Select(gateways, {3});
    page->cmdRemove()->click();
    EXPECT_TRUE(ui.done());
    const QByteArray saved = Save("server.tab");
    // The page counts as modified and is uploaded, yet gw2 still has to be written without ":25".
    // Rebuilding the value from the visible columns would fail here.
    EXPECT_TRUE(saved.contains("\"DefaultSMTPGateways\"\t\"gw1:26,gw2,gw3:2525\"\r\n")) << saved.constData();
}

// The server name identifies a row and ignores letter case. New and Edit refuse a name held by
// another row, and a refusal leaves the page unmodified.
TEST_F(OlderEditionListsTest, TheOlderGatewayCommandsKeepEachServerOnce) {
    putFile("\\server.tab", kServerTab + "\"DefaultSMTPGateways\"\t\"gw1:26,gw2,gw3:2525\"\r\n");
    ASSERT_TRUE(OpenAs("1.22"));
    ListView* gateways = Show("DefaultSMTPGateways");
    ASSERT_TRUE(gateways);
    EXPECT_EQ(Columns(gateways), QStringList({"Gateway SMTP Server", "Port"}));
    SettingsListPage* page = Page("DefaultSMTPGateways");
    // New: a server already listed, in any letter case, is refused; Cancel changes nothing.
    Gateway("", "25", "GW2", "2526");
    // The message is announced after the dialog because it comes up once the dialog is confirmed;
    // one click on New uses up both.
    ui.message("The server already exists in the list.").icon(Icon::Exclamation);
    page->cmdNew()->click();
    Gateway("", "25", nullptr);
    page->cmdNew()->click();
    EXPECT_FALSE(window->IsModified("server.tab"));
    // Edit: the row's server and port go in; another row's server is refused...
    Select(gateways, {0});
    // The refused edit leaves row 0 selected, so the second edit below opens on gw1 again with its
    // old values.
    Gateway("gw1", "26", "gw3", "27");
    ui.message("The server already exists.").icon(Icon::Exclamation);
    page->cmdEdit()->click();
    EXPECT_FALSE(window->IsModified("server.tab"));
    // ...a new one renames the row, and the same one takes the port alone.
    Gateway("gw1", "26", "gw9", "2526");
    page->cmdEdit()->click();
    EXPECT_TRUE(gateways->item("gw9"));
    EXPECT_FALSE(gateways->item("gw1"));
    Select(gateways, {1});
    // The row's own server is no duplicate of itself, so an edit that keeps the name and changes
    // the port goes through.
    Gateway("gw2", "25", "gw2", "587");
    page->cmdEdit()->click();
    // With several rows selected Edit does nothing.
    Select(gateways, {0, 1});
    page->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(gateways), QStringList({"gw9/2526", "gw2/587", "gw3/2525"}));
    const QByteArray saved = Save("server.tab");
    EXPECT_TRUE(saved.contains("\"DefaultSMTPGateways\"\t\"gw9:2526,gw2:587,gw3:2525\"\r\n"))
        << saved.constData();
}

// Runs the whole course once for each of two versions. The file is put back at the start of a
// round because the one before has saved its changes.
TEST_F(OlderEditionListsTest, TheOlderWhitelistHoldsAddressAndMaskOnly) {
    for (const char* version : {"1.23", "1.22"}) {
        SCOPED_TRACE(version);
        // The older servers' entries waive every check; any other line is kept as it stands.
        putFile("\\smtp.ipprop.tab", "\"10.0.0.0/8\"\t\"WhiteList=1\"\r\n"
                                     "\"192.168.1.0/24\"\t\"EaseTLS=1\"\r\n"
                                     "\"172.16.0.0/12\"\t\"whitelist=1\"\r\n");
        ASSERT_TRUE(OpenAs(version));
        ListView* networks = Show("SMTPIPProp");
        ASSERT_TRUE(networks);
        EXPECT_EQ(Columns(networks), QStringList({"IP Address", "Network Mask"}));
        // The EaseTLS line is not shown, while the lower-case "whitelist" is accepted. The mask is
        // worked out from the prefix: /12 is one full byte and four bits, hence 255.240.0.0.
        EXPECT_EQ(Rows(networks), QStringList({"10.0.0.0/255.0.0.0", "172.16.0.0/255.240.0.0"}));
        SettingsListPage* page = Page("SMTPIPProp");
        // An Edit that keeps address and prefix changes nothing.
        Select(networks, {0});
        Network("10.0.0.0", 8);
        page->cmdEdit()->click();
        EXPECT_FALSE(window->IsModified("smtp.ipprop.tab"));
        // The same values that were harmless in Edit are refused in New, where the network would
        // be there twice.
        Network("10.0.0.0", 8);
        ui.message("The IP address already exists.").icon(Icon::Exclamation);
        page->cmdNew()->click();
        EXPECT_FALSE(window->IsModified("smtp.ipprop.tab"));
        Network("10.1.0.0", 16);
        page->cmdNew()->click();
        EXPECT_TRUE(window->IsModified("smtp.ipprop.tab"));
        EXPECT_TRUE(networks->item("10.1.0.0/16"));
        // An Edit onto another row's network is refused; a new prefix re-keys the row.
        Select(networks, {networks->item("172.16.0.0/12")->index()});
        Network("10.1.0.0", 16);
        ui.message("The IP address already exists.").icon(Icon::Exclamation);
        page->cmdEdit()->click();
        Network("172.16.0.0", 16);
        page->cmdEdit()->click();
        EXPECT_TRUE(networks->item("172.16.0.0/16"));
        EXPECT_TRUE(ui.done());
        // The list shows the added network between the other two, whereas the file gets it at the
        // end: the order on screen is not the order saved.
        EXPECT_EQ(Rows(networks),
                  QStringList({"10.0.0.0/255.0.0.0", "10.1.0.0/255.255.0.0", "172.16.0.0/255.255.0.0"}));
        Screenshot("SMTPIPProp");
        // Lines that were not edited return as read, including the hidden EaseTLS one in its old
        // place. The edited line is written afresh, so its "whitelist" comes back as "WhiteList".
        const QByteArray saved = Save("smtp.ipprop.tab");
        // The re-keyed network keeps its line; the new one comes last.
        EXPECT_EQ(saved, "\"10.0.0.0/8\"\t\"WhiteList=1\"\r\n"
                         "\"192.168.1.0/24\"\t\"EaseTLS=1\"\r\n"
                         "\"172.16.0.0/16\"\t\"WhiteList=1\"\r\n"
                         "\"10.1.0.0/16\"\t\"WhiteList=1\"\r\n");
    }
}

// Three stored lines cover the forms a line can take here: name, challenge and command; the same
// with two parameters; and one with name and command only.
TEST_F(OlderEditionListsTest, TheOlderExternalAuthenticationShowsTheBaseChallenge) {
    putFile("\\smtpextauth.tab", "\"m1\"\t\"b1\"\t\"c1\"\r\n"
                                 "\"m2\"\t\"b2\"\t\"c2\"\t\"p 1\"\t\"p2\"\r\n"
                                 "\"m3\"\t\"c3\"\r\n");
    ASSERT_TRUE(OpenAs("1.23"));
    ListView* methods = Show("SMTPExtAuth");
    ASSERT_TRUE(methods);
    EXPECT_EQ(Columns(methods), QStringList({"Authentication Name", "Base Challenge", "Command"}));
    // A line without a base challenge is no method of these servers; it stays in the file.
    EXPECT_EQ(Rows(methods), QStringList({"m1/b1/c1", "m2/b2/c2 p 1 p2"}));
    SettingsListPage* page = Page("SMTPExtAuth");
    // Differs from m1 in letter case only and still counts as the same method.
    Method("M1", "b", "c");
    ui.message("The external SMTP authentication method already exists.").icon(Icon::Exclamation);
    page->cmdNew()->click();
    // Confirmed unchanged, a method is no change.
    Select(methods, {0});
    Method("", "b1", "c1");
    page->cmdEdit()->click();
    EXPECT_FALSE(window->IsModified("smtpextauth.tab"));
    Method("", "b9", "c1");
    page->cmdEdit()->click();
    EXPECT_TRUE(window->IsModified("smtpextauth.tab"));
    Method("m4", "b4", "c:\\auth\\check.exe");
    page->cmdNew()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(methods), QStringList({"m1/b9/c1", "m2/b2/c2 p 1 p2", "m4/b4/c:\\auth\\check.exe"}));
    // A row's tag holds its complete file line, with each field in quotes and the backslashes
    // written singly.
    EXPECT_EQ(methods->item("m4")->tag(), "\"m4\"\t\"b4\"\t\"c:\\auth\\check.exe\"");
    Screenshot("SMTPExtAuth");
    const QByteArray saved = Save("smtpextauth.tab");
    // The parameters of m2 stay separate fields, although the list joins them to the command with
    // blanks; taking the line from the visible text would split "p 1" in two. The hidden m3 moves
    // behind the listed methods, even behind the newly added m4.
    EXPECT_EQ(saved, "\"m1\"\t\"b9\"\t\"c1\"\r\n"
                     "\"m2\"\t\"b2\"\t\"c2\"\t\"p 1\"\t\"p2\"\r\n"
                     "\"m4\"\t\"b4\"\t\"c:\\auth\\check.exe\"\r\n"
                     "\"m3\"\t\"c3\"\r\n");
}

// Opens New on five lists for each version and checks by form name which dialog appears. Version
// 1.24 gets the newer set, 1.23 and 1.22 the older one.
TEST_F(OlderEditionListsTest, EachEditionOpensItsOwnEntryDialogs) {
    struct Case {
        const char* version;
        bool older;
    };
    const struct {
        const char* list;
        const char* newer;
        const char* older;
    } dialogs[] = {
        {"DefaultSMTPGateways", "fConfig_DefaultSMTPGw124", "fConfig_DefaultSMTPGw"},
        {"SMTPIPProp", "fConfig_WhiteList124", "fConfig_WhiteList"},
        {"SMTPExtAuth", "fConfig_SMTPExtAuth124", "fConfig_SMTPExtAuth"},
        {"SMTPFwd", "fConfig_DomainFwd124", "fConfig_DomainFwd"},
        {"SMTPAuth", "fConfig_SMTPAuth124", "fConfig_SMTPAuth"},
    };
    for (const Case& c : {Case{"1.24", false}, Case{"1.23", true}, Case{"1.22", true}}) {
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(OpenAs(c.version));
        for (const auto& d : dialogs) {
            SCOPED_TRACE(d.list);
            ASSERT_TRUE(Show(d.list));
            const char* form = c.older ? d.older : d.newer;
            // Capturing by reference is sound here because the click further down runs the handler
            // within the same round of the loop.
            ui.modal(uiseam::text(form), [&](QWidget* f) {
                // The older custom SMTP user knows no "Ease SSL Requirements".
                if (auto* user = qobject_cast<fConfig_SMTPAuth*>(f)) {
                    EXPECT_TRUE(user->chkSMTPPerms(4));
                    // Compared both ways: the sixth permission has to be missing in the older
                    // edition and present in the newer. For the other dialogs the cast gives null
                    // and the check is skipped.
                    EXPECT_EQ(user->chkSMTPPerms(5) == nullptr, c.older);
                }
                if (auto* forward = qobject_cast<fConfig_DomainFwd*>(f)) {
                    EXPECT_EQ(forward->edition() == fConfig_DomainFwd::Edition::Older, c.older);
                }
                // The dialogs are of different classes, so the button is found by its object name.
                // Without the click the modal dialog would stay open.
                auto* cancel = f->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
                ASSERT_TRUE(cancel);
                cancel->click();
            });
            Page(QLatin1String(d.list))->cmdNew()->click();
            EXPECT_TRUE(ui.done());
        }
        // Five cancelled dialogs must leave nothing modified. The editor is then closed so that
        // the next version opens a new one.
        EXPECT_FALSE(window->pConfigIsModified());
        window->cmdCancel()->click();
        twtest::PumpPasses(2);
    }
}
