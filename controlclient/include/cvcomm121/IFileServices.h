#pragma once

#include "cvcomm121/DirectoryList.h"
#include "platform/com/Object.h"

#include <QList>
#include <QString>

namespace cvcomm121 {

// Files under the server's root folder, read, written, listed and tested through the protocol's
// file commands. Paths are relative to the root, with backslashes between folder names.
//
// A reply counts as failed when it begins with "-"; it then goes to Response. A file name or a
// path that would leave its folder ("..", a "\" or "/" inside a name) is refused before
// anything is sent, with a failure line of the library's own in Response.
class TW_EXPORT IFileServices : public virtual platform::com::Object {
public:
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call but FileExists empties it first.
    virtual QString Response() const = 0;
    // True when the folder exists. A missing folder is no failure: Response stays empty.
    virtual bool DirectoryExists(const QString& RelativePath) = 0;
    // Deletes the file by writing it empty (the protocol has no delete command).
    virtual void FileDelete(const QString& FileName, const QString& RelativePath) = 0;
    // True when a file matches FileName (a name or a pattern) in the folder. Response is not
    // cleared first; a missing folder is a failure here.
    virtual bool FileExists(const QString& FileName, const QString& RelativePath) = 0;
    // Lists the files matching FileFilter (empty: all) in the folder. Results gets element 0
    // empty and the files as elements 1 to n, so its upper bound is the number of files. With
    // IgnoreNoDirectory a missing folder is an empty listing, not a failure.
    virtual void FileList(const QString& FileFilter, const QString& RelativePath,
                          QList<DirectoryList>& Results, bool IgnoreNoDirectory = false) = 0;
    // The file's lines, each ending with CR LF; empty on failure.
    virtual QString FileRead(const QString& FileName, const QString& RelativePath) = 0;
    // The size of the first file matching FileName; -1 when none does, -2 on failure.
    virtual double FileSize(const QString& FileName, const QString& RelativePath) = 0;
    // Writes the file; FileData's lines end with CR LF.
    virtual void FileWrite(const QString& FileName, const QString& RelativePath, const QString& FileData) = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
};

} // namespace cvcomm121
