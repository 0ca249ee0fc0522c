#include "PopConnectors.h"

namespace cvcomm121 {

namespace {

// A link is a connector when its local domain carries one of the connector marks.
bool IsConnectorDomain(QStringView localDomain) {
    return !localDomain.isEmpty() &&
           (localDomain.front() == u'@' || localDomain.front() == u'&' || localDomain.front() == u'?');
}

} // namespace

QString PopConnectors::ConnectorKey(const QString& locUser, const QString& locDomain,
                                    const QString& extDomain, const QString& extUser) {
    return modCVComm::ToKeyForm(locUser + u':' + locDomain + u':' + extDomain + u':' + extUser);
}

void PopConnectors::RefreshList() {
    // An earlier failure stays in Response.
    BeginRefresh(false);
    const auto cmd = commands();
    const QString reply = cmd->PopLnkList(QString(), QString());
    // Fields: local domain, local user, external domain, external user, external password,
    // authentication, state. The mailboxes' own links are passed over, as is a connector line
    // without all seven fields.
    ReadList(reply, [this](QStringView line) -> std::shared_ptr<PopLnk> {
        const auto fields = objectmodel::Fields(line);
        if (!IsConnectorDomain(objectmodel::ListedText(fields[0]))) return nullptr;
        auto link = PopLnk::FromListFields(fields, objectmodel::Field);
        if (link) link->SetCommands(GetCommands());
        return link;
    });
}

std::shared_ptr<IPopLnk> PopConnectors::Add(const QString& sLocDomain, const QString& sLocUser,
                                            const QString& sExtServer, const QString& sExtUser,
                                            const QString& sExtPassword, const QString& sAuthType) {
    ResetResponse();
    return AddLink(sLocDomain, sLocUser, sExtServer, sExtUser, sExtPassword, sAuthType);
}

} // namespace cvcomm121
