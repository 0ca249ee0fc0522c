/*
 * Ties each domain window's name to a function that builds it. Registering creates no window; one
 * comes into being when a creator runs, and every run makes a new object. The creators capture
 * nothing, so they hold no state between calls.
 */
#include "DomainForms.h"

#include "console/foundation/IDomainChooser.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IViewWindow.h"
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
    // Each name comes from a shared constant rather than a literal here, so it has one definition
    // to change.
    registerFormCreator(ViewWindow::Domains, [] { return new fDomain_List; });
    registerFormCreator(IDomainAdd::WindowName, [] { return new fDomain_Add; });
    registerFormCreator(fDomain_Delete::WindowName, [] { return new fDomain_Delete; });
    registerFormCreator(IDomainChooser::WindowName, [] { return new fDomain_Chooser; });
    registerFormCreator(fDomain_Properties::WindowName, [] { return new fDomain_Properties; });
    registerFormCreator(ViewWindow::CustomDomains, [] { return new fCustDomain_List; });
    registerFormCreator(ICustomDomainEditor::WindowName, [] { return new fCustDomain_Info; });
}

} // namespace DomainForms
