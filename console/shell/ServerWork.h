#pragma once

#include <QString>

// The status text and the hourglass while a window's own server work runs: both show at once
// and go back to the idle text and the default pointer when the work ends, also by an early
// return. Pending window messages run after each change, so the user sees it.
class ServerWork {
public:
    explicit ServerWork(const QString& text);
    ~ServerWork();
    ServerWork(const ServerWork&) = delete;
    ServerWork& operator=(const ServerWork&) = delete;

    void show(const QString& text);
};
