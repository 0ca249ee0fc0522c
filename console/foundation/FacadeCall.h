#pragma once

// The server-operations facade's calls are repeated while the user asks to retry (2); the
// final result is 0, 1 or 3.
template <class Call> int UntilFinal(Call call) {
    int result;
    do {
        result = call();
    } while (result == 2);
    return result;
}
