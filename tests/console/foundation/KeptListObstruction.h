#pragma once

#include <QLockFile>
#include <QString>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <utility>

namespace twtest {

// What keeps the file from taking a change: another console (on another machine, say) holding its
// lock, or a full disk (writing past a small size limit fails instead of ending the process).
enum class Obstacle { Locked, Full };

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
        if (!std::exchange(full_, false)) return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    std::optional<QLockFile> lock_;
    bool full_ = false;
    struct rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};

inline const char* Named(Obstacle obstacle) {
    return obstacle == Obstacle::Locked ? "locked by another console" : "disk full";
}

} // namespace twtest
