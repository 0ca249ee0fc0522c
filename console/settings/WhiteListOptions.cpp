/*
 * Builds three check boxes in a column and passes their states in and out as three flags, in the
 * same order in Show and Read. It enforces no choice itself: the dialog using it has to ask
 * AnyChecked before accepting an entry.
 */
#include "WhiteListOptions.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

QCheckBox* NamedBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QLatin1String(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

WhiteListOptions::WhiteListOptions(QWidget* parent)
    : QObject(parent),
      chkWhiteList_(NamedBox(parent, "chkWhiteList", "Ignore all IP address checks and restrictions")),
      chkEaseTLS_(NamedBox(parent, "chkEaseTLS", "Ease SSL requirements for the connection")),
      chkRDNS_(NamedBox(parent, "chkRDNS", "Bypass any reverse DNS lookup checks")),
      layout_(new QVBoxLayout) {
    // The boxes belong to the parent widget, but the layout is created without one. The user of
    // this class has to place it in a widget or another layout, which then takes ownership.
    layout_->addWidget(chkWhiteList_);
    layout_->addWidget(chkEaseTLS_);
    layout_->addWidget(chkRDNS_);
}

void WhiteListOptions::Show(bool bWhiteList, bool bEaseTLS, bool bRDNS) {
    chkWhiteList_->setChecked(bWhiteList);
    chkEaseTLS_->setChecked(bEaseTLS);
    chkRDNS_->setChecked(bRDNS);
}

void WhiteListOptions::Read(bool& bWhiteList, bool& bEaseTLS, bool& bRDNS) const {
    bWhiteList = chkWhiteList_->isChecked();
    bEaseTLS = chkEaseTLS_->isChecked();
    bRDNS = chkRDNS_->isChecked();
}

bool WhiteListOptions::AnyChecked() const {
    return chkWhiteList_->isChecked() || chkEaseTLS_->isChecked() || chkRDNS_->isChecked();
}
