#include "CmdAliases.h"

namespace cvcomm121 {

namespace {

// FILELIST's answer for a folder that does not exist: older servers send the first number,
// newer ones the second.
bool NoSuchFolder(const QString& reply) {
    return reply.startsWith(QLatin1String("-00226")) || reply.startsWith(QLatin1String("-00211"));
}

} // namespace

std::shared_ptr<CmdAlias> CmdAliases::NewAlias(const QString& userName) const {
    auto item = std::make_shared<CmdAlias>();
    item->SetCommands(GetCommands());
    item->SetDomain(domain());
    item->SetUserName(userName);
    return item;
}

void CmdAliases::RefreshList() {
    BeginRefresh();
    const QString folder = CmdAlias::FolderPath(domain());
    if (folder.isEmpty()) {
        SetResponse(QLatin1String(objectmodel::ReplyInvalidPathName));
        return;
    }
    const auto cmd = commands();
    const QString reply = cmd->FileList(folder, QStringLiteral("*.tab"));
    // A domain without the folder has no command aliases: an empty list, no failure.
    if (NoSuchFolder(reply)) return;
    // Field 0 is the file name; the alias is the name without ".tab". Any other name (the
    // filter keeps them out) is passed over.
    ReadList(reply, [this](QStringView line) -> std::shared_ptr<CmdAlias> {
        const auto fields = objectmodel::Fields(line);
        const QStringView file = objectmodel::ListedText(fields[0]);
        if (file.size() <= 4 || !file.endsWith(u".tab", Qt::CaseInsensitive)) return nullptr;
        return NewAlias(modCVComm::ToKeyForm(file.chopped(4).toString()));
    });
}

std::shared_ptr<ICmdAlias> CmdAliases::Add(const QString& sCommandAlias, const QString& sMProc) {
    ResetResponse();
    const QString key = objectmodel::CallerKeyForm(sCommandAlias);
    const QString path = CmdAlias::FilePath(domain(), key);
    if (path.isEmpty()) {
        SetResponse(QLatin1String(objectmodel::ReplyInvalidPathName));
        return nullptr;
    }
    const auto cmd = commands();
    const QString reply = cmd->CfgFileSet(path, sMProc);
    return FinishAdd(reply, [&] { return NewAlias(key); });
}

void CmdAliases::Remove(QString& IndexKey) {
    const QString key = IndexKey;
    const QString path = CmdAlias::FilePath(domain(), key);
    ResetResponse();
    if (path.isEmpty()) {
        SetResponse(QLatin1String(objectmodel::ReplyInvalidPathName));
        return;
    }
    // No delete command: the alias file is written empty.
    const auto cmd = commands();
    const QString reply = cmd->CfgFileSet(path, QString());
    FinishRemove(!objectmodel::ReplyFailed(reply), reply, key);
}

} // namespace cvcomm121
