#include "console/domains/fCustDomain_List.h"
#include "CustDomainFixture.h"
#include "Screenshot.h"
#include "console/domains/fCustDomain_Info.h"
#include "console/foundation/CustomActionList.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>
#include <optional>

using platform::comctl::ListItem;
using uiseam::Answer;

namespace {

const char* const kDeleteQuestion = "This will cause the selected Custom Domain to be deleted.  Are you\r\n"
                                    "sure you want to proceed?";

class fCustDomain_ListTest : public CustDomainFixture {
protected:
    void TearDown() override {
        if (list) platform::ui::unload(list);
        CustDomainFixture::TearDown();
    }
    fCustDomain_List& open() {
        list = new fCustDomain_List;
        list->resize(500, 300);
        list->show();
        return *list;
    }
    // key|text|tag per row, in list order.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < list->lvCDomains()->count(); ++i) {
            const ListItem* it = list->lvCDomains()->item(i);
            out << it->key() + "|" + it->text() + "|" + it->tag();
        }
        return out;
    }
    void select(const QString& key) { list->lvCDomains()->item(key)->setSelected(true); }
    bool entry(const char* key) const { return menuBar.item(QLatin1String(key))->isVisible(); }

    QPointer<fCustDomain_List> list;
};

} // namespace

TEST_F(fCustDomain_ListTest, RowsShowTheNamesAndCarryTheKeyForm) {
    modStartup::Preferences->setForceLowerCase(true);
    fCustDomain_List& view = open();
    EXPECT_EQ(view.ListCount(), 0); // not filled at load, nothing asked
    EXPECT_TRUE(lines().isEmpty());

    // A first RefreshList(false) still fetches: the collection was never refreshed.
    view.RefreshList(false);
    EXPECT_EQ(lines(), QStringList{"\"CUSTDOMLIST\""});
    EXPECT_EQ(rows(), (QStringList{"*|* All Unlisted Domains|*", "{1abc.com}|1abc.com|{1abc.com}",
                                   "shop.example|shop.example|Shop.example"}));
    EXPECT_EQ(view.lvCDomains()->selectedItem(), view.lvCDomains()->item(0));
    twtest::saveScreenshot(&view, "fCustDomain_List");

    // A locked filter hides one, without a fetch; ShowExtra changes nothing.
    modStartup::AccessSecurity = std::make_shared<LockedSecurity>("1abc.com");
    view.RefreshList(false);
    view.ShowExtra("*");
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(view.ListCount(), 2);
    EXPECT_FALSE(view.lvCDomains()->contains("{1abc.com}"));
    EXPECT_EQ(view.SecurityContext(), Security::Locked);

    // Without the preference the server's spelling shows; RefreshList(true) always fetches.
    modStartup::Preferences->setForceLowerCase(false);
    view.RefreshList(true);
    EXPECT_EQ(lines(), QStringList{"\"CUSTDOMLIST\""});
    EXPECT_EQ(view.lvCDomains()->item("shop.example")->text(), "Shop.example");
}

TEST_F(fCustDomain_ListTest, NamesDifferingOnlyInCaseKeepTheFirstRow) {
    server.withState([](twtest::ServerState& s) {
        s.objects.customDomains.append(twtest::FakeCustomDomain{"SHOP.example", "\"smtp\"\r\n"});
    });
    fCustDomain_List& view = open();
    view.RefreshList(true);
    EXPECT_EQ(view.ListCount(), 3);
    EXPECT_EQ(view.lvCDomains()->item("shop.example")->tag(), "Shop.example");
}

TEST_F(fCustDomain_ListTest, DeleteSendsTheKeyFormNameWithNoLines) {
    fCustDomain_List& view = open();
    view.RefreshList(true);
    lines();
    select("{1abc.com}");
    view.UpdateActionMenu();
    EXPECT_TRUE(entry("mnuActCDomain_Delete"));

    // No keeps everything.
    ui.message(kDeleteQuestion, Answer::No).buttons(uiseam::Buttons::YesNo).icon(uiseam::Icon::None);
    view.DeleteSelected();
    EXPECT_TRUE(lines().isEmpty());

    // A refusal keeps row and server entry.
    server.scriptReply("CUSTDOMSET", twtest::Reply::text(failure(twtest::Known::DomainNotFound)));
    ui.message(kDeleteQuestion, Answer::Yes);
    ui.message(testing::HasSubstr("unknown or unexpected response"), Answer::Abort);
    ui.message("Could not delete the Custom Domain.").icon(uiseam::Icon::Exclamation);
    int code = platform::ui::vk::Delete;
    emit view.lvCDomains()->keyDown(code, 0);
    EXPECT_EQ(lines().value(0), "\"CUSTDOMSET\"\t\"1abc.com\"");
    EXPECT_TRUE(view.lvCDomains()->contains("{1abc.com}"));
    EXPECT_EQ(onServer().size(), 3);

    ui.message(kDeleteQuestion, Answer::Yes);
    view.DeleteSelected();
    EXPECT_EQ(lines(), (QStringList{"\"CUSTDOMSET\"\t\"1abc.com\"", "."}));
    EXPECT_EQ(onServer(), (QStringList{"|\"smtp\"\r\n", "Shop.example|\"mailbox\"\r\n\"smtp\"\r\n"}));
    EXPECT_FALSE(view.lvCDomains()->contains("{1abc.com}"));
    EXPECT_EQ(view.lvCDomains()->selectedItem(), nullptr);
    view.UpdateActionMenu();
    for (const char* key : {"mnuActCDomain_Delete", "mnuActCDomain_Sep2", "mnuActCDomain_Properties"})
        EXPECT_FALSE(entry(key)) << key;

    // The server refuses the unnamed one's empty name: told before the question, nothing sent.
    select("*");
    ui.message(
          "The server does not accept the global Custom Domain (*); it can not be added, saved or deleted.")
        .icon(uiseam::Icon::Exclamation);
    view.DeleteSelected();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(view.lvCDomains()->contains("*"));

    // With AlwaysRefresh the whole list is fetched again.
    modStartup::Preferences->setAlwaysRefresh(true);
    view.lvCDomains()->item("*")->setSelected(false);
    select("shop.example");
    ui.message(kDeleteQuestion, Answer::Yes);
    view.DeleteSelected();
    EXPECT_EQ(lines(), (QStringList{"\"CUSTDOMSET\"\t\"Shop.example\"", ".", "\"CUSTDOMLIST\""}));
    EXPECT_EQ(rows(), QStringList{"*|* All Unlisted Domains|*"});
}

TEST_F(fCustDomain_ListTest, ARowThatOutlivedAFailedFetchIsRefusedNotRaised) {
    fCustDomain_List& view = open();
    view.RefreshList(true);
    server.scriptReply("CUSTDOMLIST", twtest::Reply::text(failure(twtest::Known::BadSyntax)));
    ui.message(testing::_); // the facade's warning; the old rows stay
    view.RefreshList(true);
    EXPECT_EQ(view.ListCount(), 3);
    lines();
    select("shop.example");
    ui.message(kDeleteQuestion, Answer::Yes);
    ui.message("Could not delete the Custom Domain.");
    view.DeleteSelected();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(onServer().size(), 3);
}

TEST_F(fCustDomain_ListTest, ActionMenuPopupsAndSort) {
    fCustDomain_List& view = open();
    view.UpdateActionMenu();
    EXPECT_FALSE(entry("mnuActCDomain_Properties"));
    view.RefreshList(true);
    emit view.lvCDomains()->columnClick(0);
    EXPECT_EQ(view.lvCDomains()->item(0)->key(), "shop.example");

    select("{1abc.com}");
    ui.popup(QString());
    int code = platform::ui::vk::Apps;
    emit view.lvCDomains()->keyDown(code, 0);
    ASSERT_FALSE(ui.lastPopup().isEmpty());
    EXPECT_EQ(ui.lastPopup().first().key, "mnuActCDomain_NewCDomain");
    EXPECT_TRUE(entry("mnuActCDomain_Properties"));

    menuBar.item("mnuActCDomain_View")->setVisible(false);
    ui.popup(QString());
    emit view.lvCDomains()->mouseUp(platform::ui::button::Right, 0, QPoint(1, 1));
    EXPECT_TRUE(entry("mnuActCDomain_View"));
    EXPECT_TRUE(entry("mnuActCDomain_ViewSep"));

    // The description bar hides and the list takes its place.
    view.setDescriptionBar(false);
    EXPECT_FALSE(view.DescriptionBar());
    EXPECT_EQ(view.lvCDomains()->y(), view.Banner()->y());
}

TEST_F(fCustDomain_ListTest, OpeningARowEditsItAndRebuildsWithoutAFetch) {
    fCustDomain_List& view = open();
    view.RefreshList(true);
    lines();
    select("{1abc.com}");
    ui.modal("fCustDomain_Info", [this](QWidget* w) {
        EXPECT_EQ(w->findChild<QLineEdit*>("txtCustDomain")->text(), "1abc.com");
        EXPECT_EQ(lines(), QStringList{"\"CUSTDOMGET\"\t\"1abc.com\""});
        // Emptied and confirmed: the custom domain is deleted.
        auto* info = static_cast<fCustDomain_Info*>(w);
        info->actions()->lvActions()->selectAll();
        ui.message("Are you sure you want to delete the selected action(s)?", Answer::Yes);
        info->actions()->Delete();
        ui.message("The custom domain does not contain any actions.  This will cause the\r\n Custom Domain "
                   "to be deleted.  Are you sure you want to proceed?",
                   Answer::Yes)
            .icon(uiseam::Icon::None);
        info->cmdOk()->click();
    });
    int code = platform::ui::vk::Return;
    emit view.lvCDomains()->keyDown(code, 0);
    // Read again before it is deleted.
    EXPECT_EQ(lines(), (QStringList{"\"CUSTDOMGET\"\t\"1abc.com\"", "\"CUSTDOMSET\"\t\"1abc.com\"", "."}));
    EXPECT_FALSE(view.lvCDomains()->contains("{1abc.com}"));
    EXPECT_EQ(view.ListCount(), 2);
    EXPECT_FALSE(platform::ui::loadedForm("fCustDomain_Info"));
}

// A custom domain another administrator removed after the list was read: opening its row opens
// no editor; the administrator learns it no longer exists (from the server's refusal, or from the
// list read again when the refusal was not understood and ignored), and the row goes with the
// list read again. One the server still lists keeps its row and is a failed read.
TEST_F(fCustDomain_ListTest, OpeningOneRemovedMeanwhileSaysSoAndDropsItsRow) {
    const char* const gone = "The custom domain 1abc.com no longer exists on the server.";
    const QString unexpected = QStringLiteral("The server returned an unknown or unexpected response:\r\n\r\n"
                                              "-00230 Domain not found\r\n");
    struct Case {
        const char* name;
        bool removed;
        std::optional<Answer> unexpectedAnswer; // nullopt: the server refuses as a 1.27 server does
        const char* told;                       // the last box, nullptr: none after the server's
    };
    const Case cases[] = {
        {"refused as not a custom domain", true, std::nullopt, gone},
        {"an unknown refusal ignored", true, Answer::Ignore, gone},
        {"an unknown refusal aborted", true, Answer::Abort, nullptr},
        {"still listed, an unknown refusal aborted", false, Answer::Abort,
         "Could not retrieve custom domain."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.withState([](twtest::ServerState& s) {
            s.objects.customDomains = {{"", "\"smtp\"\r\n"},
                                       {"1abc.com", "\"redirect\"\t\"a@b.com\"\r\n"},
                                       {"Shop.example", "\"mailbox\"\r\n\"smtp\"\r\n"}};
        });
        fCustDomain_List& view = open();
        view.RefreshList(true);
        if (c.removed) server.withState([](twtest::ServerState& s) { s.objects.customDomains.removeAt(1); });
        if (c.unexpectedAnswer) {
            server.scriptReply("CUSTDOMGET", twtest::Reply::text("-00230 Domain not found\r\n"));
            ui.message(uiseam::text(unexpected), *c.unexpectedAnswer);
        }
        if (c.told) ui.message(c.told).icon(uiseam::Icon::Exclamation);
        lines();
        select("{1abc.com}");
        view.ViewSelected();
        EXPECT_TRUE(ui.done());
        // The server's "Not a custom domain" drops it from what the console holds, so the dialog
        // need not read the list again to find it gone.
        QStringList read{"\"CUSTDOMGET\"\t\"1abc.com\""};
        if (c.unexpectedAnswer) read << "\"CUSTDOMLIST\"";
        EXPECT_EQ(lines(), read);
        EXPECT_EQ(view.lvCDomains()->contains("{1abc.com}"), !c.removed);
        EXPECT_FALSE(platform::ui::loadedForm("fCustDomain_Info"));
        platform::ui::unload(list);
    }
}

TEST_F(fCustDomain_ListTest, ALostConnectionEndsTheFetchWithoutTouchingTheView) {
    fCustDomain_List& view = open();
    server.scriptReply("CUSTDOMLIST", twtest::Reply::closeOnly());
    ui.message(testing::_);
    view.RefreshList(true);
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(platform::ui::isFormLoaded(list));
    EXPECT_EQ(lines(), QStringList{"\"CUSTDOMLIST\""});
}
