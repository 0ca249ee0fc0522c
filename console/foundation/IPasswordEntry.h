#pragma once

#include "AskNewForm.h"

#include <QString>

// The "Set Password" dialog (fApp_PasswordVerify), created by name through platform::ui's form
// factory: a new password typed twice.
class IPasswordEntry {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fApp_PasswordVerify"};

    virtual ~IPasswordEntry() = default;
    // Shows the dialog modally; sPassword gets the first box's text trimmed, as it was compared
    // and checked. With bVerifyMode the first box starts with sPassword and the user starts in
    // the confirmation box. True on OK.
    virtual bool VerifyPassword(QString& sPassword, bool bAllowBlank, bool bVerifyMode) = 0;
};

// A new password for a mailbox or mailing list, asked in the "Set Password" dialog (a blank one is
// refused there): true on OK, with the password, trimmed, in sPassword.
inline bool AskNewPassword(QString& sPassword) {
    return AskNewForm<IPasswordEntry>(IPasswordEntry::WindowName, [&](IPasswordEntry& entry) {
        return entry.VerifyPassword(sPassword, false, false);
    });
}
