#pragma once

#include "cvcomm121/CVUserType.h"
#include "cvcomm121/ICollection.h"
#include "cvcomm121/IUser.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The mailboxes and mailing lists of one domain, keyed by name in key form.
class TW_EXPORT IUsers : public ICollection<IUser> {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // Creates an account on the server. On success sUserName holds its key form and the new
    // account is returned; otherwise nothing is returned and the reply is in Response. A type
    // other than the two known sends nothing and returns nothing.
    virtual std::shared_ptr<IUser> Add(QString& sUserName, const QString& sPassword,
                                       CVUserType eUserType) = 0;
    // True when an account is held under sUserName in key form (written back). Sends nothing.
    virtual bool Exists(QString& sUserName) const = 0;
};

} // namespace cvcomm121
