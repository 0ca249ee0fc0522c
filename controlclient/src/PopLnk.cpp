/*
 * Turns a split list line into a POP3 link and sends its on/off state to the server under the four
 * names it holds. A new link has no Commands object: its maker must call SetCommands before
 * SaveEnabled, which otherwise raises ObjectNotSet.
 */
#include "PopLnk.h"

#include "ObjectModel.h"

namespace cvcomm121 {

std::shared_ptr<PopLnk> PopLnk::FromListFields(const objectmodel::FieldList& fields,
                                               QString (*nameField)(const objectmodel::FieldList&,
                                                                    qsizetype)) {
    // Must precede the indexing: fields[6] below needs seven entries.
    if (fields.size() < 7) return nullptr;
    auto link = std::make_shared<PopLnk>();
    // The names follow the line's order, domain before user; all are QString, so a swapped pair
    // would still compile.
    link->Assign(nameField(fields, 0), nameField(fields, 1), nameField(fields, 2), nameField(fields, 3),
                 objectmodel::Field(fields, 4), objectmodel::Field(fields, 5),
                 objectmodel::ListedText(fields[6]) != u"OFF");
    return link;
}

void PopLnk::Assign(const QString& domain, const QString& userName, const QString& externalDomain,
                    const QString& externalUserName, const QString& externalPassword, const QString& authType,
                    bool enabled) {
    domain_ = domain;
    userName_ = userName;
    externalDomain_ = externalDomain;
    externalUserName_ = externalUserName;
    externalPassword_ = externalPassword;
    authType_ = authType;
    enabled_ = enabled;
}

void PopLnk::SaveEnabled() {
    const qint16 enable = enabled_ ? 1 : 0;
    // Cleared before commands() can raise, so no older failure text remains.
    ResetResponse();
    const auto cmd = commands();
    const QString reply = cmd->PopLnkEnable(domain_, userName_, externalDomain_, externalUserName_, enable);
    // A refused switch leaves Enabled at the value sent; Response tells the server's answer.
    if (!objectmodel::WriteAccepted(reply)) response_ = reply;
}

} // namespace cvcomm121
