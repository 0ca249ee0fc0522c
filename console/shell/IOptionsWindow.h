#pragma once

#include <QString>

// The preferences window (fApp_Options) as the main window and the security set-up reach it
// once it is loaded by name.
class IOptionsWindow {
public:
    virtual ~IOptionsWindow() = default;
    // Shows the security page and enables the controls that fit the connection and the mode.
    virtual void RefreshView() = 0;
    // Selects the tab with that key ("tabGeneral", "tabSecurity", "tabServer") and shows its panel.
    virtual void TabSelect(const QString& sTabKey) = 0;
    // Shows the window, or brings it to the front with the focus when it is open already.
    virtual void SetFocus() = 0;
};
