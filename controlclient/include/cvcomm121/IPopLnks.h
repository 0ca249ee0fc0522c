#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/IPopLnk.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The POP3 links of one mailbox, keyed by external user "@" external domain, the whole in key
// form ("bob@pop.b.org", "{bob@10.0.0.1}").
//
// Unlike most collections, RefreshList leaves an earlier failure in Response: callers clear it
// with ResetResponse first.
class TW_EXPORT IPopLnks : public ICollection<IPopLnk> {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // The owning mailbox's name, in key form.
    virtual QString UserName() const = 0;
    // Adds a link to the remote account sUserName on the POP3 server sDomain. Both names are put
    // in key form (written back); returns the new link, enabled, or nothing when the server
    // refuses (its reply is in Response).
    virtual std::shared_ptr<IPopLnk> Add(QString& sUserName, QString& sDomain, const QString& sPassword,
                                         const QString& sAuthType) = 0;
    // True when a link is held under sPopLnk in key form (written back). Sends nothing.
    virtual bool Exists(QString& sPopLnk) const = 0;
};

} // namespace cvcomm121
