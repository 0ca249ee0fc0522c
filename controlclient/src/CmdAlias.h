#pragma once

#include "ServerItem.h"
#include "cvcomm121/ICmdAlias.h"

namespace cvcomm121 {

// One command alias of a domain: its file below the domain's command-alias folder, read with
// CFGFILEGET and written with CFGFILESET. The names are set by CmdAliases only.
class CmdAlias : public ServerItem<ICmdAlias> {
public:
    CmdAlias() : ServerItem("CmdAlias") {}

    QString Domain() const override { return domain_; }
    QString MailProc() const override { return mailProc_; }
    void MailProc(const QString& NewValue) override { mailProc_ = NewValue; }
    QString UserName() const override { return userName_; }
    void GetMailProc() override;
    void SaveMailProc() override;

    // Library-internal.
    void SetDomain(const QString& domain) { domain_ = domain; }
    void SetUserName(const QString& userName) { userName_ = userName; }

    // The command-alias folder of a domain held in key form: \cmdaliases\a.com. Empty when the
    // name cannot stand in a path.
    static QString FolderPath(const QString& domain);
    // The file of an alias: \cmdaliases\a.com\sales.tab. Empty when a name cannot stand in a
    // path, so no alias name can reach a file outside its domain's folder.
    static QString FilePath(const QString& domain, const QString& alias);

private:
    QString domain_;
    QString userName_;
    QString mailProc_;
};

} // namespace cvcomm121
