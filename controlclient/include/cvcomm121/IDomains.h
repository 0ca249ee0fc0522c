#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/IDomain.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The domains that the server hosts, keyed by name in key form, in the server's order.
class TW_EXPORT IDomains : public ICollection<IDomain> {
public:
    // Adds a domain on the server. sDomain is put in key form (written back); returns the new
    // domain, or nothing when the server refuses (its reply is in Response).
    virtual std::shared_ptr<IDomain> Add(QString& sDomain) = 0;
    // True when a domain is held under sDomain in key form (written back). Sends nothing.
    virtual bool Exists(QString& sDomain) const = 0;
};

} // namespace cvcomm121
