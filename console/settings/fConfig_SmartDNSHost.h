#pragma once

#include "console/foundation/EntryDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A smart DNS host: the server that gets the recursive queries, and whether it is asked over
// TCP or UDP ("host:tcp", "host:udp").
class fConfig_SmartDNSHost : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_SmartDNSHost"};

    explicit fConfig_SmartDNSHost(QWidget* parent = nullptr);

    // An empty `sServer` adds; otherwise the locked box shows its host in lower case and TCP is
    // chosen when its protocol is "tcp". True when the user confirmed a valid host name;
    // `sServer` is then the host trimmed, ":" and "tcp" or "udp".
    bool DNSServerGet(QString& sServer);

    QLineEdit* txtDNSServer() const { return txtDNSServer_; }
    QRadioButton* optTCP() const { return optTCP_; }
    QRadioButton* optUDP() const { return optUDP_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    QLabel* lblDNSServer_;
    QLineEdit* txtDNSServer_;
    QLabel* lblProtocol_;
    QRadioButton* optTCP_;
    QRadioButton* optUDP_;
    QPushButton* cmdUpdate_;
};
