#include "Version.h"

#include "platform/shell/Shell.h"

QString Version::GetVersion(const QString& sDirectory, const QString& sFilename) {
    return platform::shell::fileVersion(sDirectory + u'/' + sFilename);
}
