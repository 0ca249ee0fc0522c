#include "Screenshot.h"
#include "SettingsFixture.h"
#include "console/foundation/modGeneral.h"
#include "console/settings/ServerTabPages.h"
#include "console/settings/SettingsDialogForms.h"
#include "console/settings/SettingsListPages.h"
#include "console/settings/SettingsPages.h"
#include "console/settings/fConfig_Chooser.h"
#include "platform/comctl/TreeView.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/Pump.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The editions of the settings editor opened as the console opens them, against the fake server
// greeting as the version a test picks, with the real server.tab pages and list pages.
class EditionsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        SettingsDialogForms::Register();
        SettingsListPages::Register();
        ServerTabPages::Register();
        for (ServerTabEdition edition : {ServerTabEdition::Main, ServerTabEdition::Main123,
                                         ServerTabEdition::Main124, ServerTabEdition::Main125})
            platform::ui::registerFormCreator(fConfig_Main125::FormNameOf(edition),
                                              [edition] { return new fConfig_Main125(edition); });
    }
    void TearDown() override {
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsFixture::TearDown();
        for (const QString& name : platform::ui::registeredFormNames())
            platform::ui::registerFormCreator(name, {});
        SettingsPages::RegisterPart("server.tab pages", {});
        SettingsPages::RegisterPart("lists", {});
    }

    // The editor the server settings command opens for a server greeting as `version`.
    fConfig_Main125* OpenAs(const char* version) {
        server.setEdition(QLatin1String(version));
        Connect();
        modGeneral::ShowServerSettings();
        twtest::PumpPasses(2);
        window = platform::ui::findForm<fConfig_Main125>();
        return window;
    }

    // The tree's nodes in order as "key=text".
    QStringList Tree() const {
        QStringList out;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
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
        int pages;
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
            if (c.lacking.contains(page.section('=', 0, 0))) continue;
            if (page.startsWith("server:smtp:ipprop=") && c.pages < 35)
                expected << "server:smtp:ipprop=Whitelist";
            else
                expected << page;
            if (page.startsWith("server:dns=") && c.pages < 35) expected << "server:dns:dynamic=Dynamic DNS";
        }
        EXPECT_EQ(tree, expected);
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
            window->pShowPage(key);
            EXPECT_NE(window->CurrentPage(), key);
        }
        // The edition's files are its own: 1.23 and older never read the hostname whitelist.
        EXPECT_EQ(window->Tags(), SettingsFiles::TagsOf(fConfig_Main125::VersionOf(window->Edition())));
        // A second editor is never opened beside the first.
        modGeneral::ShowServerSettings();
        twtest::PumpPasses(2);
        int editors = 0;
        for (QWidget* form : platform::ui::forms())
            editors += qobject_cast<fConfig_Main125*>(form) ? 1 : 0;
        EXPECT_EQ(editors, 1);
        window->cmdCancel()->click();
        twtest::PumpPasses(2);
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
    }
}

TEST_F(EditionsTest, TheChooserOpensAnOlderEditionForAnUnknownVersion) {
    server.setEdition("1.18");
    Connect();
    modGeneral::ShowServerSettings();
    auto* chooser = platform::ui::findForm<fConfig_Chooser>();
    ASSERT_TRUE(chooser);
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
