#pragma once

// What a call of the server operations (ICommands) came to.
enum class ServerResult {
    Done,   // done: read the library's objects now (also when the user chose Ignore for an odd reply)
    Failed, // failed, and the user has been told (or chose Abort)
    Retry,  // the user asked to retry: call again with the same arguments
    Lost,   // the connection is lost, or its wait was ended, and the console has disconnected
};

// How the administrator answered the server's unexpected replies, counted for the whole session:
// Ignore goes on as after Done although the server never said it carried the call out, and Abort
// gives the call up (Failed). What depends on the server having taken a call (the kept list drops
// an upload only then) compares the counts before and after it.
struct UnexpectedReplies {
    static inline int ignored = 0;
    static inline int aborted = 0;
};
