/*
 * Drives the actions tab of a domain's properties window through the real relay editors and checks
 * the bytes uploaded for the domain's action file. The fixture puts a domain and a three-line
 * action file on the fake server, then editRelayRow opens the window, opens the relay list editor
 * on the middle line and hands it to the test. Handlers for modal windows are registered before
 * the click that opens the window, so the code reads from the outer window inwards. The last test
 * compares the Details column with the stored line instead of the upload.
 */
#include "DomainServerFixture.h"
#include "EnterInList.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/ActionLineCodec.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailproc/MailProcForms.h"
#include "console/mailproc/RelayRows.h"
#include "console/mailproc/fMailProc_Relay.h"
#include "console/mailproc/fMailProc_RelaysEdit.h"
#include "console/mailproc/fMailProc_Wizard.h"
#include "platform/comctl/ListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

using uiseam::Answer;
using uiseam::text;

namespace {

// Used both to seed the action file in SetUp and to replace it before the window opens in the
// Details test.
const QString kPath = QStringLiteral("\\domains\\relays.com\\mailproc.tab");

// The domain relays.com on a 1.25 server, its actions edited through the real relay editors.
class DomainRelayTest : public DomainServerFixture {
protected:
    void SetUp() override {
        DomainServerFixture::SetUp();
        MailProcForms::Register(); // over the fixture's stand-ins
        // The domain and its folder have to exist before the list is fetched and the file is put
        // below.
        server.withState([](twtest::ServerState& s) {
            s.accounts.addDomain("relays.com");
            twtest::serverfiles::makeFolder(s, "\\domains\\relays.com");
        });
        // Fetched after the domain was added on the server, so that the console's own list holds
        // relays.com when the properties window asks for it.
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        // The relay line stands between two others, so a test can tell a line stored in its place
        // from one moved to the end, and can see that its neighbours are kept.
        putFile(kPath, "\"mailbox\"\r\n\"smtprelay\"\t\"relay1:25\"\r\n\"redirect\"\t\"a@b.com\"\r\n");
        sent();
    }
    void TearDown() override {
        // The QPointer turns null once the window is destroyed, so only a window that still exists
        // is unloaded, and that before the base fixture is taken down.
        if (window) platform::ui::unload(window);
        DomainServerFixture::TearDown();
    }
    // Opens the actions tab, selects the relay row and edits it; `drive` runs in the relay
    // list editor. The window is closed afterwards, which stores the actions.
    void editRelayRow(std::function<void(fMailProc_RelaysEdit&)> drive) {
        window = new fDomain_Properties;
        ui.modal("fDomain_Properties", [&](QWidget* w) {
            auto* props = static_cast<fDomain_Properties*>(w);
            platform::comctl::ListView* lv = props->actions()->lvActions();
            // Rows count from 0, so row 1 is the second line of the seeded file, the smtprelay
            // one.
            EXPECT_EQ(lv->item(1)->text(), "Relay");
            lv->item(1)->setSelected(true);
            // Registered inside the outer handler and before the click on Edit, which does not
            // return until the relay list editor has closed.
            ui.modal("fMailProc_RelaysEdit124",
                     [drive](QWidget* e) { drive(*static_cast<fMailProc_RelaysEdit*>(e)); });
            props->actions()->cmdActionEdit()->click();
            // The window is left through Cancel, yet the tests expect an upload: edits made on the
            // actions tab are not undone by it.
            if (props->isVisible()) props->cmdCancel()->click();
        });
        window->GetDomainProperties(modGeneral::ToListKey("relays.com"), 1);
    }

    QPointer<fDomain_Properties> window;
};

} // namespace

TEST_F(DomainRelayTest, AnEditedRelayLineIsStoredInItsPlace) {
    editRelayRow([&](fMailProc_RelaysEdit& e) {
        EXPECT_EQ(e.lvRelay()->count(), 1);
        e.lvRelay()->item(0)->setSelected(true);
        ui.modal("fMailProc_Relay124", [](QWidget* d) {
            auto& dialog = *static_cast<fMailProc_Relay*>(d);
            dialog.txtPort()->setText(QStringLiteral("2525"));
            // The index chosen is the number stored: 2 becomes NeedTLS=2 in the line expected
            // below.
            dialog.cmbNeedTLS()->setCurrentIndex(2);
            dialog.cmdOk()->click();
        });
        e.relays()->cmdEdit()->click();
        // The random option belongs to the whole list, not to one server, and is stored as a "#"
        // in front of the first server.
        e.chkRelayRandom()->setChecked(true);
        e.cmdOk()->click();
    });
    EXPECT_EQ(lastUpload(), QByteArray("\"mailbox\"\r\n"
                                       "\"smtprelay\"\t\"#relay1:2525,NeedTLS=2\"\r\n"
                                       "\"redirect\"\t\"a@b.com\"\r\n"));
}

// Enter pressed in the relay list with no row selected is the editor's OK: the line goes back
// into its row and is stored.
TEST_F(DomainRelayTest, EnterInTheRelayListWithNoRowSelectedStoresTheEditedLine) {
    editRelayRow([&](fMailProc_RelaysEdit& e) {
        // Changes the line from "relay1:25" to "#relay1:25", so that the upload shows whether
        // Enter really confirmed the editor.
        e.chkRelayRandom()->setChecked(true);
        // Deselected explicitly, so the case does not depend on what the editor selects as it
        // opens.
        e.lvRelay()->item(0)->setSelected(false);
        EXPECT_TRUE(twtest::EnterClosesDialog(&e, e.lvRelay()->itemView()));
    });
    EXPECT_EQ(lastUpload(), QByteArray("\"mailbox\"\r\n"
                                       "\"smtprelay\"\t\"#relay1:25\"\r\n"
                                       "\"redirect\"\t\"a@b.com\"\r\n"));
}

TEST_F(DomainRelayTest, AnEmptiedRelayListRemovesTheRow) {
    editRelayRow([&](fMailProc_RelaysEdit& e) {
        e.lvRelay()->selectAll();
        e.relays()->cmdRemove()->click();
        // The question belongs to OK, not to Remove, so it is announced just before that click.
        // Yes drops the whole smtprelay line from the file rather than storing it with an empty
        // list.
        ui.message(testing::StartsWith("You have removed all servers."), Answer::Yes);
        e.cmdOk()->click();
    });
    EXPECT_EQ(lastUpload(), QByteArray("\"mailbox\"\r\n\"redirect\"\t\"a@b.com\"\r\n"));
}

// The "Details" column shows a relay list as it is stored, in the spelling every relay editor
// writes ("NeedTLS", "OutBind"): the same text after reading the file, after the relay list
// editor and after the wizard.
TEST_F(DomainRelayTest, TheDetailsShowTheRelayListTheWayEveryViewWritesIt) {
    putFile(kPath, "\"smtprelay\"\t\"relay1:25,NeedTLS=2,OutBind=192.0.2.7\"\r\n");
    QStringList shown;
    QStringList stored;
    window = new fDomain_Properties;
    ui.modal("fDomain_Properties", [&](QWidget* w) {
        auto* props = static_cast<fDomain_Properties*>(w);
        platform::comctl::ListView* lv = props->actions()->lvActions();
        // Takes the visible text and the stored text of a row at the same moment. The tag holds
        // the whole action line, whose field 0 is the action's name and field 1 the relay list.
        const auto look = [&](int row) {
            shown << lv->item(row)->text(1);
            stored << ActionLineCodec::Fields(lv->item(row)->tag()).value(1);
        };
        look(0);
        // The relay list editor, confirmed as it opened.
        lv->item(0)->setSelected(true);
        ui.modal("fMailProc_RelaysEdit124",
                 [](QWidget* e) { static_cast<fMailProc_RelaysEdit*>(e)->cmdOk()->click(); });
        props->actions()->cmdActionEdit()->click();
        look(0);
        // The wizard, with one relay server.
        ui.modal("fMailProc_Wizard124", [&](QWidget* f) {
            auto& wizard = *static_cast<fMailProc_Wizard*>(f);
            wizard.optAction(fMailProc_Wizard::Relay)->setChecked(true);
            wizard.cmdNext()->click();
            ui.modal("fMailProc_Relay124", [](QWidget* d) {
                auto& dialog = *static_cast<fMailProc_Relay*>(d);
                dialog.txtServer()->setText(QStringLiteral("relay2"));
                dialog.txtPort()->setText(QStringLiteral("2525"));
                dialog.cmbNeedTLS()->setCurrentIndex(1);
                dialog.txtOutBind()->setText(QStringLiteral("192.0.2.8"));
                dialog.cmdOk()->click();
            });
            wizard.relayRows()->relays()->cmdAdd()->click();
            wizard.cmdNext()->click();
        });
        props->actions()->cmdActionAdd()->click();
        // Leaves the handler if the wizard added no row, since look(1) would then read a row that
        // does not exist.
        ASSERT_EQ(lv->count(), 2);
        look(1);
        props->cmdCancel()->click();
    });
    window->GetDomainProperties(modGeneral::ToListKey("relays.com"), 1);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(shown,
              (QStringList{"relay1:25,NeedTLS=2,OutBind=192.0.2.7", "relay1:25,NeedTLS=2,OutBind=192.0.2.7",
                           "relay2:2525,NeedTLS=1,OutBind=192.0.2.8"}));
    // Compared pair by pair as well, so a display text that is spelled differently from the stored
    // line fails at the step where the two part.
    EXPECT_EQ(shown, stored);
}
