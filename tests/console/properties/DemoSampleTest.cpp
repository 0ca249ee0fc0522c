// The demo's sample server as the console sees it: every sample domain's properties, every
// mailbox's properties and every mailing list's window open against it without a warning, and
// are pictured as build/screenshots/demo.<kind>.<domain>[.<account>].png.
#include "ConnectedConsole.h"
#include "ScratchRegistry.h"
#include "Screenshot.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/ui/Forms.h"
#include "tests/support/fakeserver/SampleServer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

using uiseam::text;

namespace {

// The console logged in to the sample server with the demo account, its preferences in a
// registry of the test's own and the access security not configured.
class DemoSample : public ConnectedConsole {
protected:
    void SetUp() override {
        ASSERT_TRUE(registry_.isValid());
        ConnectedConsole::SetUp();
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        modStartup::AccessSecurity = std::make_shared<Security>();
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    }
    void PrepareServer() override {
        QString failure;
        ASSERT_TRUE(twtest::loadSampleServer(server, &failure)) << failure.toStdString();
        account = twtest::SampleAccount;
        password = twtest::SamplePassword;
    }
    void TearDown() override {
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectedConsole::TearDown();
    }

    struct Account {
        QString domain;
        QString name;
        bool list;
    };
    // The sample's domains and accounts, as the server holds them.
    QStringList Domains() {
        return State([](twtest::ServerState& s) {
            QStringList out;
            for (const auto& d : s.accounts.domains)
                out << d.name;
            return out;
        });
    }
    QList<Account> Accounts() {
        return State([](twtest::ServerState& s) {
            QList<Account> out;
            for (const auto& d : s.accounts.domains)
                for (const auto& m : d.mailboxes)
                    out << Account{d.name, m.name, m.type == QLatin1String("M")};
            return out;
        });
    }

    // Opens a window through `show`, pictures it once it is up and closes it with its cancel
    // button; true when it was shown.
    template <class Window>
    bool Picture(const QString& name, const QString& picture, const std::function<void(Window&)>& show) {
        QPointer<Window> window = new Window;
        bool shown = false;
        ui.modal(text(name), [&](QWidget* w) {
            shown = true;
            EXPECT_FALSE(twtest::saveScreenshot(w, picture).isEmpty()) << picture.toStdString();
            static_cast<Window*>(w)->cmdCancel()->click();
        });
        show(*window);
        EXPECT_TRUE(ui.done()) << picture.toStdString();
        if (window) platform::ui::unload(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown;
    }

private:
    ScratchRegistry registry_;
};

} // namespace

TEST_F(DemoSample, EveryDomainsPropertiesOpen) {
    const QStringList domains = Domains();
    ASSERT_EQ(domains, (QStringList{"example.com", "4seasons.test", "mail.example.org"}));
    for (const QString& domain : domains) {
        SCOPED_TRACE(domain.toStdString());
        // A domain the server made has its folder: the window opens without a warning.
        EXPECT_TRUE(Picture<fDomain_Properties>(
            QStringLiteral("fDomain_Properties"), QStringLiteral("demo.domain.") + domain,
            [&](fDomain_Properties& w) { w.GetDomainProperties(modGeneral::ToListKey(domain), 0); }));
    }
}

TEST_F(DemoSample, EveryMailboxAndMailingListOpens) {
    const QList<Account> accounts = Accounts();
    ASSERT_EQ(accounts.size(), 6);
    int lists = 0;
    for (const Account& a : accounts) {
        SCOPED_TRACE((a.name + u'@' + a.domain).toStdString());
        // Names beginning with a digit travel in key form.
        const QString domain = modGeneral::ToListKey(a.domain);
        const QString name = modGeneral::ToListKey(a.name);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(domain), ServerResult::Done);
        const QString picture = (a.list ? QStringLiteral("demo.list.") : QStringLiteral("demo.mailbox.")) +
                                a.domain + u'.' + a.name;
        if (a.list) {
            ++lists;
            EXPECT_TRUE(Picture<fUser_InfoML>(IUserProperties::MailingListWindowName, picture,
                                              [&](fUser_InfoML& w) { w.ViewUser(name, domain); }));
        } else {
            EXPECT_TRUE(Picture<fUser_InfoStd>(IUserProperties::MailboxWindowName, picture,
                                               [&](fUser_InfoStd& w) { w.ViewUser(name, domain); }));
        }
    }
    EXPECT_EQ(lists, 1);
}
