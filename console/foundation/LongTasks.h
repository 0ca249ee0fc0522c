#pragma once

#include "ServerCall.h"
#include "ServerResult.h"

#include <QString>
#include <functional>

class ILongTask;

// The bodies the long-task window runs by task name. Each area registers its own from its
// Register function; the window looks a name up when its task starts.
namespace LongTasks {

// A task makes its calls of the server through ServerCall, each as a step of work that keeps the
// console busy from its first call to its last (WithinBusyWork), and answers what it came to:
// Done when its work is done, Failed when it is not (the user has been told what there was to
// tell), Lost when the connection went (the console has disconnected, and the caller shows
// nothing of its own). A task that passes a call's answer on passes the whole CallAnswer, with
// the entry the call found gone.
using Body = std::function<CallAnswer(ILongTask& window, const QString& argument)>;

// Registers the body of a task name; an empty body removes it.
void Register(const QString& name, Body body);

// The body registered under the exact name; empty when there is none.
Body Find(const QString& name);

} // namespace LongTasks
