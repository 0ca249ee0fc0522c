#pragma once

#include "ICommands.h"
#include "modStartup.h"

// The one rule for calling the server-operations facade: a call is made again for as long as it
// answers Retry (the user chose Retry), and its first other answer is returned: Done, Failed (the
// user was told) or Lost (the connection is lost).
template <class Call> ServerResult UntilFinal(Call call) {
    ServerResult result;
    do {
        result = call();
    } while (result == ServerResult::Retry);
    return result;
}

// The same for a call on the console's server operations (a callable taking ICommands&). Without
// them (the console is not connected) nothing is called and the answer is Failed.
template <class Call> ServerResult UntilFinalOnServer(Call call) {
    const auto commands = modStartup::ServerOperations;
    if (!commands) return ServerResult::Failed;
    return UntilFinal([&] { return call(*commands); });
}
