#pragma once

#include "OwnerLink.h"
#include "cvcomm121/IFileServices.h"

namespace cvcomm121 {

// Files under the server's root folder (FILELIST, CFGFILEGET, CFGFILESET). Not a collection:
// it keeps nothing between calls but Response.
class FileServices : public OwnerLink<IFileServices> {
public:
    FileServices() : OwnerLink("FileServices") {}

    QString Response() const override { return response_; }
    bool DirectoryExists(const QString& RelativePath) override;
    void FileDelete(const QString& FileName, const QString& RelativePath) override;
    bool FileExists(const QString& FileName, const QString& RelativePath) override;
    void FileList(const QString& FileFilter, const QString& RelativePath, QList<DirectoryList>& Results,
                  bool IgnoreNoDirectory = false) override;
    QString FileRead(const QString& FileName, const QString& RelativePath) override;
    double FileSize(const QString& FileName, const QString& RelativePath) override;
    void FileWrite(const QString& FileName, const QString& RelativePath, const QString& FileData) override;
    void ResetResponse() override { response_.clear(); }

    // The name CFGFILEGET reads: the path less one leading "\", a "\" unless it ends with one,
    // then the name ("server.tab" for the root folder).
    static QString ReadName(const QString& FileName, const QString& RelativePath);
    // The name CFGFILESET writes: the path less one leading and one trailing "\", then "\" and
    // the name ("\server.tab" for the root folder).
    static QString WriteName(const QString& FileName, const QString& RelativePath);

private:
    // The listing of FILELIST, or our own failure line when the folder or the filter would
    // leave the listed folder (nothing is sent then).
    QString List(const QString& RelativePath, const QString& FileFilter);
    // True when the names may go to the server; otherwise Response holds our failure line.
    bool Sendable(const QString& FileName, const QString& RelativePath);

    QString response_;
};

} // namespace cvcomm121
