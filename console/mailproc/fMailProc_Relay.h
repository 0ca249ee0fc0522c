#pragma once

#include "console/foundation/RelayServerDialog.h"

#include <QString>

// The relay server dialog "SMTP Relay Server": one SMTP server of a relay list. The newer
// edition (fMailProc_Relay124) edits host, port, TLS use and outbound address; the older
// (fMailProc_Relay) host and port, a port of 0 shown as "0". Both lower-case the server on OK
// under ForceLowerCase. Created for one EditRelay call and unloaded by the caller.
class fMailProc_Relay : public RelayServerDialog {
    Q_OBJECT
public:
    // The window names the form factory knows its editions by.
    static constexpr QLatin1String WindowName{"fMailProc_Relay"};
    static constexpr QLatin1String WindowName124{"fMailProc_Relay124"};

    enum class Edition { Older, Newer };
    explicit fMailProc_Relay(Edition edition, QWidget* parent = nullptr);

    Edition edition() const { return edition_; }

private:
    Edition edition_;
};
