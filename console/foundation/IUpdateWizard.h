#pragma once

#include <QString>

// The product update wizard (fUpdate_Main), created by name through platform::ui's form factory.
class IUpdateWizard {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUpdate_Main"};

    virtual ~IUpdateWizard() = default;
    // Checks for a newer version and offers it, modally. True unless refused, cancelled or ended
    // by a failed download.
    virtual bool RunUpdate() = 0;
};
