#pragma once

#include "console/foundation/Configuration.h"
#include "console/foundation/ICommands.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/com/ComponentLoader.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Prompter.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QTemporaryDir>
#include <memory>

namespace twbench {

// The application state of a console connected to a fake server: private registry files, the
// benchmark's prompter, the server object, "Connected." as the idle status, default preferences
// and access security, and the given server operations. All of it is let go when it goes.
class BenchConsole {
public:
    // `server` is started and knows the control account `user` with `password`. Without a
    // prompter the current one stays.
    BenchConsole(const twtest::FakeCorvane& server, const QString& user, const QString& password,
                 std::shared_ptr<ICommands> commands, platform::ui::Prompter* prompter = nullptr) {
        using platform::registry::Root;
        platform::registry::setStoreFile(Root::CurrentUser, dir_.filePath(QStringLiteral("user.registry")));
        platform::registry::setStoreFile(Root::LocalMachine,
                                         dir_.filePath(QStringLiteral("machine.registry")));
        if (prompter) previous_ = platform::ui::setPrompter(prompter);
        auto root = platform::com::CreateObjectAs<cvcomm121::IZARivovi>(QStringLiteral("cvcomm121.ZARivovi"));
        root->Address(twtest::FakeCorvane::address());
        root->Port(server.port());
        root->UserName(user);
        root->Password(password);
        root->KeepAlive(false);
        root->Connect();
        ServerConnection::Current().setServer(root);
        ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
        ServerConnection::Current().ShowIdle();
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        modStartup::AccessSecurity = std::make_shared<Security>();
        ServerConnection::Current().setOperations(std::move(commands));
    }
    ~BenchConsole() {
        ServerConnection::Current().Server()->Disconnect();
        ServerConnection::Current().setServer(nullptr);
        ServerConnection::Current().setOperations(nullptr);
        modStartup::Preferences.reset();
        modStartup::AccessSecurity.reset();
        if (previous_) platform::ui::setPrompter(previous_);
    }
    BenchConsole(const BenchConsole&) = delete;
    BenchConsole& operator=(const BenchConsole&) = delete;

    // The control connection is open and logged in.
    bool connected() const { return ServerConnection::Current().Server()->PortStatus() == 7; }

private:
    QTemporaryDir dir_;
    platform::ui::Prompter* previous_ = nullptr;
};

} // namespace twbench
