/*
 * Lets the user pick one domain from the collection the console already holds. The constructor
 * fills the box without any server call, so the choices are those known when the dialog was
 * created. OK stores the choice in list-key form, and ChooseDomain hands it out after the modal
 * run.
 */
#include "fDomain_Chooser.h"

#include "console/foundation/DialogKit.h"

#include "console/foundation/IDomainChooser.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/NameComboBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

fDomain_Chooser::fDomain_Chooser(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IDomainChooser::WindowName);
    setWindowTitle(QStringLiteral("Domain Chooser"));
    auto* lblDescription = new QLabel(
        QStringLiteral("Select the domain you wish to view the mailboxes for from the list below."), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    auto* lblDomain = new QLabel(QStringLiteral("Domain:"), this);
    lblDomain->setObjectName(QStringLiteral("lblDomain"));
    cmbDomain_ = new platform::comctl::NameComboBox(this);
    cmbDomain_->setObjectName(QStringLiteral("cmbDomain"));
    cmbDomain_->setEditable(false);
    cmdOk_ = DialogKit::Button(QStringLiteral("&OK"), QStringLiteral("cmdOk"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDescription);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(0)"), this));
    layout->addWidget(lblDomain);
    layout->addWidget(cmbDomain_);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(1)"), this));
    DialogKit::AddConfirmCancel(this, layout, cmdOk_, cmdCancel_);
    resize(340, 180);

    connect(cmdOk_, &QPushButton::clicked, this, [this] {
        // The box holds display text, so it is turned back into key form here; as the box is not
        // editable, the text can only be one of the listed names.
        chosen_ = modGeneral::ToListKey(cmbDomain_->currentText());
        CloseAsConfirmed();
    });
    CancelBy(cmdCancel_);

    const auto server = ServerConnection::Current().Server();
    const auto security = modStartup::AccessSecurity;
    if (server) {
        for (const auto& domain : server->Domains()->NewEnum()) {
            // Domains that the access security bans are left out, so they cannot be chosen;
            // without a security object all are listed.
            if (security && security->IsBanned(domain->DomainName(), 0)) continue;
            cmbDomain_->addItem(modGeneral::FromListKey(domain->DomainName()));
        }
    }
    if (cmbDomain_->count() > 0) cmbDomain_->setCurrentIndex(0);
}

bool fDomain_Chooser::ChooseDomain(QString& sDomain) {
    // Cleared so that a choice from an earlier run of the same dialog cannot carry over.
    chosen_.clear();
    const bool chosen = RunModal();
    // sDomain is overwritten on cancel too: a caller that wants to keep its previous value must
    // hold it elsewhere or pass a separate variable.
    sDomain = chosen ? chosen_ : QString();
    return chosen;
}
