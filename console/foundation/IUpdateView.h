#pragma once

// The update view (fUpdate_View) of the main window.
class IUpdateView {
public:
    virtual ~IUpdateView() = default;
    // Opens the update wizard on a fresh window and unloads it afterwards.
    virtual void UpdateRun() = 0;
};
