/*
 * Turns names and bytes taken from a message into files on disk. CleanFileName reduces a name to
 * one folder's file name, AskSavePath offers a name in the save dialog, and SaveBytes writes to a
 * path, clearing an old entry first and telling the user about a failure itself. WritePrivateFile
 * shows nothing and hands its reason back in error. Both writers open with NewOnly, so neither
 * writes into a file that already exists.
 */
#include "FrozenFiles.h"

#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace FrozenFiles {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

void warn(const QString& text) {
    platform::ui::msgBox(text, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

} // namespace

QString CleanFileName(const QString& name) {
    // lastIndexOf gives -1 when a separator is absent, so a plain name is kept whole from position
    // 0. With both kinds the later one counts: "a\b/c.txt" gives "c.txt", while "a/" leaves
    // nothing and ends as "attachment".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString clean;
    for (const QChar c : name.mid(cut + 1))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && c.category() != QChar::Other_Control) clean += c;
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QStringLiteral("attachment");
    return clean;
}

QString ExtensionKey(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.mid(dot)).toLower();
}

QString AskSavePath(const QString& fileName) {
    return platform::ui::saveFileDialog(QString(), QString(), fileName, true).value_or(QString());
}

bool SaveBytes(const QString& path, const QByteArray& bytes) {
    const QFileInfo old(path);
    // exists() follows a link and is false for one whose target is missing, hence the second test.
    // remove() then takes away the link itself, not what it points to.
    if (old.exists() || old.isSymLink()) {
        QFile file(path);
        // A file marked read-only is not replaced, as the desktop's file dialogs promise.
        const bool readOnly = old.exists() && !(old.permissions() & QFileDevice::WriteOwner);
        if (readOnly || !file.remove()) {
            warn((readOnly ? QStringLiteral("Permission denied") : file.errorString()) + kCrLf +
                 QStringLiteral("Could not replace file."));
            return false;
        }
    }
    QFile file(path);
    // A new file only: whatever took the name meanwhile is not written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        warn(file.errorString() + kCrLf + QStringLiteral("Could not save file."));
        file.close();
        return false;
    }
    file.close();
    return true;
}

bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString& error) {
    QFile file(path);
    // The order matters: permissions are narrowed while the file is still empty, so the bytes are
    // never stored under the default ones. flush() brings out write errors that buffering would
    // hide until the close.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        // Read before close(), which resets the error string.
        error = file.errorString();
        file.close();
        QFile::remove(path);
        return false;
    }
    file.close();
    return true;
}

} // namespace FrozenFiles
