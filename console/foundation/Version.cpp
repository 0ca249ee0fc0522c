/*
 * Reads file versions through the platform shell and cuts the running program's stamp into the
 * shorter forms the product shows. ProgramText builds on ProgramName, and both take their numbers
 * from ProgramPart, which asks for the stamp again on each call.
 */
#include "Version.h"

#include "platform/numbers/DottedNumbers.h"
#include "platform/shell/Shell.h"

#include <QCoreApplication>

QString Version::GetVersion(const QString& sDirectory, const QString& sFilename) {
    return platform::shell::fileVersion(sDirectory + u'/' + sFilename);
}

QString Version::Program() {
    return platform::shell::fileVersion(QCoreApplication::applicationFilePath());
}

int Version::ProgramPart(int part) {
    // The stamp's four parts as the file's version reader writes them; any other text reads 0.
    const std::optional<DottedNumbers> parts = LeadingDotted(Program(), VersionStamp);
    // The range test comes before the cast to size_t, so a negative part gives 0 instead of a huge
    // index.
    return parts && part >= 0 && part < int(parts->parts.size()) ? int(parts->parts[size_t(part)]) : 0;
}

QString Version::ProgramName() {
    return QStringLiteral("%1.%2").arg(ProgramPart(Major)).arg(ProgramPart(Minor));
}

QString Version::ProgramText() {
    return ProgramName() + u'.' + QString::number(ProgramPart(Revision));
}
