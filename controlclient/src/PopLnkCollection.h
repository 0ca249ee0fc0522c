#pragma once

#include "KeyedCollection.h"
#include "PopLnk.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// What the POP3 links of a mailbox (PopLnks) and the server's POP3 connectors (PopConnectors)
// share: both hold PopLnk items, which the server adds with POPLNKADD and removes with POPLNKDEL
// by their local and external names alike. Each keeps its own listing and keys.
template <class Iface> class PopLnkCollection : public KeyedCollection<Iface, PopLnk> {
public:
    // Removes the link held under IndexKey (written back in key form) from the server, and from
    // the collection once the server took it; a key not held raises error 5, the reply of a
    // refusal goes to Response.
    void Remove(QString& IndexKey) override {
        this->ResetResponse();
        this->ToKey(IndexKey);
        const QString key = IndexKey;
        const auto link = this->ItemOrRaise(key, "Remove");
        const auto cmd = this->commands();
        this->FinishRemove(cmd->PopLnkDel(link->Domain(), link->UserName(), link->ExternalDomain(),
                                          link->ExternalUserName()),
                           key);
    }

protected:
    explicit PopLnkCollection(const char* className) : KeyedCollection<Iface, PopLnk>(className) {}

    // Adds a link on the server and, once the server took it, as an enabled item under its key;
    // the Add of each collection after its own preparation of the names. Nothing on a refusal,
    // whose reply goes to Response. The names are copies: the call waits, and the caller's texts
    // may change meanwhile.
    std::shared_ptr<IPopLnk> AddLink(QString locDomain, QString locUser, QString extDomain, QString extUser,
                                     QString password, QString authType) {
        const auto cmd = this->commands();
        const QString reply = cmd->PopLnkAdd(locDomain, locUser, extDomain, extUser, password, authType);
        return this->FinishAdd(reply, [&] {
            auto link = std::make_shared<PopLnk>();
            link->SetCommands(this->GetCommands());
            link->Assign(locDomain, locUser, extDomain, extUser, password, authType, true);
            return link;
        });
    }
};

} // namespace cvcomm121
