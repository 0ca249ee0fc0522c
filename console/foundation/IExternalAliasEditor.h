#pragma once

#include "MissingEntry.h"

#include <QString>

// What a mailbox's property window asks of the external alias dialog (fUser_ExtAlias), which is
// created by name through platform::ui's form factory.
class IExternalAliasEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_ExtAlias"};

    virtual ~IExternalAliasEditor() = default;
    // Shows the mailbox's external alias as last read; true when the server was changed.
    virtual bool SetExternal(const QString& sDomain, const QString& sUserName) = 0;
    // After SetExternal: the mailbox, or its domain, when a call found it removed on the server
    // meanwhile (the user has been told); nothing was sent. None otherwise.
    virtual MissingEntry AccountGone() const { return {}; }
};
