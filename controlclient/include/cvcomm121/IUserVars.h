#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/IUserVar.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The variables of one mailbox, keyed by name in key form.
//
// Unlike the other collections, RefreshList leaves an earlier failure in Response: callers clear
// it with ResetResponse first. Remove sets the variable to the removal value ".|rm".
class TW_EXPORT IUserVars : public ICollection<IUserVar> {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // The owning mailbox's name, in key form.
    virtual QString UserName() const = 0;
    // Sets a variable on the server. sVariable is put in key form (written back); returns the
    // new variable, or nothing when the server refuses (its reply is in Response). Change a
    // variable the collection holds through its item instead.
    virtual std::shared_ptr<IUserVar> Add(QString& sVariable, const QString& sValue) = 0;
    // True when a variable is held under sVariable in key form (written back). Sends nothing.
    virtual bool Exists(QString& sVariable) const = 0;
};

} // namespace cvcomm121
