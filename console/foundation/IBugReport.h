#pragma once

#include <QString>

// What the shared functions ask of the bug report wizard (fBugReport_Wizard), which is created
// by name through platform::ui's form factory.
class IBugReport {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fBugReport_Wizard"};

    virtual ~IBugReport() = default;
    // Shows the wizard modally for the named part of the program; false when the user cancelled.
    virtual bool ReportError(const QString& sModule) = 0;
};
