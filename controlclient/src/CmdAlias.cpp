#include "CmdAlias.h"

#include "ObjectModel.h"

namespace cvcomm121 {

using modCVComm::FromKeyForm;

QString CmdAlias::FolderPath(const QString& domain) {
    const QString name = FromKeyForm(domain);
    if (!objectmodel::IsSafePathPart(name)) return QString();
    return QStringLiteral("\\cmdaliases\\") + name;
}

QString CmdAlias::FilePath(const QString& domain, const QString& alias) {
    const QString folder = FolderPath(domain);
    const QString name = FromKeyForm(alias);
    if (folder.isEmpty() || !objectmodel::IsSafePathPart(name)) return QString();
    return folder + u'\\' + name + QStringLiteral(".tab");
}

void CmdAlias::GetMailProc() {
    ResetResponse();
    const QString path = FilePath(domain_, userName_);
    if (path.isEmpty()) {
        response_ = QLatin1String(objectmodel::ReplyInvalidPathName);
        mailProc_.clear();
        return;
    }
    const auto cmd = commands();
    QString reply = cmd->CfgFileGet(path);
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        mailProc_.clear();
        return;
    }
    modCVComm::StripListFrame(reply);
    mailProc_ = std::move(reply);
}

void CmdAlias::SaveMailProc() {
    ResetResponse();
    const QString path = FilePath(domain_, userName_);
    if (path.isEmpty()) {
        response_ = QLatin1String(objectmodel::ReplyInvalidPathName);
        return;
    }
    const auto cmd = commands();
    const QString reply = cmd->CfgFileSet(path, mailProc_);
    // The file upload counts as done unless the reply says otherwise.
    if (objectmodel::ReplyFailed(reply)) response_ = reply;
}

} // namespace cvcomm121
