#include "FileServices.h"

#include "ObjectModel.h"
#include "platform/numbers/LeadingNumber.h"

namespace cvcomm121 {

namespace {

// FILELIST's answer for a folder that does not exist: older servers send the first number,
// newer ones the second.
bool NoSuchFolder(const QString& reply) {
    return reply.startsWith(QLatin1String("-00226")) || reply.startsWith(QLatin1String("-00211"));
}

// A folder below the server root: its parts may be empty (a leading or trailing separator)
// but none may climb out of the root. Both separators count, as on the server.
bool IsSafeFolder(const QString& path) {
    for (const QStringView part : QStringView(path).split(u'\\')) {
        for (const QStringView piece : part.split(u'/')) {
            if (piece == u"." || piece == u".." || piece.contains(QChar(0))) return false;
        }
    }
    return true;
}

// A filter names files of the listed folder only; empty lists them all.
bool IsSafeFilter(const QString& filter) {
    return filter.isEmpty() || objectmodel::IsSafePathPart(filter);
}

// Sizes as the server writes them in a listing: blanks skipped, digits with an optional sign and
// decimal part, no exponent; 0 when the field does not begin with a number, and a size too large
// for a double reads as an infinity.
constexpr LeadingNumberRule kListedSize{.exponent = false,
                                        .outOfRange = LeadingNumberRule::OutOfRange::Clamped};

// The line after the status line of a listing; empty when there is none.
QStringView SecondLine(const QString& reply) {
    const qsizetype first = reply.indexOf(QLatin1String("\r\n"));
    if (first < 0) return {};
    const QStringView rest = QStringView(reply).sliced(first + 2);
    const qsizetype end = rest.indexOf(u"\r\n");
    return end < 0 ? rest : rest.first(end);
}

} // namespace

QString FileServices::ReadName(const QString& FileName, const QString& RelativePath) {
    QString path = RelativePath;
    if (path.startsWith(u'\\')) path.remove(0, 1);
    if (!path.isEmpty() && !path.endsWith(u'\\')) path += u'\\';
    return path + FileName;
}

QString FileServices::WriteName(const QString& FileName, const QString& RelativePath) {
    QString path = RelativePath;
    if (path.startsWith(u'\\')) path.remove(0, 1);
    if (!path.isEmpty() && path.endsWith(u'\\')) path.chop(1);
    return path + u'\\' + FileName;
}

bool FileServices::Sendable(const QString& FileName, const QString& RelativePath) {
    if (objectmodel::IsSafePathPart(FileName) && IsSafeFolder(RelativePath)) return true;
    response_ = QLatin1String(objectmodel::ReplyInvalidPathName);
    return false;
}

QString FileServices::List(const QString& RelativePath, const QString& FileFilter) {
    if (!IsSafeFolder(RelativePath) || !IsSafeFilter(FileFilter))
        return QLatin1String(objectmodel::ReplyInvalidPathName);
    const auto cmd = commands();
    return cmd->FileList(RelativePath, FileFilter);
}

bool FileServices::DirectoryExists(const QString& RelativePath) {
    response_.clear();
    const QString reply = List(RelativePath, QStringLiteral("*.xyz"));
    if (NoSuchFolder(reply)) return false;
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return false;
    }
    return true;
}

bool FileServices::FileExists(const QString& FileName, const QString& RelativePath) {
    // Response is not cleared: an earlier failure stays in place.
    const QString reply = List(RelativePath, FileName);
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return false;
    }
    const QStringView second = SecondLine(reply);
    return !second.isEmpty() && !second.startsWith(u'.');
}

void FileServices::FileList(const QString& FileFilter, const QString& RelativePath,
                            QList<DirectoryList>& Results, bool IgnoreNoDirectory) {
    Results = QList<DirectoryList>(1);
    response_.clear();
    const QString reply = List(RelativePath, FileFilter);
    if (IgnoreNoDirectory && NoSuchFolder(reply)) return;
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return;
    }
    // Element 0 stays empty; file i of the listing goes into element i.
    objectmodel::ForEachListLine(reply, [&](QStringView line) {
        const auto fields = objectmodel::Fields(line);
        DirectoryList entry;
        entry.FileName = objectmodel::Field(fields, 0);
        if (fields.size() > 1) entry.Size = LeadingValue(objectmodel::ListedText(fields[1]), kListedSize);
        Results.append(std::move(entry));
    });
}

QString FileServices::FileRead(const QString& FileName, const QString& RelativePath) {
    response_.clear();
    if (!Sendable(FileName, RelativePath)) return QString();
    const auto cmd = commands();
    QString reply = cmd->CfgFileGet(ReadName(FileName, RelativePath));
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return QString();
    }
    modCVComm::StripListFrame(reply);
    return reply;
}

double FileServices::FileSize(const QString& FileName, const QString& RelativePath) {
    response_.clear();
    const QString reply = List(RelativePath, FileName);
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return -2;
    }
    const QStringView second = SecondLine(reply);
    if (second.isEmpty() || second.startsWith(u'.')) return -1;
    const auto fields = objectmodel::Fields(second);
    return fields.size() > 1 ? LeadingValue(objectmodel::ListedText(fields[1]), kListedSize) : 0;
}

void FileServices::FileWrite(const QString& FileName, const QString& RelativePath, const QString& FileData) {
    response_.clear();
    if (!Sendable(FileName, RelativePath)) return;
    const auto cmd = commands();
    const QString reply = cmd->CfgFileSet(WriteName(FileName, RelativePath), FileData);
    if (objectmodel::ReplyFailed(reply)) response_ = reply;
}

void FileServices::FileDelete(const QString& FileName, const QString& RelativePath) {
    // The protocol has no delete command: the file is written empty.
    FileWrite(FileName, RelativePath, QString());
}

} // namespace cvcomm121
