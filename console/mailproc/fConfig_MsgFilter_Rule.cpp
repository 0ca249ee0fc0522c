/*
 * Shows one message filter rule in a dialog and turns its controls back into the five strings of
 * the rule. GetRule fills the controls, runs the dialog modally and writes the strings back after
 * a confirmed close, which cmdUpdate_Click allows once the filter name and both patterns pass
 * their checks. An address travels as one text with its prefix length: pSelectPrefix splits it
 * over an address box and a mask list, and AddressOf joins the two again. The filter name can be
 * typed or fetched from the chooser, which is opened by its window name.
 */
#include "fConfig_MsgFilter_Rule.h"

#include "IMessageFilterChooser.h"
#include "console/foundation/AskNewForm.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IFilterRuleEditor.h"
#include "console/foundation/SubnetRows.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/foundation/modGeneral.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One address frame: the address box and its mask list.
QGroupBox* AddressFrame(QWidget* form, const QString& caption, const char* frameName, const char* boxName,
                        const char* listName, ctxIPAddress*& box, QComboBox*& masks) {
    // The new address box and mask list go back through the reference parameters, while the frame
    // stays their Qt parent and deletes them with itself.
    auto* frame = new QGroupBox(caption, form);
    frame->setObjectName(QLatin1String(frameName));
    box = new ctxIPAddress(frame);
    box->setObjectName(QLatin1String(boxName));
    masks = new QComboBox(frame);
    masks->setObjectName(QLatin1String(listName));
    SubnetRows::Fill(masks, true);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(DialogKit::Label(frame, "lblIPAddress", QStringLiteral("IP Address:"), box->txtIP(0)), 0,
                    0);
    grid->addWidget(box, 0, 1);
    grid->addWidget(DialogKit::Label(frame, "lblSubnetMask", QStringLiteral("Subnet Mask:"), masks), 1, 0);
    grid->addWidget(masks, 1, 1);
    grid->setColumnStretch(2, 1);
    // The frame's caption gives the access key; it leads to the address.
    frame->setFocusProxy(box->txtIP(0));
    return frame;
}

// Either form is enough: the user name check runs just for a text that is not an email address.
bool IsValidFilterName(QString name) {
    return modGeneral::IsValidEmailAddress(name, false) || modGeneral::IsValidUserName(name, false);
}

} // namespace

fConfig_MsgFilter_Rule::fConfig_MsgFilter_Rule(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IFilterRuleEditor::WindowName);
    setWindowTitle(QStringLiteral("Message Filter Rule"));

    auto* layout = new QVBoxLayout(this);
    platform::ui::PictureBox* icon = nullptr;
    DialogKit::AddHeader(
        this, layout, QStringLiteral("EXECFILTER"),
        QStringLiteral("Create a new rule for an Corvane message filter.  The sender and recipient "
                       "email addresses can contain wildcards."),
        icon, lblCaption_);
    layout->addWidget(DialogKit::Line(QStringLiteral("linHeader"), this));

    txtFilter_ = DialogKit::LineEdit(this, "txtFilter");
    // Qt applies this limit to setText as well as to typing, so a loaded text is also held to 255
    // characters.
    txtFilter_->setMaxLength(255);
    cmdFilter_ = DialogKit::Button(QStringLiteral("..."), QStringLiteral("cmdFilter"), this);
    // An auto-default button can take the Enter key in a Qt dialog; with this off, Enter in a text
    // field does not open the chooser.
    cmdFilter_->setAutoDefault(false);
    txtSender_ = DialogKit::LineEdit(this, "txtSender");
    txtSender_->setMaxLength(255);
    txtRecipient_ = DialogKit::LineEdit(this, "txtRecipient");
    txtRecipient_->setMaxLength(255);
    auto* grid = new QGridLayout;
    grid->addWidget(DialogKit::Label(this, "lblFilter", QStringLiteral("&Filter"), txtFilter_), 0, 0);
    grid->addWidget(txtFilter_, 0, 1);
    grid->addWidget(cmdFilter_, 0, 2);
    grid->addWidget(DialogKit::Label(this, "lblSender", QStringLiteral("&Sender:"), txtSender_), 1, 0);
    grid->addWidget(txtSender_, 1, 1, 1, 2);
    grid->addWidget(DialogKit::Label(this, "lblRecipient", QStringLiteral("&Recipient"), txtRecipient_), 2,
                    0);
    grid->addWidget(txtRecipient_, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* frames = new QHBoxLayout;
    frames->addWidget(AddressFrame(this, QStringLiteral("&Local Address"), "fraLocal", "ipcLocalIP",
                                   "cmbLocalSubnet", ipcLocalIP_, cmbLocalSubnet_));
    frames->addWidget(AddressFrame(this, QStringLiteral("&Remote Address"), "fraRemote", "ipcRemoteIP",
                                   "cmbRemoteSubnet", ipcRemoteIP_, cmbRemoteSubnet_));
    layout->addLayout(frames);
    layout->addStretch();

    layout->addWidget(DialogKit::Line(QStringLiteral("linButtons"), this));
    auto* buttons = new QHBoxLayout;
    DialogKit::AddUpdateCancel(this, buttons, cmdUpdate_, cmdCancel_);
    layout->addLayout(buttons);

    // A new rule starts with wildcards for both patterns; GetRule overwrites them when it is given
    // an existing rule.
    txtSender_->setText(QStringLiteral("*"));
    txtRecipient_->setText(QStringLiteral("*"));

    connect(cmdFilter_, &QPushButton::clicked, this, &fConfig_MsgFilter_Rule::cmdFilter_Click);
    connect(cmdUpdate_, &QPushButton::clicked, this, &fConfig_MsgFilter_Rule::cmdUpdate_Click);
    CancelBy(cmdCancel_);
}

// An empty Filter means a new rule: the other four arguments are then not read and the
// constructor's defaults stay in the controls. Otherwise all five are loaded for editing. The
// references are written after a confirmed close alone, so a cancelled dialog leaves the caller's
// strings as they were.
bool fConfig_MsgFilter_Rule::GetRule(QString& Filter, QString& Sender, QString& Recipient,
                                     QString& LocalAddress, QString& RemoteAddress) {
    if (Filter.isEmpty()) {
        cmdUpdate_->setText(QStringLiteral("&Add"));
    } else {
        cmdUpdate_->setText(QStringLiteral("&Update"));
        txtFilter_->setText(Filter);
        txtSender_->setText(Sender);
        txtRecipient_->setText(Recipient);
        pSelectPrefix(LocalAddress, ipcLocalIP_, cmbLocalSubnet_);
        pSelectPrefix(RemoteAddress, ipcRemoteIP_, cmbRemoteSubnet_);
    }
    if (!RunModal()) return false;
    // Trimmed in the same way as in cmdUpdate_Click, so the returned texts are the ones that
    // passed the checks there.
    Filter = txtFilter_->text().trimmed();
    Sender = txtSender_->text().trimmed();
    Recipient = txtRecipient_->text().trimmed();
    LocalAddress = AddressOf(ipcLocalIP_, cmbLocalSubnet_);
    RemoteAddress = AddressOf(ipcRemoteIP_, cmbRemoteSubnet_);
    return true;
}

int fConfig_MsgFilter_Rule::pGetPrefix(const QString& entry) {
    return SubnetRows::PrefixOfRow(entry);
}

void fConfig_MsgFilter_Rule::pSelectPrefix(const QString& address, ctxIPAddress* box, QComboBox* masks) {
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    box->setIPAddress(slash < 0 ? address : address.left(slash));
    // Selecting the first row up front gives both a text without a slash and an unmatched prefix a
    // defined result, instead of the row left from before.
    masks->setCurrentIndex(0);
    if (slash < 0) return;
    // The prefix is the number of up to nine digits that the text after "/" begins with. No
    // number reads 0, the first row ("/0"), and a prefix no row has leaves that row selected.
    constexpr LeadingNumberRule prefix{.blanks = LeadingNumberRule::Blanks::UnicodeWhiteSpace,
                                       .signs = LeadingNumberRule::Signs::None,
                                       .digits = LeadingNumberRule::Digits::AnyDecimal,
                                       .mostDigits = 9,
                                       .fraction = false,
                                       .exponent = false};
    // A slash at the very end is fine here: slicing at the length of the text gives an empty view,
    // which reads as 0.
    SubnetRows::SelectPrefix(masks, LeadingNumber(QStringView(address).sliced(slash + 1), prefix));
}

QString fConfig_MsgFilter_Rule::AddressOf(const ctxIPAddress* box, const QComboBox* masks) {
    return box->IPAddress() + QLatin1Char('/') + QString::number(pGetPrefix(masks->currentText()));
}

void fConfig_MsgFilter_Rule::cmdFilter_Click() {
    QString name = txtFilter_->text().trimmed();
    const platform::ui::FormGuard guard(this);
    const bool chosen = AskNewForm<IMessageFilterChooser>(
        IMessageFilterChooser::WindowName,
        [&](IMessageFilterChooser& chooser) { return chooser.GetFilterName(name); });
    // The chooser runs while this form is open, and the form may be gone when it returns; guard is
    // therefore tested before txtFilter_ is touched. A cancelled choice keeps the typed name.
    if (guard && chosen) txtFilter_->setText(name);
}

// Checks the filter, then the sender, then the recipient, and stops at the first failure with a
// message, leaving the dialog open and the input unchanged. Reaching CloseAsConfirmed is what lets
// GetRule write its results.
void fConfig_MsgFilter_Rule::cmdUpdate_Click() {
    if (!IsValidFilterName(txtFilter_->text().trimmed())) {
        platform::ui::information(QStringLiteral("Invalid filter name.  Try using the filter chooser."));
        return;
    }
    if (!modGeneral::IsValidAddressMask(txtSender_->text().trimmed())) {
        platform::ui::information(QStringLiteral("Invalid sender address."));
        return;
    }
    if (!modGeneral::IsValidAddressMask(txtRecipient_->text().trimmed())) {
        platform::ui::information(QStringLiteral("Invalid recipient address."));
        return;
    }
    CloseAsConfirmed();
}
