#include "MailboxActionKinds.h"

#include "console/domains/DomainActionKinds.h"

const CustomActionKinds& MailboxActionKinds() {
    static const CustomActionKinds kinds = DomainActionKindsWithout(QStringLiteral("smtp"));
    return kinds;
}
