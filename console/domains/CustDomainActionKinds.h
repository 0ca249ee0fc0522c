#pragma once

#include "CustomActionKind.h"

#include <QHash>

// The custom actions a custom domain may hold: no saving to a mailbox, which such a domain has
// none of.
const CustomActionKinds& CustDomainActionKinds();
// The key prefixes of the rows the wizard adds there, by keyword.
const QHash<QString, QString>& CustDomainNewRowPrefixes();
