#pragma once

#include "platform/ui/PropertyPage.h"

class QCheckBox;
class ctxIPAddress;

// The design-time property page of ctxIPAddress ("General"): the address, Enabled and Use
// Disabled BackColor of the first selected control.
class pagIPAddress : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    explicit pagIPAddress(QWidget* parent = nullptr);

    ctxIPAddress* ipaPPG() const { return ipa_; }
    QCheckBox* chkEnabled() const { return enabled_; }
    QCheckBox* chkDisabled() const { return disabled_; }

protected:
    void selectionChanged() override;
    void applyChanges() override;

private:
    ctxIPAddress* first() const;

    ctxIPAddress* ipa_;
    QCheckBox* enabled_;
    QCheckBox* disabled_;
};
