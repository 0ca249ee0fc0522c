/*
 * Adds or updates one host name of a white list together with its three options. GetHostname fills
 * the controls, runs the dialog modally and reads the result back, with WhiteListOptions carrying
 * the three flags in both directions. Accept decides whether the input may leave the dialog.
 */
#include "fConfig_HNWhiteList.h"

#include "WhiteListOptions.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

fConfig_HNWhiteList::fConfig_HNWhiteList(QWidget* parent)
    : EntryDialog(
          fConfig_HNWhiteList::WindowName, QStringLiteral("WhiteList Hostname"),
          QStringLiteral("Enter the partial or full hostname for the computer or group of computers to "
                         "include in your whitelist."),
          parent) {
    txtHostname_ = DialogKit::LineEdit(this, "txtHostname");
    lblHostname_ = DialogKit::Label(this, "lblHostname", QStringLiteral("&Hostname:"), txtHostname_);
    options_ = new WhiteListOptions(this);
    auto* host = new QHBoxLayout;
    host->addWidget(lblHostname_);
    host->addWidget(txtHostname_, 1);
    auto* fields = new QVBoxLayout;
    fields->addLayout(host);
    fields->addLayout(options_->layout());
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    // The height of 1 leaves the real height to the layout, whose minimum size Qt enforces.
    resize(400, 1);
}

bool fConfig_HNWhiteList::GetHostname(QString& sHost, bool& bWhiteList, bool& bEaseTLS, bool& bRDNS) {
    const bool update = !sHost.isEmpty();
    cmdUpdate_->setText(update ? QStringLiteral("&Update") : QStringLiteral("&Add"));
    if (update) {
        txtHostname_->setText(sHost);
        ShowLocked(txtHostname_, true);
        options_->Show(bWhiteList, bEaseTLS, bRDNS);
    }
    if (!RunModal()) return false;
    // An entry of " Mail.Example.COM " is returned as "mail.example.com"; a locked name being
    // updated goes through the same conversion.
    sHost = txtHostname_->text().trimmed().toLower();
    options_->Read(bWhiteList, bEaseTLS, bRDNS);
    return true;
}

bool fConfig_HNWhiteList::Accept() {
    if (txtHostname_->isEnabled()) {
        const QString host = txtHostname_->text().trimmed();
        // A "*" is refused here whatever the mask check would say of it, so a partial host name
        // has to be given without one.
        if (host.isEmpty() || host.contains(QLatin1Char('*')) || !modGeneral::IsValidAddressMask(host)) {
            RefuseIn(txtHostname_, QStringLiteral("The hostname is invalid."));
            return false;
        }
    }
    // Also reached when the host name is locked, so an update cannot clear the last option.
    if (options_->AnyChecked()) return true;
    platform::ui::warning(QStringLiteral("You must select at least one option."));
    return false;
}
