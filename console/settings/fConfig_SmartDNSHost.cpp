/*
 * Edits one DNS host and its protocol, kept together in a single string such as ns1:tcp.
 * DNSServerGet splits that string into the text box and the two radio buttons, runs the dialog,
 * and joins the parts again on confirmation. Accept lets the name through only when it is not
 * empty and passes the host name check.
 */
#include "fConfig_SmartDNSHost.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/LongWords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

fConfig_SmartDNSHost::fConfig_SmartDNSHost(QWidget* parent)
    : EntryDialog(
          fConfig_SmartDNSHost::WindowName, QStringLiteral("Smart DNS Host"),
          QStringLiteral("Set the DNS host to be sent queries for all lookups with the recursion bit set to "
                         "true.  The host must support DNS recursion."),
          parent) {
    txtDNSServer_ = DialogKit::LineEdit(this, "txtDNSServer");
    platform::ui::keepNameReadable(txtDNSServer_);
    txtDNSServer_->setMaxLength(255);
    lblDNSServer_ = DialogKit::Label(this, "lblDNSServer", QStringLiteral("&DNS Server:"), txtDNSServer_);
    optTCP_ = new QRadioButton(QStringLiteral("TCP"), this);
    optTCP_->setObjectName(QStringLiteral("optTCP"));
    optUDP_ = new QRadioButton(QStringLiteral("UDP"), this);
    optUDP_->setObjectName(QStringLiteral("optUDP"));
    // UDP is the choice for a new host. The two buttons share a parent, so checking one clears the
    // other.
    optUDP_->setChecked(true);
    lblProtocol_ = DialogKit::Label(this, "lblProtocol", QStringLiteral("&Protocol:"), optTCP_);
    auto* protocols = new QHBoxLayout;
    protocols->addWidget(optTCP_);
    protocols->addWidget(optUDP_);
    protocols->addStretch();
    auto* fields = new QGridLayout;
    fields->addWidget(lblDNSServer_, 0, 0);
    fields->addWidget(txtDNSServer_, 0, 1);
    fields->addWidget(lblProtocol_, 1, 0);
    fields->addLayout(protocols, 1, 1);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(400, 1);
}

bool fConfig_SmartDNSHost::DNSServerGet(QString& sServer) {
    if (!sServer.isEmpty()) {
        // Lower case makes the protocol test work for any spelling: NS1:TCP gives ns1 with TCP. A
        // missing or unknown protocol, as in ns1 alone, selects UDP.
        const QStringList parts = sServer.toLower().split(QLatin1Char(':'));
        txtDNSServer_->setText(parts.value(0));
        (parts.value(1) == QLatin1String("tcp") ? optTCP_ : optUDP_)->setChecked(true);
        // An existing host can change only its protocol.
        txtDNSServer_->setEnabled(false);
        lblDNSServer_->setEnabled(false);
        cmdUpdate_->setText(QStringLiteral("&Update"));
    }
    if (!RunModal()) return false;
    sServer = txtDNSServer_->text().trimmed() +
              (optTCP_->isChecked() ? QStringLiteral(":tcp") : QStringLiteral(":udp"));
    return true;
}

bool fConfig_SmartDNSHost::Accept() {
    QString server = txtDNSServer_->text().trimmed();
    // The text is trimmed as in DNSServerGet, so the text checked is the text returned.
    if (!server.isEmpty() && modGeneral::IsValidHostName(server)) return true;
    RefuseIn(txtDNSServer_, QStringLiteral("Invalid DNS server."));
    return false;
}
