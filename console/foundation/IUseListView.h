#pragma once

// Declared by the foundation for lists that draw grid lines; no window implements it and
// nothing calls it (each list applies the ShowGridLines preference itself when it loads).
class IUseListView {
public:
    virtual ~IUseListView() = default;
    virtual bool GridLines() const { return false; }
    virtual void setGridLines(bool /*on*/) {}
};
