#pragma once

// The domain windows, made known to the form factory under their names, so the main window and
// the other subsystems can open them without linking against them: "fDomain_List",
// "fDomain_Add", "fDomain_Delete", "fDomain_Chooser", "fDomain_Properties", "fCustDomain_List"
// and "fCustDomain_Info".
namespace DomainForms {

void Register();

} // namespace DomainForms
