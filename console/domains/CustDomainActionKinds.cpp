/*
 * Supplies two fixed tables for custom domains, each built on the first call and then handed out
 * by reference for the rest of the run.
 */
#include "CustDomainActionKinds.h"

#include "DomainActionKinds.h"

const CustomActionKinds& CustDomainActionKinds() {
    static const CustomActionKinds kinds = DomainActionKindsWithout(QStringLiteral("mailbox"));
    return kinds;
}

const QHash<QString, QString>& CustDomainNewRowPrefixes() {
    // "redirect" and "smtprelay" share "RE-", so a key's prefix alone does not tell which keyword
    // its row holds.
    static const QHash<QString, QString> prefixes{{QStringLiteral("redirect"), QStringLiteral("RE-")},
                                                  {QStringLiteral("lredirect"), QStringLiteral("FW-")},
                                                  {QStringLiteral("smtp"), QStringLiteral("SM-")},
                                                  {QStringLiteral("external"), QStringLiteral("EX-")},
                                                  {QStringLiteral("filter"), QStringLiteral("FL-")},
                                                  {QStringLiteral("smtprelay"), QStringLiteral("RE-")}};
    return prefixes;
}
