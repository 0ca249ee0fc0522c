/*
 * Deletes a domain from the server after the user has ticked a box to confirm it. DeleteDomain
 * must be the entry point: it stores the key that the server call uses and puts the readable name
 * on the label before running the dialog. cmdDelete_Click then sends the request and closes the
 * dialog according to the answer, or leaves it open after an ordinary failure.
 */
#include "fDomain_Delete.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ServerCall.h"

#include "console/foundation/modGeneral.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/PictureBox.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fDomain_Delete::fDomain_Delete(QWidget* parent) : EntryDialog(parent) {
    setObjectName(fDomain_Delete::WindowName);
    setWindowTitle(QStringLiteral("Delete Existing Domain"));
    pbIcon_ = new platform::ui::PictureBox(this);
    pbIcon_->setObjectName(QStringLiteral("pbIcon"));
    pbIcon_->setFixedSize(48, 48);
    auto* label1 = new QLabel(QStringLiteral("DELETE:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    lblDomain_ = new QLabel(QStringLiteral("[Domain Name]"), this);
    lblDomain_->setObjectName(QStringLiteral("lblDomain"));
    QFont bold = lblDomain_->font();
    bold.setBold(true);
    label1->setFont(bold);
    lblDomain_->setFont(bold);
    // A long name wraps within the dialog rather than widen it past the screen.
    lblDomain_->setWordWrap(true);
    auto* lblCaption = new QLabel(
        QStringLiteral(
            "WARNING!  You are about to delete a domain from the server.  All users, mailing lists, and "
            "additional information will be lost.  Please verify this action by checking the box "
            "provided below."),
        this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setWordWrap(true);
    chkVerify_ = new QCheckBox(QStringLiteral("I am sure that I want to delete the existing domain."), this);
    chkVerify_->setObjectName(QStringLiteral("chkVerify"));
    cmdDelete_ = DialogKit::Button(QStringLiteral("&Delete"), QStringLiteral("cmdDelete"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    auto* head = new QGridLayout;
    // The icon spans both rows at the left; the heading and the name share the first row, and the
    // warning runs beneath them across two columns.
    head->addWidget(pbIcon_, 0, 0, 2, 1, Qt::AlignTop);
    head->addWidget(label1, 0, 1, Qt::AlignTop);
    head->addWidget(lblDomain_, 0, 2, Qt::AlignTop);
    head->addWidget(lblCaption, 1, 1, 1, 2);
    // Spare width goes to the name's column, so a long name wraps as late as possible.
    head->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(0)"), this));
    layout->addWidget(chkVerify_);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(1)"), this));
    DialogKit::AddButtonRow(layout, {cmdDelete_, cmdCancel_});
    resize(420, 220);

    setCancelButton(cmdCancel_);
    connect(cmdDelete_, &QPushButton::clicked, this, &fDomain_Delete::cmdDelete_Click);
    CancelBy(cmdCancel_);
    // The size drawn matches the fixed 48 by 48 box set above.
    modGeneral::DrawIcon(QStringLiteral("DOMAIN"), 48, *pbIcon_);
}

bool fDomain_Delete::DeleteDomain(const QString& sDomain) {
    // Kept in key form for the server call; only the label gets the display form.
    domain_ = sDomain;
    // Word wrap alone cannot split one long unbroken name, hence breakableWords. The metrics come
    // from the label's own font, already bold by now, so widths are measured as drawn.
    lblDomain_->setText(
        platform::ui::breakableWords(modGeneral::FromListKey(sDomain), QFontMetrics(lblDomain_->font()), 0));
    return RunModal();
}

void fDomain_Delete::cmdDelete_Click() {
    // The Delete button is not disabled while the box is unticked; this test is what holds the
    // request back, and the dialog stays open.
    if (!chkVerify_->isChecked()) {
        platform::ui::msgBox(
            QStringLiteral("You must acknowledge the deletion of this domain by checking the "
                           "verify box."),
            platform::ui::Buttons::OK, platform::ui::Icon::Information);
        return;
    }
    // The call works on a local copy, so domain_ is still intact for another try if the deletion
    // fails.
    QString domain = domain_;
    const CallAnswer answer = ServerCall(this).Run([&](ICommands& c) { return c.DomainDelete(domain); });
    // The dialog no longer exists, so it must not be closed or otherwise used.
    if (answer.windowGone) return;
    // A domain already gone from the server counts as deleted, so the caller gets the same
    // confirmed result in both cases. A lost connection closes the dialog as cancelled; any other
    // failure leaves it open.
    if (answer.Done() || answer.Gone())
        CloseAsConfirmed();
    else if (answer.Lost())
        CloseAsCancelled();
}
