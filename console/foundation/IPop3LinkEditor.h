#pragma once

#include "Pop3Options.h"

#include <QString>
#include <functional>

// What the mailbox window asks of the POP3 link dialog (fUser_Pop3Lnk and its editions), which
// is created by name through platform::ui's form factory. On a lost connection the dialog
// unloads itself.
class IPop3LinkEditor {
public:
    virtual ~IPop3LinkEditor() = default;

    // The window name of an edition, as the form factory knows it. The mailbox area, which holds
    // the dialog, sets it when it registers its windows; left empty, no dialog opens.
    inline static std::function<QString(Pop3Options::Edition)> WindowName;

    // sKey empty: add a link to the mailbox sUserName of sDomain; otherwise edit the link of that
    // key in the mailbox's refreshed link list. True once the link was saved and its state sent,
    // and when the link to edit was found removed on the server meanwhile (the user has been
    // told; nothing was sent that changes the server): the caller reads the links again.
    virtual bool UpdatePop3Link(const QString& sKey, const QString& sUserName, const QString& sDomain) = 0;
};
