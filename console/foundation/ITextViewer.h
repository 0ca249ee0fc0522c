#pragma once

#include <QString>

// The text viewer (fApp_DocView), created by name through platform::ui's form factory.
class ITextViewer {
public:
    virtual ~ITextViewer() = default;
    // Shows the text under the caption, modally; returns once OK hid the window.
    virtual void DisplayText(const QString& FormCaption, const QString& DisplayText) = 0;
};
