#pragma once

#include <memory>

class OBButton;
class OBButtons;

// What the button tree needs of the control that shows it: the selection, the groups, the
// redraw request and the metrics. The bar implements it; a tree copied by the designer has
// none.
class IOBControl {
public:
    virtual ~IOBControl() = default;

    virtual std::shared_ptr<OBButton> SelectedGroup() const = 0;
    virtual void setSelectedGroup(const std::shared_ptr<OBButton>& group) = 0;
    virtual std::shared_ptr<OBButton> SelectedItem() const = 0;
    virtual void setSelectedItem(const std::shared_ptr<OBButton>& item) = 0;
    virtual std::shared_ptr<OBButtons> Groups() = 0;
    // Asks for a repaint; it only invalidates.
    virtual void RefreshControl() = 0;
    // Measures the layout again (after an item style change).
    virtual void pCalcMetrics() = 0;
};
