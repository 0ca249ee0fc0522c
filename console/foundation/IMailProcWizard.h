#pragma once

#include <QString>

// What the custom-action lists ask of the custom-action wizards (fMailProc_Wizard124 and the
// older fMailProc_Wizard), which are created by name through platform::ui's form factory.
class IMailProcWizard {
public:
    // The window names the form factory knows its editions by.
    static constexpr QLatin1String WindowName{"fMailProc_Wizard"};
    static constexpr QLatin1String WindowName124{"fMailProc_Wizard124"};

    virtual ~IMailProcWizard() = default;
    // Shows the wizard modally. True when it was finished, with the new action lines in
    // sAction (CR LF between them); bMailboxSave offers "save to the mailbox" as the last
    // choice, else "continue with normal SMTP delivery".
    virtual bool GetAction(QString& sAction, bool bMailboxSave) = 0;
};
