#pragma once

// Starting a built program of the product as a user starts it, from a folder of its own, with
// the offscreen display or with none at all.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace twtest {

struct ProgramRun {
    bool ended = false; // false: still running when the wait was over (it was then killed)
    int code = -1;      // the exit code; -1 for a program that did not end normally
    QString out;
    QString err;
};

// Runs `program` with `arguments` in `folder`, which is also its home and holds its
// configuration, data, cache and state folders, so nothing of the user's is read or written.
// Without `display` no display of any kind is named. A program that has not ended after
// `waitMs` is killed and reads as not ended.
inline ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder,
                             bool display, int waitMs = 20000) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME"})
        environment.remove(QString::fromLatin1(name));
    if (display) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), folder);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(name), folder + u'/' + QString::fromLatin1(name).toLower());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ended = true;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace twtest
