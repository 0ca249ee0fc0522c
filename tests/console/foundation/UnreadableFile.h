#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Files the console keeps that cannot be read, for the tests of what it does with them. We run
// as root, so taking the read permission away would not do.
namespace twtest {

// Makes `path` a plain file every read of which fails: a link to the process's own memory,
// whose first page is never mapped.
inline bool MakeUnreadable(const QString& path) {
    QFile::remove(path);
    return QFile::link(QStringLiteral("/proc/self/mem"), path);
}

// A folder under `base`, made, so deep that a file named `tail` in it still has a path the
// system takes while a name a few dozen characters longer (as a file set aside beside it gets)
// has not: no rename can take that name.
inline QString FolderNearThePathLimit(const QString& base, const QString& tail) {
    constexpr qsizetype kPathLimit = 4095; // the longest path a system call takes, without its end
    const qsizetype wanted = kPathLimit - 15 - tail.size();
    QString folder = base;
    while (wanted - folder.size() > 1)
        folder += QLatin1Char('/') + QString(qMin<qsizetype>(200, wanted - folder.size() - 1), u'd');
    return QDir().mkpath(folder) ? folder : QString();
}

} // namespace twtest
