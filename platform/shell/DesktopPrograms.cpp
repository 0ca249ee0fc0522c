/*
 * Tells whether the desktop has a program for a type, file or address by reading desktop entries
 * and mimeapps.list files itself. hasProgramForTarget turns a target into a type name;
 * hasProgramFor widens that name by its aliases and ancestors, then looks for a chosen program
 * that is installed or an installed one declaring the type. The folder lists come from the caller
 * and must run from the user's to the system's, as desktopFolders builds them. No answer is kept,
 * so a newly installed program counts at the next call.
 */
#include "DesktopPrograms.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>

namespace platform::shell {
namespace {

using Section = QHash<QString, QString>;

// The sections of a desktop entry or a list of chosen programs: "[Name]" lines, then
// "key=value" lines; comments and anything else are passed over.
QHash<QString, Section> readSections(const QString& path) {
    QHash<QString, Section> sections;
    QFile file(path);
    // A missing file reads as one without sections; choiceLists names many files that need not
    // exist.
    if (!file.open(QIODevice::ReadOnly)) return sections;
    QString current;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines before the first section and lines with an empty key are dropped. A key repeated
        // in a section keeps its last value.
        if (eq > 0 && !current.isEmpty())
            sections[current][line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return sections;
}

QStringList listOf(const QString& value) {
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// An unset and an empty variable both give the fallback. Relative folders are dropped: "/a:b:/c"
// gives "/a" and "/c".
QStringList envFolders(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    QStringList out;
    for (const QString& dir :
         (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) out << dir;
    return out;
}

// The lists of chosen programs in the order the desktop reads them: per folder the lists of
// the current desktops first, the configuration folders before the applications folders.
QStringList choiceLists(const DesktopFolders& folders) {
    // The file names use small letters: "GNOME" leads to "gnome-mimeapps.list".
    QStringList desktops;
    for (const QString& d :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << d.toLower();
    QStringList dirs = folders.config;
    for (const QString& data : folders.data)
        dirs << data + QStringLiteral("/applications");
    QStringList out;
    for (const QString& dir : dirs) {
        for (const QString& desktop : desktops)
            out << dir + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        out << dir + QStringLiteral("/mimeapps.list");
    }
    return out;
}

// The declared types of every usable desktop entry by its id ("org.kde.kate.desktop"; an entry
// in a sub-folder "kde/kate.desktop" is "kde-kate.desktop"). The first folder holding an id
// decides it, so a user's hidden copy removes a system program.
QHash<QString, QStringList> programs(const DesktopFolders& folders) {
    QHash<QString, QStringList> found;
    // Holds the ids passed over as well, which `found` does not; without it a system copy would
    // bring back a program the user has hidden.
    QSet<QString> decided;
    for (const QString& data : folders.data) {
        const QDir root(data + QStringLiteral("/applications"));
        QDirIterator it(root.path(), {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = root.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (decided.contains(id)) continue;
            // Must come before the tests below, so that a hidden entry still decides its id.
            decided.insert(id);
            const Section entry = readSections(path).value(QStringLiteral("Desktop Entry"));
            if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true")) continue;
            if (entry.value(QStringLiteral("Type"), QStringLiteral("Application")) !=
                QLatin1String("Application"))
                continue;
            // A program without declared types is kept with an empty list, since a user's choice
            // may still name it.
            found.insert(id, listOf(entry.value(QStringLiteral("MimeType"))));
        }
    }
    return found;
}

} // namespace

DesktopFolders desktopFolders() {
    const QString home = QDir::homePath();
    DesktopFolders folders;
    folders.config = envFolders("XDG_CONFIG_HOME", home + QStringLiteral("/.config")) +
                     envFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders.data = envFolders("XDG_DATA_HOME", home + QStringLiteral("/.local/share")) +
                   envFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    return folders;
}

// A type without a description shows its name instead.
FileType fileTypeOf(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const QString description = type.comment();
    return {type.name(), description.isEmpty() ? type.name() : description};
}

bool hasProgramFor(const QString& type, const DesktopFolders& folders) {
    // The given name stays in the list, so a type the database does not know is still looked up.
    // The ancestors let an editor for text/plain count for text/x-csrc.
    QStringList types{type};
    const QMimeType known = QMimeDatabase().mimeTypeForName(type);
    if (known.isValid()) types << known.name() << known.aliases() << known.allAncestors();
    types.removeDuplicates();

    const QHash<QString, QStringList> installed = programs(folders);
    QHash<QString, QStringList> chosen;
    QHash<QString, QStringList> removed;
    // The entries of all lists are pooled by type, so their order makes no difference to the
    // answer.
    for (const QString& list : choiceLists(folders)) {
        const QHash<QString, Section> sections = readSections(list);
        for (const char* name : {"Default Applications", "Added Associations"}) {
            const Section section = sections.value(QLatin1String(name));
            for (auto it = section.cbegin(); it != section.cend(); ++it)
                chosen[it.key()] << listOf(it.value());
        }
        const Section section = sections.value(QStringLiteral("Removed Associations"));
        for (auto it = section.cbegin(); it != section.cend(); ++it)
            removed[it.key()] << listOf(it.value());
    }

    for (const QString& t : types) {
        // A choice counts only while its program is installed, and it is tested before the
        // removals, so a program both chosen and removed counts.
        for (const QString& id : chosen.value(t))
            if (installed.contains(id)) return true;
        // A removal holds for this one type: a program removed for text/x-csrc can still match
        // through text/plain.
        const QStringList gone = removed.value(t);
        for (auto it = installed.cbegin(); it != installed.cend(); ++it)
            if (it.value().contains(t) && !gone.contains(it.key())) return true;
    }
    return false;
}

bool hasProgramForTarget(const QString& target, const DesktopFolders& folders) {
    // Also takes what a user types: an absolute path becomes a file URL and a bare host name gets
    // a scheme.
    const QUrl url = QUrl::fromUserInput(target);
    if (url.isLocalFile()) return hasProgramFor(fileTypeOf(url.toLocalFile()).name, folders);
    // A browser named in the environment is taken to open any target that is not a local file,
    // whatever its scheme.
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    // Programs declare address schemes as types of this form, so an https address asks for
    // "x-scheme-handler/https".
    return hasProgramFor(QStringLiteral("x-scheme-handler/") + url.scheme().toLower(), folders);
}

} // namespace platform::shell
