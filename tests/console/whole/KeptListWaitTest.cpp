// A console on another machine holding the kept list's lock never holds this console's window, and
// what the list could not take meanwhile reaches it once the lock is free, while the console idles.
#include "KeptListFixture.h"

#include "console/foundation/ICommands.h"
#include "console/foundation/ServerCall.h"

#include <QElapsedTimer>

using namespace losttest;
using platform::ui::Answer;
using twtest::Obstacle;
using twtest::Obstruction;
using UnsentUploads::Upload;
using Kind = Upload::Kind;

namespace {

// Asks the main window to paint every few milliseconds, as a busy screen does, and notes the longest
// time it went without painting.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : window_(window) {
        window->installEventFilter(this);
        QObject::connect(&ask_, &QTimer::timeout, [this] {
            if (window_) window_->update();
        });
        ask_.start(10);
        clock_.start();
    }
    ~PaintWatch() override {
        if (window_) window_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            ++paints_;
        }
        return false;
    }
    qint64 LongestMs() const { return std::max(longest_, clock_.elapsed() - last_); }
    int Paints() const { return paints_; }

private:
    QPointer<QWidget> window_;
    QTimer ask_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
    int paints_ = 0;
};

const Upload kSettings{
    Kind::File, QStringLiteral("server.tab"), {}, QStringLiteral("\"RootDomain\"\t\"kept.example.com\"\r\n")};

// The login's offer (left up a moment, then Yes, which writes what was kept) and a save of the same
// file from a window, then the console idle for more than a connection check, all while a console
// on another machine holds the list's lock: the window keeps painting.
TEST_F(KeptListTest, TheWindowPaintsWhileAnotherMachineHoldsTheKeptListsLock) {
    AnotherConsole().Keep(Server(),
                          Over(kSettings, QString::fromLatin1(File(QStringLiteral("\\server.tab")))));
    AnotherConsole().Keep(Server(), {Kind::CustomDomain,
                                     QStringLiteral("lists.example.com"),
                                     {},
                                     QStringLiteral("\"redirect\"\t\"staff@example.com\"\r\n")});
    Obstruction locked(Obstacle::OtherMachine, UnsentUploads::FileName());
    int offers = 0;
    log.keep = [&](const QString& text) -> std::optional<BoxLog::Keep> {
        if (!IsOffer(text)) return std::nullopt;
        ++offers;
        return BoxLog::Keep{300, Answer::Yes};
    };
    PaintWatch watch(window);
    InTheEventLoop([&] {
        UnsentUploads::OfferAfterLogin();
        ServerCall().Run([](ICommands& c) {
            return c.FileWrite(QStringLiteral("server.tab"), {},
                               QStringLiteral("\"RootDomain\"\t\"saved.example.com\"\r\n"));
        });
    });
    RunTheCheck();
    QElapsedTimer idle;
    idle.start();
    twtest::PumpUntil([&] { return idle.elapsed() > 1200; });
    log.keep = nullptr;
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(File(QStringLiteral("\\server.tab")).contains("saved.example.com"));
    EXPECT_GT(watch.Paints(), 20);
    EXPECT_LT(watch.LongestMs(), 200) << "the window went that long without painting";
}

// A keep (an upload cut with the connection) and a drop (a save of a file kept before) that the list
// could not take while a console on another machine held its lock reach it once the lock is free,
// while the console sits idle, disconnected: nothing else uses the list meanwhile.
TEST_F(KeptListTest, WhatTheListCouldNotTakeReachesItWhileTheConsoleIdles) {
    AnotherConsole().Keep(Server(), kSettings);
    Obstruction locked(Obstacle::OtherMachine, UnsentUploads::FileName());
    const CallAnswer saved = ServerCall().Run([](ICommands& c) {
        return c.FileWrite(QStringLiteral("server.tab"), {},
                           QStringLiteral("\"RootDomain\"\t\"saved.example.com\"\r\n"));
    });
    ASSERT_TRUE(saved.Done());
    server.interruptAt("CUSTDOMSET", 1, FakeCorvane::Interruption::Cut);
    InTheEventLoop([] {
        ServerCall().Run([](ICommands& c) {
            return c.CustDomAdd(QStringLiteral("shop.example"),
                                QStringLiteral("\"redirect\"\t\"shop@example.com\"\r\n"));
        });
    });
    Settle();
    ASSERT_FALSE(window->Connected());
    const auto kept = [&] {
        QStringList shown;
        for (const Upload& u : AnotherConsole().Kept(Server()))
            shown << u.Shown();
        return shown;
    };
    ASSERT_EQ(kept(), QStringList{QStringLiteral("server.tab")}) << "the list took them while locked";

    locked.Lift();
    RunTheCheck();
    EXPECT_TRUE(twtest::PumpUntil(
        [&] { return kept() == QStringList{QStringLiteral("the custom domain shop.example")}; }, 5000))
        << kept().join(QStringLiteral(", ")).toStdString();
}

} // namespace
