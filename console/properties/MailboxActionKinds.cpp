#include "MailboxActionKinds.h"

#include "console/domains/DomainActionKinds.h"

const CustomActionKinds& MailboxActionKinds() {
    static const CustomActionKinds kinds = [] {
        CustomActionKinds out;
        for (const CustomActionKind& kind : DomainActionKinds())
            if (kind.keyword != QLatin1String("smtp")) out << kind;
        return out;
    }();
    return kinds;
}
