#include "modFolders.h"

#include "platform/shell/Shell.h"

#include <QDir>
#include <QFileInfo>

namespace modFolders {

namespace {

bool hasWildcards(QStringView text) {
    return text.contains(u'*') || text.contains(u'?');
}

// The name as a folder listing pattern in which only "*" and "?" are wildcards.
QString literalBrackets(const QString& name) {
    QString pattern;
    for (QChar c : name) {
        if (c == u'[')
            pattern += QStringLiteral("[[]");
        else if (c == u']')
            pattern += QStringLiteral("[]]");
        else
            pattern += c;
    }
    return pattern;
}

} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty() || path.endsWith(u'/')) return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!hasWildcards(name)) return info.isFile() && !info.isHidden();
    if (hasWildcards(info.path())) return false;
    // Plain files only: QDir::Files without QDir::Hidden leaves out hidden files and anything
    // that is not a file.
    const QDir folder(info.path());
    return !folder.entryList(QStringList{literalBrackets(name)}, QDir::Files | QDir::CaseSensitive).isEmpty();
}

bool FolderExists(QString& path) {
    if (!path.endsWith(u'/')) path += u'/';
    // A folder that can be listed always lists at least its own "." entry.
    return !QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
}

QString GetSpecialFolder(qint32 folderId) {
    return platform::shell::specialFolder(folderId);
}

} // namespace modFolders
