#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/IMessage.h"

#include <QString>

namespace cvcomm121 {

// The server's frozen messages, in the server's order, keyed by their file name exactly as
// listed (no key form). Remove, Reschedule and Item take that key unchanged; a key that is not
// held raises error 5 before anything is sent.
class TW_EXPORT IFrozList : public ICollection<IMessage> {
public:
    // Resubmits the message under IndexKey to the delivery queue and drops it from the
    // collection once the server has accepted.
    virtual void Reschedule(QString& IndexKey) = 0;
};

} // namespace cvcomm121
