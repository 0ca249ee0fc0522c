#pragma once

#include "CustomActionKind.h"

#include <QHash>

class CustomActionList;
class QWidget;

// The custom actions a custom domain may hold: no saving to a mailbox, which such a domain has
// none of.
const CustomActionKinds& CustDomainActionKinds();
// The key prefixes of the rows the wizard adds there, by keyword.
const QHash<QString, QString>& CustDomainNewRowPrefixes();
// The action list of a name that owns no mailbox (a custom domain, a custom mailbox): these
// kinds, the older wizard and relay editor on every server, delivery going on by SMTP, and
// Remove asking for a selected row.
CustomActionList* NewCustomAliasActions(QWidget* parent);
