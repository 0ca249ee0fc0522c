#pragma once

#include "ICommands.h"
#include "modStartup.h"

// The one rule for calling the server-operations facade: a call is made again for as long as it
// answers 2 (the user chose Retry), and its first other answer is returned: 0 done, 1 failed (the
// user was told), 3 the connection is lost. The facade answers nothing else; an answer outside
// 0..3 would be taken as final too, never retried for ever.
template <class Call> int UntilFinal(Call call) {
    int result;
    do {
        result = call();
    } while (result == 2);
    return result;
}

// The same for a call on the console's server operations (a callable taking ICommands&). Without
// them (the console is not connected) nothing is called and the answer is 1.
template <class Call> int UntilFinalOnServer(Call call) {
    const auto commands = modStartup::ServerOperations;
    if (!commands) return 1;
    return UntilFinal([&] { return call(*commands); });
}
