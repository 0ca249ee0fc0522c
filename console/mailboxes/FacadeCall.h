#pragma once

// Runs a server operation of the facade again for as long as the user asks to retry (result
// 2) and returns the result it ends with.
template <class Call> int Repeat(Call call) {
    int result;
    do {
        result = call();
    } while (result == 2);
    return result;
}
