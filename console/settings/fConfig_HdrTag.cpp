/*
 * Edits one header name whose stored form carries the stop-scanning flag as a leading "+".
 * HeaderGet splits that text between the text box and the check box, runs the dialog modally and
 * joins the two again once Accept has approved the name. On an update the name is locked and only
 * the flag can change.
 */
#include "fConfig_HdrTag.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/modGeneral.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

fConfig_HdrTag::fConfig_HdrTag(QWidget* parent)
    : EntryDialog(
          fConfig_HdrTag::WindowName, QStringLiteral("Header Tag"),
          QStringLiteral("The header tag will be used to extract addresses from POP3 fetched messages."),
          parent) {
    txtHeader_ = DialogKit::LineEdit(this, "txtHeader");
    txtHeader_->setMaxLength(255);
    lblHeader_ = DialogKit::Label(this, "lblHeader", QStringLiteral("H&eader:"), txtHeader_);
    chkStopScan_ = new QCheckBox(QStringLiteral("&Stop scanning when header is found."), this);
    chkStopScan_->setObjectName(QStringLiteral("chkStopScan"));
    auto* header = new QHBoxLayout;
    header->addWidget(lblHeader_);
    header->addWidget(txtHeader_, 1);
    auto* fields = new QVBoxLayout;
    fields->addLayout(header);
    fields->addWidget(chkStopScan_);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(380, 1);
}

bool fConfig_HdrTag::HeaderGet(QString& sHeader) {
    if (!sHeader.isEmpty()) {
        // For "+Received" the box is checked and the text shown is "Received", so the marker is
        // not part of the name that Accept checks.
        const bool stops = sHeader.startsWith(QLatin1Char('+'));
        chkStopScan_->setChecked(stops);
        txtHeader_->setText(stops ? sHeader.mid(1) : sHeader);
        ShowLocked(txtHeader_, true);
        lblHeader_->setEnabled(false);
        cmdUpdate_->setText(QStringLiteral("&Update"));
    }
    if (!RunModal()) return false;
    sHeader = (chkStopScan_->isChecked() ? QStringLiteral("+") : QString()) + txtHeader_->text().trimmed();
    return true;
}

bool fConfig_HdrTag::Accept() {
    QString header = txtHeader_->text().trimmed();
    // A locked name gets no exception, so an existing header that fails the check cannot be
    // updated either.
    if (!header.isEmpty() && modGeneral::IsValidUserName(header, false)) return true;
    RefuseIn(txtHeader_, QStringLiteral("Invalid header name."));
    return false;
}
