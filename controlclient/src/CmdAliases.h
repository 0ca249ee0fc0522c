#pragma once

#include "CmdAlias.h"
#include "KeyedCollection.h"
#include "cvcomm121/ICmdAliases.h"

namespace cvcomm121 {

// The command aliases of one domain, kept by the server as files "<alias>.tab" in the domain's
// command-alias folder and worked on through the file commands (FILELIST, CFGFILESET), keyed by
// alias name in key form.
class CmdAliases : public KeyedCollection<ICmdAliases, CmdAlias> {
public:
    CmdAliases() : KeyedCollection("CmdAliases") {}

    QString Domain() const override { return domain(); }
    void RefreshList() override;
    std::shared_ptr<ICmdAlias> Add(const QString& sCommandAlias, const QString& sMProc) override;
    void Remove(QString& IndexKey) override;
    bool Exists(QString& sCommandAlias) const override { return ExistsKey(sCommandAlias); }

protected:
    QString KeyOf(const CmdAlias& item) const override { return item.UserName(); }

private:
    std::shared_ptr<CmdAlias> NewAlias(const QString& userName) const;
};

} // namespace cvcomm121
