#pragma once

#include <QByteArray>
#include <QString>

// What the console asks of the desktop shell: where the special folders lie, where the
// installation keeps its machine-wide files, environment strings and stamped file versions.
namespace platform::shell {

// Special folders by the identifiers the console uses.
namespace folder {
inline constexpr int AppData = 26;       // the running user's application data
inline constexpr int CommonAppData = 35; // application data shared by every user of the installation
} // namespace folder

// The folder's path without a trailing separator; the empty text for an id that has none.
QString specialFolder(int id);

// Puts a special folder elsewhere (tests); an empty path goes back to the standard place.
void setSpecialFolder(int id, const QString& path);

// The folders an installation owns, worked out from the folder its programs run from:
// <prefix>/bin, or a folder of their own under <prefix>/lib (lib64, lib/<multiarch>). A system
// install (prefix /usr) keeps its machine-wide configuration in /etc and its shared
// data in /var/lib; any other prefix (/usr/local, /opt/..., a home folder, a build tree) keeps
// them inside itself, in <prefix>/etc and <prefix>/var/lib.
struct InstallationFolders {
    QString prefix;
    QString configFolder;
    QString stateFolder;
};
InstallationFolders installationFoldersOf(const QString& programFolder);

// The folder of the running program, and the installation it belongs to.
QString programFolder();
InstallationFolders installationFolders();

// %NAME% replaced by the environment variable NAME; a name that is not set stays as written.
QString expandEnvironmentStrings(const QString& text);

// The system's folder for temporary files, ending in the platform's separator ("/tmp/").
QString tempFolder();

// Creates a new, empty file with a unique name in tempFolder(), readable and writable by this
// user only, and returns its full path; the name begins with the first three characters of
// `prefix`. Empty when no file could be made. The caller owns the file and deletes it.
QString createTempFile(const QString& prefix);

// Creates a new, empty folder with a unique name in tempFolder(), which this user alone may enter,
// and returns its full path; the name begins with the first three characters of `prefix`. Empty
// when no folder could be made, with the system's reason in `error` when given. The caller owns
// the folder and removes it.
QString createTempFolder(const QString& prefix, QString* error = nullptr);

// Replaces the file at `path` with `bytes` in one rename, so that a reader sees the old file or
// the new one, never a part. Written unbuffered, so that a short write (a full disk, a size limit)
// fails here instead of a cut file taking the old one's place. With `ownerOnly` the new file is
// readable and writable by this user alone from the start. Returns false and leaves the old file
// untouched on any failure, with the reason in `error` when given.
bool replaceFile(const QString& path, const QByteArray& bytes, bool ownerOnly = false,
                 QString* error = nullptr);

// The four-part file version stamped into a program or library by the build
// (tw_stamp_version); "0.0.0.0" for a file that has none or cannot be read.
QString fileVersion(const QString& path);

} // namespace platform::shell
