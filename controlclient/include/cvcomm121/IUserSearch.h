#pragma once

#include "cvcomm121/SearchResult.h"
#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// Finds mailboxes and mailing lists across all domains by a mailbox and a domain pattern.
class TW_EXPORT IUserSearch : public virtual platform::com::Object {
public:
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call that talks to the server empties it first.
    virtual QString Response() const = 0;
    // Finds the accounts whose name matches sUserName and whose domain matches sDomain; an empty
    // pattern matches everything. Results becomes an array whose element 0 stays empty and whose
    // elements 1 to n hold the hits in the server's order. A failing reply goes to Response and
    // leaves element 0 alone; a reply line with fewer than four fields raises error 9, the hits
    // before it filled.
    virtual void Search(QString& sUserName, QString& sDomain, SearchResults& Results) = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
};

} // namespace cvcomm121
