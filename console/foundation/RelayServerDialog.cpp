/*
 * Builds and runs the dialog that edits one SMTP server entry, in a newer shape with TLS use and
 * outbound address or an older one with host and port alone. The constructor lays out the controls
 * the shape asks for; the pointers of those left out stay null, and the other methods test them
 * before use. An EditRelay call adjusts the caller's values and hands them to Show, which fills
 * the boxes, runs the dialog and reads the boxes back. OK closes the dialog only once cmdOk_Click
 * has accepted the boxes, so a confirmed result has passed its checks.
 */
#include "RelayServerDialog.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/PortBox.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/widgets/ctxUpDown.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

RelayServerDialog::RelayServerDialog(const Shape& shape, QWidget* parent)
    : EntryDialog(parent), shape_(shape) {
    const bool newer = shape.newer;
    setObjectName(shape.formName);
    setWindowTitle(shape.caption);

    auto* layout = new QVBoxLayout(this);
    if (!shape.explanation.isEmpty()) {
        lblExplanation_ = new QLabel(shape.explanation, this);
        lblExplanation_->setObjectName(shape.explanationName);
        lblExplanation_->setWordWrap(true);
        layout->addWidget(lblExplanation_);
    }

    fraRelay_ = new QGroupBox(QStringLiteral("SMTP Server"), this);
    fraRelay_->setObjectName(QStringLiteral("fraRelay"));
    txtServer_ = DialogKit::LineEdit(fraRelay_, "txtServer");
    // The limit also holds for text set by code: a longer Server is cut to 255 characters when
    // shown, and the cut text is what Show hands back.
    txtServer_->setMaxLength(255);
    lblServer_ = DialogKit::Label(fraRelay_, "lblServer", QStringLiteral("&Server Address"), txtServer_);
    txtPort_ = DialogKit::LineEdit(fraRelay_, "txtPort");
    txtPort_->setText(QStringLiteral("25"));
    txtPort_->setMaximumWidth(60);
    lblPort_ = DialogKit::Label(fraRelay_, "lblPort",
                                newer ? QStringLiteral("P&ort") : QStringLiteral("TCP P&ort"), txtPort_);
    updPort_ = new ctxUpDown(fraRelay_);
    updPort_->setObjectName(QStringLiteral("updPort"));
    updPort_->setFixedWidth(16);
    portBox_ = new PortBox(txtPort_, updPort_);

    auto* grid = new QGridLayout(fraRelay_);
    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(0);
    portRow->addWidget(txtPort_);
    portRow->addWidget(updPort_);
    portRow->addStretch();
    grid->addWidget(lblServer_, 0, 0);
    grid->addWidget(txtServer_, 0, 1, 1, 2);
    grid->addWidget(lblPort_, 1, 0);
    grid->addLayout(portRow, 1, 1, 1, 2);
    // Row 3 needs the third column for its "(Optional)" label, which is why the server box and the
    // port row above span two columns.
    if (newer) {
        cmbNeedTLS_ = new QComboBox(fraRelay_);
        cmbNeedTLS_->setObjectName(QStringLiteral("cmbNeedTLS"));
        // The position in this list is the NeedTLS value itself: 0 Never, 1 Autodetect, 2
        // Required. Reordering the texts would change what is stored.
        cmbNeedTLS_->addItems(
            {QStringLiteral("Never"), QStringLiteral("Autodetect"), QStringLiteral("Required")});
        lblNeedTLS_ = DialogKit::Label(fraRelay_, "lblNeedTLS", QStringLiteral("Use &TLS"), cmbNeedTLS_);
        txtOutBind_ = DialogKit::LineEdit(fraRelay_, "txtOutBind");
        txtOutBind_->setMaxLength(255);
        lblOutBind_ = DialogKit::Label(fraRelay_, "lblOutBind", QStringLiteral("Outbound IP"), txtOutBind_);
        lblOutBindOptional_ = DialogKit::Label(fraRelay_, "lblOutBindOptional", QStringLiteral("(Optional)"));
        grid->addWidget(lblNeedTLS_, 2, 0);
        grid->addWidget(cmbNeedTLS_, 2, 1);
        grid->addWidget(lblOutBind_, 3, 0);
        grid->addWidget(txtOutBind_, 3, 1);
        grid->addWidget(lblOutBindOptional_, 3, 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 160);

    layout->addWidget(fraRelay_);
    auto* buttons = new QHBoxLayout;
    // The two button pointers have no value until this call fills them, so the connections below
    // must come after it.
    DialogKit::AddOkCancel(this, buttons, QStringLiteral("&Ok"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);
    layout->addLayout(buttons);
    // A wrapped explanation needs a width to wrap to.
    if (lblExplanation_) resize(380, 1);

    connect(cmdOk_, &QPushButton::clicked, this, &RelayServerDialog::cmdOk_Click);
    CancelBy(cmdCancel_);
}

bool RelayServerDialog::EditRelay(QString& Server, qint32& Port, qint16& NeedTLS, QString& OutBind) {
    if (Port == 0) Port = 25;
    // A NeedTLS of 7 becomes 2 and one of -1 becomes 0. Unclamped, an index outside the list would
    // leave the combo box without a selection, and -1 would be handed back.
    NeedTLS = std::clamp<qint16>(NeedTLS, 0, 2);
    if (cmbNeedTLS_) cmbNeedTLS_->setCurrentIndex(NeedTLS);
    if (txtOutBind_) txtOutBind_->setText(OutBind);
    // Taken before the dialog runs, because the form may be unloaded meanwhile; the two newer
    // boxes are then not read, and OutBind stays as the caller gave it.
    const platform::ui::FormGuard guard(this);
    const bool confirmed = Show(Server, Port);
    if (!guard) return confirmed;
    if (txtOutBind_) OutBind = txtOutBind_->text().trimmed();
    if (cmbNeedTLS_) NeedTLS = qint16(cmbNeedTLS_->currentIndex());
    return confirmed;
}

// Unless the shape turns 0 into 25, the box shows "0", which OK refuses until another port is
// entered.
bool RelayServerDialog::EditRelay(QString& Server, qint32& Port) {
    if (Port == 0 && shape_.olderZeroShowsAs25) Port = 25;
    return Show(Server, Port);
}

bool RelayServerDialog::Show(QString& Server, qint32& Port) {
    txtServer_->setText(Server);
    txtPort_->setText(QString::number(Port));
    const Outcome outcome = Run();
    // An unloaded dialog has no boxes to read. Cancel, however, goes on to read them, so a caller
    // must go by the result before using the values.
    if (outcome == Outcome::Unloaded) return false;
    Server = txtServer_->text().trimmed();
    Port = PortBox::valueOf(txtPort_->text().trimmed());
    return outcome == Outcome::Confirmed;
}

// The dialog stays open after a refusal, since cmdOk_Click returns before CloseAsConfirmed.
void RelayServerDialog::Refuse(QLineEdit* box, const QString& text) {
    platform::ui::warning(text);
    box->setCursorPosition(int(box->text().size()));
    box->setFocus();
}

void RelayServerDialog::cmdOk_Click() {
    QString server = txtServer_->text();
    if (!modGeneral::IsValidHostName(server)) {
        Refuse(txtServer_, QStringLiteral("Invalid server name."));
        return;
    }
    // Enter may press OK while the port box still holds what was typed: neither 0 nor a
    // number past the last port is handed back.
    const int port = PortBox::valueOf(txtPort_->text().trimmed());
    if (port == 0 || port > 65535) {
        Refuse(txtPort_, QStringLiteral("Invalid server port."));
        return;
    }
    if (txtOutBind_) {
        const QString outBind = txtOutBind_->text().trimmed();
        // An empty address is accepted, as the field is optional.
        if (!outBind.isEmpty() && !modGeneral::IsValidIPAddress(outBind)) {
            Refuse(txtOutBind_, QStringLiteral("Invalid outbound IP address."));
            return;
        }
    }
    // The lower-case text has to go into the box before closing, because Show takes the server
    // from there once Run returns.
    if (shape_.lowerCaseOnOk && modStartup::Preferences && modStartup::Preferences->ForceLowerCase())
        txtServer_->setText(txtServer_->text().toLower());
    CloseAsConfirmed();
}
