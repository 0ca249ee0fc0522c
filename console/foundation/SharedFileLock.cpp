/*
 * Tries the lock without blocking, again and again, until it is taken, fails for another reason
 * than being held, or is not worth waiting for.
 */
#include "SharedFileLock.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>

bool TakeSharedLock(QLockFile& lock, int waitMs, LockWait wait) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (lock.tryLock(0)) return true;
        if (lock.error() != QLockFile::LockFailedError) return false;
        if (wait == LockWait::ThisMachine) {
            qint64 pid = 0;
            QString host, application;
            // A holder that cannot be read or names no host is waited for like a local one.
            if (lock.getLockInfo(&pid, &host, &application) && !host.isEmpty() &&
                host != QSysInfo::machineHostName())
                return false;
        }
        // Checked after the try, so a waitMs of 0 still makes one attempt.
        if (waited.elapsed() >= waitMs) return false;
        QThread::msleep(5);
    }
}
