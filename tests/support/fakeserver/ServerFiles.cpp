/*
 * Maps backslash-separated server paths onto a local folder tree and does the fake server's file,
 * folder and mail storage work there. The file and folder operations resolve their path through
 * localPath, where an empty result means the path was refused, so they check for it before
 * touching the disk. Mail delivery builds on the same operations, so it follows the same path
 * rules. The root folder is kept in ServerState and shared by these calls.
 */
#include "ServerFiles.h"

#include "ServerState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace twtest::serverfiles {

namespace {

// Without a configured root, the first call creates a temporary folder and stores its path for
// later calls. The state holds the QTemporaryDir because its destruction deletes the folder.
QString root(ServerState& state) {
    if (state.rootDir.isEmpty()) {
        if (!state.scratchRoot) state.scratchRoot = std::make_shared<QTemporaryDir>();
        state.rootDir = state.scratchRoot->path();
    }
    return state.rootDir;
}

} // namespace

QString localPath(ServerState& state, const QString& serverPath) {
    QString path = root(state);
    const QStringList parts = serverPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // The split is on backslashes only, so a forward slash could smuggle several steps, such
        // as "../..", into one part.
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char('/')) ||
            part.contains(QChar(0)))
            return {};
        // Take an existing entry of another letter case, as the server's own file system would.
        QString name = part;
        const QDir dir(path);
        // An exact match wins. With "domains" on disk, "\Domains\a" resolves to "domains/a" under
        // the root; a name with no match is kept as given, so callers can create it.
        if (!dir.exists(part)) {
            for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    break;
                }
        }
        path += QLatin1Char('/') + name;
    }
    return path;
}

std::optional<QByteArray> read(ServerState& state, const QString& serverPath) {
    const QString local = localPath(state, serverPath);
    if (local.isEmpty() || !QFileInfo(local).isFile()) return std::nullopt;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool write(ServerState& state, const QString& serverPath, const QByteArray& data) {
    const QString local = localPath(state, serverPath);
    if (local.isEmpty() || QFileInfo(local).isDir()) return false;
    if (!QDir().mkpath(QFileInfo(local).path())) return false;
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A failed write needs no check here, since commit then returns false and leaves the existing
    // file untouched.
    file.write(data);
    return file.commit();
}

bool remove(ServerState& state, const QString& serverPath) {
    const QString local = localPath(state, serverPath);
    return !local.isEmpty() && QFileInfo(local).isFile() && QFile::remove(local);
}

bool makeFolder(ServerState& state, const QString& serverPath) {
    const QString local = localPath(state, serverPath);
    return !local.isEmpty() && QDir().mkpath(local);
}

bool removeFolder(ServerState& state, const QString& serverPath) {
    const QString local = localPath(state, serverPath);
    // A path with no parts, such as "\", resolves to the root itself, which must not be deleted.
    if (local.isEmpty() || local == root(state)) return false;
    return QDir(local).removeRecursively();
}

namespace {

QString home(const QString& domain, const QString& mailbox) {
    return QStringLiteral("\\domains\\") + domain + QLatin1Char('\\') + mailbox;
}

} // namespace

bool makeMailStore(ServerState& state, const QString& domain, const QString& mailbox) {
    const QString folder = home(domain, mailbox);
    if (!state.maildir) return makeFolder(state, folder + QStringLiteral("\\mailbox"));
    for (const char* sub : {"new", "cur", "tmp"})
        if (!makeFolder(state, folder + QStringLiteral("\\Maildir\\") + QLatin1String(sub))) return false;
    return true;
}

// Doubles a dot that starts a line, so ".a\nb.c" becomes "..a\nb.c". The reserve is only an
// estimate; the array grows if more dots are added.
QByteArray asReceived(const QByteArray& message) {
    QByteArray stored;
    stored.reserve(message.size() + message.size() / 64 + 1);
    bool lineStart = true;
    for (const char c : message) {
        if (lineStart && c == '.') stored += '.';
        stored += c;
        lineStart = c == '\n';
    }
    return stored;
}

// The layout is chosen by whether a "mailbox" folder exists on disk, not by state.maildir. The
// read flag matters only for Maildir.
bool deliver(ServerState& state, const QString& domain, const QString& mailbox, const QString& file,
             const QByteArray& message, bool read) {
    const QString folder = home(domain, mailbox);
    const QString box = folder + QStringLiteral("\\mailbox");
    const QString target =
        QFileInfo(localPath(state, box)).isDir()
            ? box
            : folder + (read ? QStringLiteral("\\Maildir\\cur") : QStringLiteral("\\Maildir\\new"));
    return write(state, target + QLatin1Char('\\') + file, asReceived(message));
}

} // namespace twtest::serverfiles
