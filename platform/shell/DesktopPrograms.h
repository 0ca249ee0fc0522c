#pragma once

#include <QString>
#include <QStringList>

// What the desktop knows of file types and the programs that open them, read the way its own
// "open" reads it: the MIME database, the programs' desktop entries and the lists of chosen
// programs (mimeapps.list) in the XDG folders.
namespace platform::shell {

// The folders the desktop reads, most important first.
struct DesktopFolders {
    QStringList config; // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    QStringList data;   // $XDG_DATA_HOME, then $XDG_DATA_DIRS
};

// The folders of this session, from the environment with the XDG defaults.
DesktopFolders desktopFolders();

// A file's type: its MIME name ("application/pdf") and the desktop's description of it ("PDF
// document"; the MIME name when the database gives none).
struct FileType {
    QString name;
    QString description;
};

// The type of a file, from its name and, where the name does not tell, its contents.
FileType fileTypeOf(const QString& path);

// Whether a program on the desktop opens files of the MIME type `type`: one that the lists of
// chosen programs name for it (as default or added), or one whose desktop entry declares it and
// that the lists do not remove for it. A program of a type it is a kind of counts too (plain
// text for a C source). Only programs whose entries are there and not hidden count.
bool hasProgramFor(const QString& type, const DesktopFolders& folders = desktopFolders());

// Whether a program on the desktop takes `target` the way the desktop's opener hands it on: a
// file path by the file's type, an address by its scheme ("x-scheme-handler/https"). An address
// is also taken when the session names its own browser (BROWSER), which the opener falls back to.
bool hasProgramForTarget(const QString& target, const DesktopFolders& folders = desktopFolders());

} // namespace platform::shell
