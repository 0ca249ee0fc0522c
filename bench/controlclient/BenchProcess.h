#pragma once

#include "ProgramClock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Other programs run by the benchmarks of this folder: the servers they talk to, and the
// whole programs they time. Started with posix_spawn from the benchmark's own folder; their
// standard output comes back through a pipe.
namespace benchprocess {

using benchclock::nowNs;

// A program beside the running one.
inline std::string besideMe(const std::string& name) {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self(path, n > 0 ? static_cast<size_t>(n) : 0);
    return self.substr(0, self.rfind('/') + 1) + name;
}

// Starts `program` with `arguments`, its standard output on a pipe; -1 on failure.
inline pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int* output) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        return -1;
    }
    *output = fds[0];
    return pid;
}

// A server program for the length of a benchmark: it prints "... :PORT" on its first line and
// serves until it is stopped here.
class ServerProcess {
public:
    ServerProcess(const std::string& name, const std::vector<std::string>& arguments) {
        pid_ = spawn(besideMe(name), arguments, &output_);
        if (pid_ < 0) return;
        std::string line;
        char c;
        while (::read(output_, &c, 1) == 1 && c != '\n')
            line += c;
        const size_t colon = line.rfind(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        ::close(output_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
};

// One run of a whole program that prints the marks of ProgramClock.h: the time from the spawn
// to main, main's own work, and from main's return to the process being gone, with the
// processor time the program took (user and system).
struct ProgramRun {
    bool ok = false;
    double wallMs = 0;
    double startMs = 0;
    double mainMs = 0;
    double endMs = 0;
    double cpuMs = 0;
};

inline ProgramRun runProgram(const std::string& name, const std::vector<std::string>& arguments) {
    ProgramRun run;
    const long long spawned = nowNs();
    int output = -1;
    const pid_t pid = spawn(besideMe(name), arguments, &output);
    if (pid < 0) return run;
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(output, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(output);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const long long gone = nowNs();
    long long began = 0, returned = 0;
    if (std::sscanf(text.c_str(), "%lld %lld", &began, &returned) != 2) return run;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.wallMs = static_cast<double>(gone - spawned) / 1e6;
    run.startMs = static_cast<double>(began - spawned) / 1e6;
    run.mainMs = static_cast<double>(returned - began) / 1e6;
    run.endMs = static_cast<double>(gone - returned) / 1e6;
    run.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return run;
}

} // namespace benchprocess
