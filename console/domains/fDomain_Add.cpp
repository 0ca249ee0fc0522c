#include "fDomain_Add.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/FacadeCall.h"

#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/PictureBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fDomain_Add::fDomain_Add(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("fDomain_Add"));
    setWindowTitle(QStringLiteral("Add a New Domain"));
    pbIcon_ = new platform::ui::PictureBox(this);
    pbIcon_->setObjectName(QStringLiteral("pbIcon"));
    pbIcon_->setFixedSize(48, 48);
    auto* lblCaption =
        new QLabel(QStringLiteral("The Corvane Server can handle multiple domains.  Please enter "
                                  "the name of a new domain you want to add."),
                   this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setWordWrap(true);
    auto* lblDomain = new QLabel(QStringLiteral("&Domain"), this);
    lblDomain->setObjectName(QStringLiteral("lblDomain"));
    txtDomain_ = new QLineEdit(this);
    txtDomain_->setObjectName(QStringLiteral("txtDomain"));
    lblDomain->setBuddy(txtDomain_);
    cmdAdd_ = DialogKit::Button(QStringLiteral("&Add"), QStringLiteral("cmdAdd"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    auto* head = new QGridLayout;
    head->addWidget(pbIcon_, 0, 0, Qt::AlignTop);
    head->addWidget(lblCaption, 0, 1);
    head->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(0)"), this));
    layout->addWidget(lblDomain);
    layout->addWidget(txtDomain_);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(1)"), this));
    DialogKit::AddConfirmCancel(this, layout, cmdAdd_, cmdCancel_);
    resize(380, 200);

    connect(cmdAdd_, &QPushButton::clicked, this, &fDomain_Add::cmdAdd_Click);
    CancelBy(cmdCancel_);
    modGeneral::DrawIcon(QStringLiteral("DOMAIN"), 48, *pbIcon_);
}

bool fDomain_Add::AddDomain() {
    return RunModal();
}

void fDomain_Add::cmdAdd_Click() {
    const QString name = txtDomain_->text().trimmed();
    if (!modGeneral::IsValidDomainName(name, false) || !modGeneral::FitsDns(name)) {
        platform::ui::msgBox(QStringLiteral("Invalid domain name."), platform::ui::Buttons::OK,
                             platform::ui::Icon::Exclamation);
        return;
    }
    if (modGeneral::IsBusy()) return;
    const auto commands = modStartup::ServerOperations;
    if (!commands) return;
    const platform::ui::FormGuard guard(this);
    const ServerResult result = UntilFinal([&] { return commands->DomainAdd(name); });
    if (!guard) return;
    if (result == ServerResult::Done) {
        Domain_ = modGeneral::ToListKey(name);
        CloseAsConfirmed();
    } else if (result == ServerResult::Lost) {
        CloseAsCancelled();
    }
}
