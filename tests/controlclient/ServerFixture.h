#pragma once

#include "ZARivovi.h"
#include "platform/com/ComError.h"
#include "platform/msgloop/MessageLoop.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A fake server that keeps domains, mailboxes and files, with the control account admin,
// and a root object pointed at it.
class ServerFixture : public ::testing::Test {
protected:
    static constexpr const char* Account = "admin";
    static constexpr const char* Secret = "s3cret";

    void SetUp() override {
        twtest::installAccountHandlers(server);
        server.withState([](twtest::ServerState& s) { s.controlAccounts.insert(Account, Secret); });
        ASSERT_TRUE(server.start());
        root = std::make_shared<cvcomm121::ZARivovi>();
        // A wait that never ends (a broken completion test, a lost reply) fails instead of
        // hanging: the watchdog cancels whatever waits.
        watchdog.setSingleShot(true);
        watchdog.setInterval(15000);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            timedOut = true;
            root->CancelConnect();
        });
        watchdog.start();
    }
    void TearDown() override { EXPECT_FALSE(timedOut) << "a wait had to be cancelled"; }

    void Settings(cvcomm121::IZARivovi& r, bool md5 = true) {
        r.Address(twtest::FakeCorvane::address());
        r.Port(server.port());
        r.UserName(Account);
        r.Password(Secret);
        r.UseMD5(md5);
        r.KeepAlive(false);
    }
    // Connects the root object and expects success.
    void Connect(bool md5 = true) {
        Settings(*root, md5);
        root->Connect();
        ASSERT_EQ(root->Response(), "");
        ASSERT_EQ(root->PortStatus(), 7);
        server.clearJournal();
    }
    // Runs the event loop until the condition holds (or a few seconds pass).
    static bool WaitFor(const std::function<bool()>& condition) {
        QDeadlineTimer deadline(5000);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            platform::msgloop::WaitForEvents(5);
        }
        return true;
    }
    QList<QByteArray> Journal() { return server.journal(); }
    template <class F> auto State(F read) {
        decltype(read(std::declval<twtest::ServerState&>())) out{};
        server.withState([&](twtest::ServerState& s) { out = read(s); });
        return out;
    }

    twtest::FakeCorvane server;
    std::shared_ptr<cvcomm121::ZARivovi> root;
    QTimer watchdog;
    bool timedOut = false;
};
