#pragma once

#include <cstdio>
#include <ctime>

// The whole-program benchmark's marks: a program under measurement prints, on one line of its
// standard output, the monotonic clock (ns) as main began and as it was about to return, so the
// benchmark can tell the start before main and the end after it from the work in between.
namespace benchclock {

inline long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

class Marks {
public:
    // Prints both marks; the caller returns from main right after.
    int done(int status) const {
        std::printf("%lld %lld\n", start_, nowNs());
        std::fflush(stdout);
        return status;
    }

private:
    long long start_ = nowNs();
};

} // namespace benchclock
