#pragma once

#include <QString>

// What the shared functions ask of the e-mail list editor (fApp_EMailList), which is created by
// name through platform::ui's form factory.
class IEMailList {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fApp_EMailList"};

    virtual ~IEMailList() = default;
    // Shows the editor modally for the ";"-separated sList. eListType: 0 addresses, 1 addresses
    // and domains, 2 domains. OK puts the entries joined by "; " into sList and answers true;
    // Cancel answers false and leaves sList alone.
    virtual bool EditList(QString& sList, const QString& sPrompt, int eListType) = 0;
};
