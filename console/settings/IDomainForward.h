#pragma once

#include <QString>

// The dialog "Domain Forwarding" of the SMTP forwarding list: window name
// "fConfig_DomainFwd124" (servers 1.24 and later; relay list in the newer form, ";" between
// entries with NeedTLS= and OutBind=) or "fConfig_DomainFwd" (older servers; "," between
// entries, host and port only). An empty Domain opens it to add an entry; otherwise it edits
// that domain's relay list Relays ("#" in front when the order is random). True only when the
// user confirmed; then Domain is the domain the check accepted (trimmed) and Relays the list as
// shown, every port written. On false both are left as they were.
class IDomainForward {
public:
    // The window names the form factory knows its editions by.
    static constexpr QLatin1String WindowName{"fConfig_DomainFwd"};
    static constexpr QLatin1String WindowName124{"fConfig_DomainFwd124"};

    virtual ~IDomainForward() = default;
    virtual bool GetDomainForward(QString& Domain, QString& Relays) = 0;
};
