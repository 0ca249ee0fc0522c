#include "DomainForms.h"

#include "fCustDomain_Info.h"
#include "fCustDomain_List.h"
#include "fDomain_Add.h"
#include "fDomain_Chooser.h"
#include "fDomain_Delete.h"
#include "fDomain_List.h"
#include "fDomain_Properties.h"

#include "platform/ui/FormFactory.h"

namespace DomainForms {

void Register() {
    using platform::ui::registerFormCreator;
    registerFormCreator(QStringLiteral("fDomain_List"), [] { return new fDomain_List; });
    registerFormCreator(QStringLiteral("fDomain_Add"), [] { return new fDomain_Add; });
    registerFormCreator(QStringLiteral("fDomain_Delete"), [] { return new fDomain_Delete; });
    registerFormCreator(QStringLiteral("fDomain_Chooser"), [] { return new fDomain_Chooser; });
    registerFormCreator(QStringLiteral("fDomain_Properties"), [] { return new fDomain_Properties; });
    registerFormCreator(QStringLiteral("fCustDomain_List"), [] { return new fCustDomain_List; });
    registerFormCreator(QStringLiteral("fCustDomain_Info"), [] { return new fCustDomain_Info; });
}

} // namespace DomainForms
