#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/IPopLnk.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The server's POP3 connectors: the POP3 links whose local domain begins with "@", "&" or "?"
// (the mark tells the kind). The server lists them among the mailboxes' links; this collection
// keeps only them. An item's fields are held as listed, not in key form; its key is local user
// ":" local domain ":" external domain ":" external user, the whole in key form.
//
// Unlike most collections, RefreshList leaves an earlier failure in Response: callers clear it
// with ResetResponse first.
class TW_EXPORT IPopConnectors : public ICollection<IPopLnk> {
public:
    // Adds a connector on the server, the local domain with its mark as given; returns the new
    // connector, enabled, or nothing when the server refuses (its reply is in Response). The
    // arguments are not changed.
    virtual std::shared_ptr<IPopLnk> Add(const QString& sLocDomain, const QString& sLocUser,
                                         const QString& sExtServer, const QString& sExtUser,
                                         const QString& sExtPassword,
                                         const QString& sAuthType = QStringLiteral("CLR")) = 0;
    // True when a connector is held under sPopLnk in key form (written back). Sends nothing.
    virtual bool Exists(QString& sPopLnk) const = 0;
};

} // namespace cvcomm121
