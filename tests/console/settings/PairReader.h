#pragma once

#include "console/settings/ServerTable.h"

#include <QSet>
#include <functional>

// A stand-in reader of a list file: records of two fields make rows keyed by the first field in
// lower case, the first record of a key winning and later ones dropped. Records of another field
// count, and those `refused` turns down, are left in the file.
inline QList<ServerTable::Row>
TakePairs(ServerTable& table, const std::function<bool(const ServerTable::Record&)>& refused = {}) {
    QList<ServerTable::Row> rows;
    QSet<QString> seen;
    for (const ServerTable::Record& r : table.Records()) {
        if (r.fields.size() != 2 || (refused && refused(r))) continue;
        const QString key = r.fields.at(0).toLower();
        if (seen.contains(key)) {
            table.Drop(r);
            continue;
        }
        seen.insert(key);
        table.Take(r, key);
        rows << ServerTable::Row{key, r.fields};
    }
    return rows;
}
