#pragma once

#include <QString>

// The message filter chooser fConfig_MsgFilter_Chooser, created by name through the form factory.
class IMessageFilterChooser {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_MsgFilter_Chooser"};

    virtual ~IMessageFilterChooser() = default;
    // Lists the message filter files of the server's filters folder, opens on FilterName (or
    // the first entry) and returns true on OK with the chosen file name (lower case, ".tab") in
    // FilterName. False, with FilterName unchanged, on Cancel, when there is no message filter,
    // and when a server call failed.
    virtual bool GetFilterName(QString& FilterName) = 0;
};
