#pragma once

#include "ServerResult.h"

// The one rule for repeating a call of the server-operations facade: a call is made again for as
// long as it answers Retry (the user chose Retry), and its first other answer is returned: Done,
// Failed (the user was told) or Lost (the connection is lost). A window calls the server through
// ServerCall, which is built on it.
template <class Call> ServerResult UntilFinal(Call call) {
    ServerResult result;
    do {
        result = call();
    } while (result == ServerResult::Retry);
    return result;
}
