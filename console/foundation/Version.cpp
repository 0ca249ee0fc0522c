#include "Version.h"

#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QStringList>

QString Version::GetVersion(const QString& sDirectory, const QString& sFilename) {
    return platform::shell::fileVersion(sDirectory + u'/' + sFilename);
}

QString Version::Program() {
    return platform::shell::fileVersion(QCoreApplication::applicationFilePath());
}

int Version::ProgramPart(int part) {
    const QStringList parts = Program().split(QLatin1Char('.'));
    return part >= 0 && part < parts.size() ? parts[part].toInt() : 0;
}

QString Version::ProgramText() {
    return QStringLiteral("%1.%2.%3")
        .arg(ProgramPart(Major))
        .arg(ProgramPart(Minor))
        .arg(ProgramPart(Revision));
}
