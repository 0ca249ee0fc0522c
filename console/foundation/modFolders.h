#pragma once

#include <QString>

// Local files and folders: existence tests and the special folders the console keeps its files in.
namespace modFolders {

// True when the path names an existing plain file: not a folder, not a hidden file. A name
// with the wildcards "*" and "?" asks whether any plain file in that folder matches it.
// Never fails; a bad path is simply false.
bool FileExists(const QString& path);

// True when the path names an existing folder that can be listed. Leaves the caller's path
// ending in the separator, which the callers build on.
bool FolderExists(QString& path);

// The folder's path (26 the user's application data, 35 the application data common to all
// users of the installation), or the empty text.
QString GetSpecialFolder(qint32 folderId);

} // namespace modFolders
