#pragma once

#include "console/foundation/CVCommands.h"
#include "console/foundation/MissingEntry.h"

// Server operations whose last call found `missing` gone, as the facade reports it to the one
// call helper that reads it.
class GoneAnswering : public CVCommands {
public:
    MissingEntry LastMissing() const override { return missing; }
    MissingEntry missing;
};

// An entry of `kind` found gone, named as the warning names it, on the account joe of a.com.
inline MissingEntry MissingOf(MissingEntry::Kind kind, const char* named) {
    MissingEntry entry;
    entry.kind = kind;
    entry.named = QString::fromLatin1(named);
    entry.domain = QStringLiteral("a.com");
    entry.account = QStringLiteral("joe");
    return entry;
}
