#include "MailboxActionKinds.h"

#include "console/foundation/DomainActionKinds.h"

const CustomActionKinds& MailboxActionKinds() {
    static const CustomActionKinds kinds = DomainActionKindsWithout(QStringLiteral("smtp"));
    return kinds;
}
