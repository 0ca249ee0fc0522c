#pragma once

#include <QtGlobal>

namespace cvcomm121 {

// The kind of an account.
enum CVUserType : qint32 {
    cvUserStandard = 0,    // a mailbox, type letter "U"
    cvUserMailingList = 1, // a mailing list, type letter "M"
};

} // namespace cvcomm121
