#include "Shell.h"

#include "platform/numbers/DottedNumbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shell {

namespace {

QHash<int, QString>& folderOverrides() {
    static QHash<int, QString> overrides;
    return overrides;
}

// The stamp tw_stamp_version puts into a file: the marker, four numbers joined by dots, a zero
// byte. The marker is put together at run time so that this reader never carries it whole and
// cannot mistake itself for a stamp.
QByteArray stampMarker() {
    return QByteArray("TARNWICK_FILE_") + QByteArray("VERSION=");
}

// The four numbers of a stamp starting at `text` (one to six digits each, up to 65535), or an
// empty text when it is not one.
QString parseStamp(QByteArrayView text) {
    const std::optional<DottedNumbers> stamp = LeadingDotted(text, VersionStamp);
    if (!stamp || stamp->length >= text.size() || text[stamp->length] != '\0') return {};
    const auto& parts = stamp->parts;
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

} // namespace

QString specialFolder(int id) {
    const auto overridden = folderOverrides().constFind(id);
    if (overridden != folderOverrides().constEnd()) return *overridden;
    switch (id) {
    case folder::AppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case folder::CommonAppData:
        return installationFolders().stateFolder;
    default:
        return {};
    }
}

void setSpecialFolder(int id, const QString& path) {
    if (path.isEmpty())
        folderOverrides().remove(id);
    else
        folderOverrides().insert(id, QDir::cleanPath(path));
}

InstallationFolders installationFoldersOf(const QString& programFolder) {
    QString prefix = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    // An install keeps its programs in <prefix>/bin or in a folder of their own under the
    // library folder (<prefix>/lib/<name>, lib64, or Debian's lib/<multiarch triple>).
    static const QRegularExpression underLib(
        QStringLiteral("^(.*)/lib(?:32|64|x32)?(?:/[^/]+-linux-[^/]+)?/[^/]+$"));
    if (QFileInfo(prefix).fileName() == QLatin1String("bin")) {
        prefix = QFileInfo(prefix).path();
    } else if (const QRegularExpressionMatch m = underLib.match(prefix); m.hasMatch()) {
        prefix = m.captured(1).isEmpty() ? QStringLiteral("/") : m.captured(1);
    }
    if (prefix == QLatin1String("/usr") || prefix == QLatin1String("/"))
        return {prefix, QStringLiteral("/etc"), QStringLiteral("/var/lib")};
    return {prefix, prefix + QStringLiteral("/etc"), prefix + QStringLiteral("/var/lib")};
}

QString programFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
}

InstallationFolders installationFolders() {
    return installationFoldersOf(programFolder());
}

QString expandEnvironmentStrings(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'%', i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const qsizetype close = text.indexOf(u'%', open + 1);
        if (close < 0) {
            out += QStringView(text).mid(open);
            break;
        }
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            i = close + 1;
        } else {
            // Not a variable: keep the "%" and let the closing one start the next name.
            out += u'%';
            i = open + 1;
        }
    }
    return out;
}

QString tempFolder() {
    QString folder = QDir::tempPath();
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString createTempFile(const QString& prefix) {
    QByteArray pattern = QFile::encodeName(tempFolder() + prefix.left(3) + QStringLiteral("XXXXXX"));
    // mkstemp makes the file with mode 0600 and never reuses a name that exists.
    int fd = -1;
    do {
        fd = ::mkstemp(pattern.data());
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {};
    ::close(fd);
    return QFile::decodeName(pattern);
}

QString createTempFolder(const QString& prefix, QString* error) {
    QByteArray pattern = QFile::encodeName(tempFolder() + prefix.left(3) + QStringLiteral("XXXXXX"));
    // mkdtemp makes the folder with mode 0700 and never takes a name that exists.
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    return QFile::decodeName(pattern);
}

bool replaceFile(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error) {
    QSaveFile file(path);
    // The buffered flush at commit lets a short write pass and commits the cut file.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (written && ownerOnly) written = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (written) written = file.write(bytes) == bytes.size();
    if (!written) {
        if (error) *error = file.errorString();
        file.cancelWriting(); // the temporary file goes with `file`
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString fileVersion(const QString& path) {
    const QString none = QStringLiteral("0.0.0.0");
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() == 0) return none;
    const uchar* data = file.map(0, file.size());
    if (!data) return none;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), file.size());
    const QByteArray marker = stampMarker();
    for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        const QString version = parseStamp(bytes.sliced(at + marker.size()));
        if (!version.isEmpty()) return version;
    }
    return none;
}

} // namespace platform::shell
