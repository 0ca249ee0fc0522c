#pragma once

#include "cvcomm121/SearchResult.h"
#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// Finds mailboxes and mailing lists across all domains by a mailbox and a domain pattern.
class TW_EXPORT IUserSearch : public virtual platform::com::Object {
public:
    // Returns the server response to the last command executed on the server by the current object.
    virtual QString Response() const = 0;
    // Performs a user search. Results becomes an array whose element 0 stays empty and whose
    // elements 1 to n hold the hits in the server's order. An empty pattern matches everything.
    // A failing reply goes to Response and leaves element 0 alone; a reply line with fewer than
    // four fields raises error 9, the hits before it filled.
    virtual void Search(QString& sUserName, QString& sDomain, SearchResults& Results) = 0;
    // Clears the server response.
    virtual void ResetResponse() = 0;
};

} // namespace cvcomm121
