#pragma once

#include <QString>

// The dialog "Explicit Domain Routing" of the SMTP gateway list (window name "fConfig_DomainGW",
// one edition for every settings editor). An empty Domain opens it to add an entry; otherwise it
// edits that domain's gateways, given and handed back as "@gw1,@gw2" in the order of passage.
// True only when the user confirmed; then Domain is the domain the check accepted (trimmed) and
// Gateways the list as shown. On false both are left as they were.
class IDomainRouting {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_DomainGW"};

    virtual ~IDomainRouting() = default;
    virtual bool GetRouting(QString& Domain, QString& Gateways) = 0;
};
