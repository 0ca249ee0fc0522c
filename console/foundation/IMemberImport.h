#pragma once

#include <QString>

// The member import wizard (fImport_MLUsers), created by name through platform::ui's form
// factory: adds many members to one mailing list at once.
class IMemberImport {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fImport_MLUsers"};

    virtual ~IMemberImport() = default;
    // Shows the wizard modally for the list sUserName of sDomain (key form). False when the
    // administrator left it with Cancel before the run, or when the connection went.
    virtual bool ImportUsers(const QString& sUserName, const QString& sDomain) = 0;
};
