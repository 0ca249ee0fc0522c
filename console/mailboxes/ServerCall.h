#pragma once

#include "console/foundation/ICommands.h"
#include "console/foundation/modStartup.h"

// A server operation as the mailbox dialogs run it: called again for as long as it answers
// anything but 0 (done), 1 (failed, the user was told) or 3 (connection lost): 2 is the user's
// Retry, and any other answer is treated alike. Without a server-operations object (no
// connection) the answer is 1.
template <class Call> int SettledServerCall(Call call) {
    const auto commands = modStartup::ServerOperations;
    if (!commands) return 1;
    int result;
    do {
        result = call(*commands);
    } while (result != 0 && result != 1 && result != 3);
    return result;
}
