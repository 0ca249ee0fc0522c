#pragma once

#include <QString>

// The domain chooser (fDomain_Chooser) as the main window asks it for a domain: created by
// window name through the form factory, so the main window need not link the domains' code.
class IDomainChooser {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fDomain_Chooser"};

    virtual ~IDomainChooser() = default;
    // Asks for a domain, preset with sDomain; true with the chosen domain (in list-key form)
    // handed back in sDomain, false when the user cancelled.
    virtual bool ChooseDomain(QString& sDomain) = 0;
};
