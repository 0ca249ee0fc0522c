#pragma once

#include <QLockFile>

// Takes the lock file of a file that every console of the user shares (the server profiles, the
// kept list): at once when it is free; while another console of this machine holds it, trying again
// every few milliseconds for up to `waitMs`, as that console's change of the file takes no longer
// than a moment; not at all while a console on another machine holds it, which may be for long (its
// lock turns stale only after half a minute), so that the window is never held for it. False when
// the lock could not be had; `lock.error()` then says why.
bool TakeSharedLock(QLockFile& lock, int waitMs);
