#pragma once

#include "cvcomm121/ICommands.h"
#include "platform/com/ComError.h"

#include <QString>
#include <memory>
#include <utility>

namespace cvcomm121 {

// What an object of the model receives from its owner: the shared Commands object and, below a
// domain or a mailbox, the owner's names in key form, exactly as the owner holds its own. The
// owner hands them down through these library-internal setters whenever its own change.
//
// Iface is the object's published interface; the object publishes Domain and UserName itself
// where its interface has them.
template <class Iface> class OwnerLink : public Iface {
public:
    void SetCommands(std::shared_ptr<ICommands> commands) { commands_ = std::move(commands); }
    const std::shared_ptr<ICommands>& GetCommands() const { return commands_; }
    void SetDomain(const QString& domain) { domain_ = domain; }
    void SetUserName(const QString& userName) { userName_ = userName; }

protected:
    // className names the object in raised errors ("Domains.Item").
    explicit OwnerLink(const char* className) : className_(className) {}

    // The Commands object to send with. The caller keeps the returned copy for the length of
    // the call, so the exchange stays alive through its wait even if the owner lets go of it.
    std::shared_ptr<ICommands> commands() const {
        if (!commands_)
            platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet, source("Commands"));
        return commands_;
    }

    const QString& domain() const { return domain_; }
    const QString& userName() const { return userName_; }

    QString source(const char* member) const {
        return QStringLiteral("%1.%2").arg(QLatin1String(className_), QLatin1String(member));
    }

private:
    const char* className_;
    std::shared_ptr<ICommands> commands_;
    QString domain_;
    QString userName_;
};

} // namespace cvcomm121
