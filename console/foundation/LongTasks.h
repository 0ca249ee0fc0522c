#pragma once

#include "ServerResult.h"

#include <QString>
#include <functional>

class ILongTask;

// The bodies the long-task window runs by task name. Each area registers its own from its
// Register function; the window looks a name up when its task starts.
namespace LongTasks {

// A task that succeeds or fails: the window answers Done or Failed for it.
using Body = std::function<bool(ILongTask& window, const QString& argument)>;
// A task that answers the server operations' own result code.
using CodeBody = std::function<ServerResult(ILongTask& window, const QString& argument)>;

// Registers the body of a task name; an empty body removes it.
void Register(const QString& name, Body body);
void RegisterCode(const QString& name, CodeBody body);

// The body registered under the exact name, as a result code; empty when there is none.
CodeBody Find(const QString& name);

} // namespace LongTasks
