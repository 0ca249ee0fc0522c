#pragma once

#include "cvcomm121/IPopLnk.h"

#include <QString>
#include <memory>

// The POP3 connectors the console holds, as the connector windows reach them by row key.
namespace HeldConnector {

// The connector held under a row key, or nothing: the collection raises for a key it does not
// hold, and a row can outlive the fetch that filled it.
std::shared_ptr<cvcomm121::IPopLnk> Find(const QString& key);

// True, after telling the user, when the connector held under `key` has no local user. The server
// drops the empty field from the switch and delete lines made for such a connector and refuses
// them, so nothing is sent for it.
bool RefusedWithoutLocalUser(const QString& key);

} // namespace HeldConnector
