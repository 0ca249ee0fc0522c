#pragma once

#include <QLockFile>

// Whose hold on the lock a caller waits out: only a console of this machine's, as a window that is
// up must (a console on another machine may hold the lock for long: its lock turns stale only after
// half a minute), or any console's, once the window has gone and a short wait holds nothing.
enum class LockWait { ThisMachine, AnyMachine };

// Takes the lock file of a file that every console of the user shares (the server profiles, the
// kept list): at once when it is free; while another console of this machine holds it, trying again
// every few milliseconds for up to `waitMs`, as that console's change of the file takes no longer
// than a moment; while a console on another machine holds it, not at all, so that the window is
// never held for it, unless `wait` is AnyMachine: then it is waited for in the same way. False when
// the lock could not be had; `lock.error()` then says why.
bool TakeSharedLock(QLockFile& lock, int waitMs, LockWait wait = LockWait::ThisMachine);
