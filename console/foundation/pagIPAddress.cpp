/*
 * A property page that edits the address, the enabled state and the disabled back colour setting
 * of a ctxIPAddress control. A selection loads the control's values into the page's own fields,
 * user edits mark the page as changed, and applying copies the fields back to the control.
 */
#include "pagIPAddress.h"

#include "ctxIPAddress.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

pagIPAddress::pagIPAddress(QWidget* parent) : PropertyPage(QStringLiteral("General"), parent) {
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("IP &Address:"), this);
    ipa_ = new ctxIPAddress(this);
    ipa_->setObjectName(QStringLiteral("ipaPPG"));
    label->setBuddy(ipa_);
    enabled_ = new QCheckBox(QStringLiteral("&Enabled"), this);
    enabled_->setObjectName(QStringLiteral("chkEnabled"));
    disabled_ = new QCheckBox(QStringLiteral("Use Disabled &BackColor"), this);
    disabled_->setObjectName(QStringLiteral("chkDisabled"));
    column->addWidget(label);
    column->addWidget(ipa_);
    column->addWidget(enabled_);
    column->addWidget(disabled_);
    column->addStretch();
    connect(ipa_, &ctxIPAddress::Change, this, [this] { setChanged(true); });
    // Listens to `clicked`, which setChecked does not emit, so loading the boxes in
    // selectionChanged does not mark the page as changed.
    connect(enabled_, &QCheckBox::clicked, this, [this] { setChanged(true); });
    connect(disabled_, &QCheckBox::clicked, this, [this] { setChanged(true); });
}

// Null when nothing is selected or the front control is of another type; both callers then do
// nothing. Further selected controls are neither read nor written.
ctxIPAddress* pagIPAddress::first() const {
    const QList<QWidget*> s = selectedControls();
    return s.isEmpty() ? nullptr : qobject_cast<ctxIPAddress*>(s.front());
}

void pagIPAddress::selectionChanged() {
    ctxIPAddress* c = first();
    if (!c) return;
    ipa_->setIPAddress(c->IPAddress());
    enabled_->setChecked(c->isEnabled());
    disabled_->setChecked(c->UseDisabledBackColor());
}

void pagIPAddress::applyChanges() {
    ctxIPAddress* c = first();
    if (!c) return;
    c->setIPAddress(ipa_->IPAddress());
    c->setEnabled(enabled_->isChecked());
    c->setUseDisabledBackColor(disabled_->isChecked());
}
