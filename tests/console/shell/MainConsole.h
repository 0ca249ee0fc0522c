#pragma once

// The console as the program runs it: preferences, profiles, access security and a server
// object created by class name, the main window loaded and shown, and a fake server holding the
// domain a.com with the control account admin / s3cret. The server views are stand-ins created
// through the form factory by window name, as the real ones are.
#include "ConsoleState.h"
#include "StandInViews.h"

#include "console/foundation/CVCommands.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ServerConnection.h"
#include "console/shell/fApp_Parent.h"
#include "console/shell/fPhonebook_Connect.h"
#include "navbar/OBButton.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/Toolbar.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/Shell.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

class MainConsole : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        ASSERT_TRUE(dir_.isValid());
        using platform::registry::Root;
        platform::registry::setStoreFile(Root::CurrentUser, dir_.filePath(QStringLiteral("user.registry")));
        platform::registry::setStoreFile(Root::LocalMachine,
                                         dir_.filePath(QStringLiteral("machine.registry")));
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, dir_.path());

        twtest::installAccountHandlers(server);
        server.withState([](twtest::ServerState& s) {
            s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("s3cret"));
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("joe"), QStringLiteral("pw"));
        });
        ASSERT_TRUE(server.start());

        MakeStartupObjects();
        RegisterViews();

        window = new fApp_Parent;
        ASSERT_TRUE(window->Load(modStartup::Preferences.get()));
        window->show();
        // The tests run the lost-connection check themselves, at the moment they choose.
        window->tmrConnection().stop();
        window->setStatusBarText(ServerConnection::Current().IdleText());
        statusLog.clear();
    }
    void TearDown() override {
        CloseConsole(window.data());
        UnregisterViews();
        StandInView::onRefresh = nullptr;
        ConsoleState::TearDown();
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, QString());
        using platform::registry::Root;
        platform::registry::setStoreFile(Root::CurrentUser, QString());
        platform::registry::setStoreFile(Root::LocalMachine, QString());
    }

    // The windows the form factory creates by name: the stand-in views here; a console with
    // the real windows registers those instead.
    virtual void RegisterViews() { standIns_.registerAll(); }
    virtual void UnregisterViews() { standIns_.unregisterAll(); }

    // A profile of the fake server, logging in with MD5.
    std::shared_ptr<PhonebookEntry> AddProfile(const QString& name, const QString& password = "s3cret") {
        const auto entry =
            modStartup::Profiles->Add(name, twtest::FakeCorvane::address(), server.port(), true, true);
        entry->Username(QStringLiteral("admin"));
        entry->Password(password);
        return entry;
    }

    // The connect dialog, opened as the File menu opens it.
    fPhonebook_Connect* OpenDialog() {
        auto* dialog = new fPhonebook_Connect(window, window);
        dialog->show();
        return dialog;
    }

    // Connects the profile through the dialog; true when the console is connected afterwards.
    bool ConnectWith(const QString& name) {
        QPointer<fPhonebook_Connect> dialog = OpenDialog();
        dialog->setCurrentEntry(name);
        dialog->Connect();
        return window->Connected() && ServerConnection::Current().Server() &&
               ServerConnection::Current().Server()->PortStatus() == 7;
    }

    std::shared_ptr<OBButton> ServerGroup() const {
        const auto groups = window->OfficeBar()->Groups();
        return groups->Exists(twtest::FakeCorvane::address()) ? groups->Item(twtest::FakeCorvane::address())
                                                              : nullptr;
    }
    QString Panel(const char* key) const {
        return window->statusBar()->panel(QString::fromLatin1(key))->text();
    }
    platform::comctl::MenuItem* Menu(const char* key) const {
        return window->MenuBar()->item(QString::fromLatin1(key));
    }
    platform::comctl::ToolbarButton* Button(const char* key) const {
        return window->toolbar()->button(QString::fromLatin1(key));
    }
    // Lets deferred deletions run, so an unloaded window is gone.
    static void Settle() {
        twtest::PumpPasses(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    twtest::FakeCorvane server;
    QPointer<fApp_Parent> window;
    StandInViews standIns_;

private:
    QTemporaryDir dir_;
};
