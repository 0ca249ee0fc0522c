#pragma once

#include <QString>

// The text viewer (fApp_DocView), created by name through platform::ui's form factory.
class ITextViewer {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fApp_DocView"};

    virtual ~ITextViewer() = default;
    // Shows the text under the caption, modally; returns once OK hid the window.
    virtual void DisplayText(const QString& FormCaption, const QString& DisplayText) = 0;
};
