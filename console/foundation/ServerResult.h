#pragma once

// What a call of the server operations (ICommands) came to.
enum class ServerResult {
    Done,   // done: read the library's objects now (also when the user chose Ignore for an odd reply)
    Failed, // failed, and the user has been told (or chose Abort)
    Retry,  // the user asked to retry: call again with the same arguments
    Lost,   // the connection is lost, or its wait was ended, and the console has disconnected
};
