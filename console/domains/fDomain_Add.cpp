/*
 * Asks for a domain name, checks it locally and has the server create it. AddDomain runs the
 * dialog modally, and cmdAdd_Click decides how it ends: confirmed when the server accepts the
 * name, cancelled when the connection is lost. After any other failure the dialog stays open with
 * the typed text. Domain() is meaningful only after a confirmed run.
 */
#include "fDomain_Add.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ServerCall.h"

#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fDomain_Add::fDomain_Add(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IDomainAdd::WindowName);
    setWindowTitle(QStringLiteral("Add a New Domain"));
    auto* layout = new QVBoxLayout(this);
    QLabel* lblCaption = nullptr;
    DialogKit::AddHeader(this, layout, QStringLiteral("DOMAIN"),
                         QStringLiteral("The Corvane Server can handle multiple domains.  Please enter "
                                        "the name of a new domain you want to add."),
                         pbIcon_, lblCaption);
    auto* lblDomain = new QLabel(QStringLiteral("&Domain"), this);
    lblDomain->setObjectName(QStringLiteral("lblDomain"));
    txtDomain_ = new QLineEdit(this);
    txtDomain_->setObjectName(QStringLiteral("txtDomain"));
    lblDomain->setBuddy(txtDomain_);
    cmdAdd_ = DialogKit::Button(QStringLiteral("&Add"), QStringLiteral("cmdAdd"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(0)"), this));
    layout->addWidget(lblDomain);
    layout->addWidget(txtDomain_);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(1)"), this));
    DialogKit::AddConfirmCancel(this, layout, cmdAdd_, cmdCancel_);
    resize(380, 200);

    connect(cmdAdd_, &QPushButton::clicked, this, &fDomain_Add::cmdAdd_Click);
    CancelBy(cmdCancel_);
}

bool fDomain_Add::AddDomain() {
    return RunModal();
}

void fDomain_Add::cmdAdd_Click() {
    const QString name = txtDomain_->text().trimmed();
    // The name must pass both tests; a refused one costs no server call and stays in the box for
    // correction.
    if (!modGeneral::IsValidDomainName(name, false) || !modGeneral::FitsDns(name)) {
        platform::ui::msgBox(QStringLiteral("Invalid domain name."), platform::ui::Buttons::OK,
                             platform::ui::Icon::Exclamation);
        return;
    }
    const CallAnswer answer = ServerCall(this).Run([&](ICommands& c) { return c.DomainAdd(name); });
    // The dialog was destroyed during the call, so neither Domain_ nor the close methods may be
    // touched.
    if (answer.windowGone) return;
    if (answer.Done()) {
        // Stored before closing, because the caller reads Domain() once AddDomain has returned.
        Domain_ = modGeneral::ToListKey(name);
        CloseAsConfirmed();
    } else if (answer.Lost()) {
        CloseAsCancelled();
    }
}
