#include "UserSearch.h"

#include "ObjectModel.h"
#include "platform/com/ComError.h"

namespace cvcomm121 {

void UserSearch::Search(QString& sUserName, QString& sDomain, SearchResults& Results) {
    Results = SearchResults(1);
    response_.clear();
    const auto cmd = commands();
    const QString reply = cmd->UserList(sDomain, sUserName);
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return;
    }

    // Element 0 holds no hit; the hits take the elements 1 to n in the server's order.
    QStringList lines;
    objectmodel::ForEachListLine(reply, [&](QStringView line) { lines.append(line.toString()); });
    Results.resize(lines.size() + 1);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto fields = objectmodel::Fields(lines[k]);
        // A line without its four fields cannot be read; the hits before it stay filled.
        if (fields.size() < 4)
            platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange, source("Search"));
        SearchResult& hit = Results[k + 1];
        hit.Domain = objectmodel::NameField(fields, 0);
        hit.Mailbox = objectmodel::NameField(fields, 1);
        hit.Password = objectmodel::Field(fields, 2);
        hit.Type = objectmodel::Field(fields, 3);
    }
}

} // namespace cvcomm121
