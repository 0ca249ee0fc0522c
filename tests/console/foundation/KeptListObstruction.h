#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <utility>

namespace twtest {

// What keeps the file from taking a change: another console (of this process) holding its lock, a
// console on another machine holding it (its lock file names another host), a full disk (writing
// past a small size limit fails instead of ending the process), or a folder that cannot be written
// (a plain file stands in its place, which keeps even an administrator's account from writing).
enum class Obstacle { Locked, OtherMachine, Full, Unwritable };

// Keeps a file the console shares with its other consoles from taking a change while it lives
// (or until Lift); `file` is the file, whose lock file is beside it.
class Obstruction {
public:
    Obstruction(Obstacle obstacle, const QString& file) {
        if (obstacle == Obstacle::Locked) {
            lock_.emplace(file + QStringLiteral(".lock"));
            EXPECT_TRUE(lock_->tryLock(0));
            return;
        }
        if (obstacle == Obstacle::OtherMachine) {
            // As that console's lock file holds it: its process, program and host.
            otherLock_ = file + QStringLiteral(".lock");
            QFile lock(otherLock_);
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            lock.write("4242\ntarnwick\nworkstation-7.elsewhere.example\n");
            return;
        }
        if (obstacle == Obstacle::Unwritable) {
            folder_ = QFileInfo(file).absolutePath();
            EXPECT_TRUE(QDir().rename(folder_, folder_ + QStringLiteral(".away")));
            QFile blocker(folder_);
            EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
            return;
        }
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved_;
        small.rlim_cur = 8;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        full_ = true;
    }
    ~Obstruction() { Lift(); }
    void Lift() {
        lock_.reset();
        if (!otherLock_.isEmpty()) QFile::remove(std::exchange(otherLock_, QString()));
        if (!folder_.isEmpty()) {
            QFile::remove(folder_);
            QDir().rename(folder_ + QStringLiteral(".away"), folder_);
            folder_.clear();
        }
        if (!std::exchange(full_, false)) return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    std::optional<QLockFile> lock_;
    QString otherLock_; // the lock file another machine's console made
    QString folder_;    // the folder a plain file stands in for
    bool full_ = false;
    struct rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};

inline const char* Named(Obstacle obstacle) {
    switch (obstacle) {
    case Obstacle::Locked:
        return "locked by another console";
    case Obstacle::OtherMachine:
        return "locked by a console on another machine";
    case Obstacle::Full:
        return "disk full";
    case Obstacle::Unwritable:
        return "folder not writable";
    }
    return "";
}

} // namespace twtest
