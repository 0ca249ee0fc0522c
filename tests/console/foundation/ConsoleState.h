#pragma once

#include "RecordingLongTask.h"
#include "Script.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/Phonebook.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The application state emptied for each test, with a recording main window and long-task
// window in its seams. Every box the code under test shows goes to the test's Script; what the
// status bar said and whether the console was busy when the box came up is recorded. The main
// window's disconnect does to the application state what the program's does (Disconnect below),
// so a test of what a window sends after the end of its connection meets the program's state.
class ConsoleState : public ::testing::Test {
protected:
    // Sits in front of the Script and notes the console's state at each box.
    class BoxWatch : public platform::ui::Prompter {
    public:
        explicit BoxWatch(ConsoleState& owner) : owner_(owner), script_(platform::ui::setPrompter(this)) {}
        ~BoxWatch() override { platform::ui::setPrompter(script_); }
        platform::ui::Answer message(const platform::ui::MessageRequest& r) override {
            if (owner_.whileBoxOpen) owner_.whileBoxOpen();
            owner_.busyAtBox << ServerConnection::Current().IsBusy();
            owner_.statusAtBox << modStartup::StatusBarText();
            return script_->message(r);
        }
        std::optional<QString> input(const platform::ui::InputRequest& r) override {
            return script_->input(r);
        }
        std::optional<QString> file(const platform::ui::FileRequest& r) override { return script_->file(r); }
        std::optional<platform::ui::FontChoice> font(const platform::ui::FontRequest& r) override {
            return script_->font(r);
        }
        QString popup(const platform::ui::PopupRequest& r) override { return script_->popup(r); }
        void modalShown(QWidget* form) override { script_->modalShown(form); }

    private:
        ConsoleState& owner_;
        platform::ui::Prompter* script_;
    };

    void SetUp() override {
        ResetState();
        ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
        ServerConnection::Current().setState(ConnectionState::Connected);
        statusText = ServerConnection::Current().IdleText();
        modStartup::MainWindow.StatusBarText = [this] { return statusText; };
        modStartup::MainWindow.SetStatusBarText = [this](const QString& t) {
            statusText = t;
            statusLog << t;
        };
        modStartup::MainWindow.Disconnect = [this] {
            ++disconnects;
            Disconnect();
        };
        modStartup::MainWindow.SetSecurityPanel = [this](int icon, const QString& text) {
            ++panelCalls;
            panelIcon = icon;
            panelText = text;
        };
    }
    void TearDown() override {
        if (longTask) platform::ui::unload(longTask);
        ResetState();
    }

    static void ResetState() {
        using namespace modStartup;
        StartupComplete = UserIsAdmin = CommonControls6 = ThemesActive = AlphaIcons = UpdateInProgress =
            false;
        ButtonFaceColour = 0;
        ServerConnection::Current().Clear();
        Preferences.reset();
        Profiles.reset();
        AccessSecurity.reset();
        MainWindow = {};
        Startup = {};
        setStatusBarText(QString());
    }

    // The shared objects as the program's start makes them, before the main window loads:
    // preferences, server profiles, access security, a server object and the server operations.
    static void MakeStartupObjects() {
        ServerConnection::Current().setIdleText(QStringLiteral("Not Connected."));
        ServerConnection::Current().setState(ConnectionState::NotConnected);
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        modStartup::Profiles = std::make_shared<Phonebook>();
        modStartup::AccessSecurity = std::make_shared<Security>();
        ServerConnection::Current().ReplaceServer();
        ServerConnection::Current().setOperations(std::make_shared<CVCommands>());
    }

    // Closes a console the test has opened: every other form unloaded, the main window deleted
    // with all that waits to be deleted, then the server object's connection closed.
    static void CloseConsole(QWidget* mainWindow) {
        for (QWidget* form : platform::ui::forms())
            if (form != mainWindow) platform::ui::unload(form);
        delete mainWindow;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ServerConnection::Current().Server()) ServerConnection::Current().Server()->Disconnect();
    }

    // The program's disconnect (the main window's), on what these tests have of the console. It
    // runs once per end of a connection: asked while it runs, or again once it has run (not
    // connected, no socket open), it does nothing. It logs the server object out and replaces it
    // by a fresh one (the server operations stay), resets the access security, unloads every
    // window of the connection, the last opened first, and leaves the console not connected.
    static void Disconnect() {
        const bool socketOpen =
            ServerConnection::Current().Server() &&
            ServerConnection::Current().Server()->PortStatus() == cvcomm121::PortConnected;
        if (ServerConnection::Current().State() == ConnectionState::Disconnecting ||
            (ServerConnection::Current().State() == ConnectionState::NotConnected && !socketOpen))
            return;
        ServerConnection::Current().setState(ConnectionState::Disconnecting);
        ServerConnection::Current().ShowWork(QStringLiteral("Disconnecting..."));
        if (const auto server = ServerConnection::Current().Server()) {
            {
                const ServerWait wait(QStringLiteral("Disconnecting..."),
                                      [server] { server->CancelConnect(); });
                server->Disconnect();
            }
            server->ResetResponse();
            ServerConnection::Current().ReplaceServer();
        }
        if (modStartup::AccessSecurity) modStartup::AccessSecurity->Reset();
        const QList<QWidget*> loaded = platform::ui::forms();
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
            if (modGeneral::BelongsToConnection(*it, nullptr)) {
                (*it)->hide();
                platform::ui::unload(*it);
            }
        ServerConnection::Current().setIdleText(QStringLiteral("Not Connected."));
        ServerConnection::Current().setState(ConnectionState::NotConnected);
        ServerConnection::Current().ShowIdle();
    }

    // A long-task window among the loaded forms.
    void LoadLongTask() {
        longTask = new RecordingLongTask;
        platform::ui::registerForm(longTask);
    }

    uiseam::Script ui; // before watch_, so the watch sits in front of it
    QString statusText;
    QStringList statusLog;
    int disconnects = 0;
    int panelCalls = 0;
    int panelIcon = -2;
    QString panelText = QStringLiteral("untouched");
    QPointer<RecordingLongTask> longTask;
    QList<bool> busyAtBox;
    QStringList statusAtBox;
    // Runs at every box before it is answered, as timers and input would while it is open.
    std::function<void()> whileBoxOpen;

private:
    BoxWatch watch_{*this};
};
