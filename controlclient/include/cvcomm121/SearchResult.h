#pragma once

#include <QList>
#include <QString>

namespace cvcomm121 {

// One hit of a user search. Results come as an array whose element 0 stays empty; the hits
// start at index 1, in the server's order.
struct SearchResult {
    QString Mailbox;  // the mailbox or list name, in key form
    QString Domain;   // the domain name, in key form
    QString Password; // the password as the server lists it
    QString Type;     // "U" a mailbox, "M" a mailing list

    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

using SearchResults = QList<SearchResult>;

} // namespace cvcomm121
