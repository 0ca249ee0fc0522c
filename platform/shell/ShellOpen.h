#pragma once

#include <QString>
#include <functional>

// The desktop's "open" of a document or an address: whatever program the desktop has chosen for
// it. Nothing of ours builds a command line from the target.
namespace platform::shell {

// False when the desktop could not open it: no opener could be started, or the target is a
// file of a type no program on the desktop opens, or an address of a scheme (a web page's
// "http") no program on the desktop shows (nothing is started then).
bool shellOpen(const QString& target);

// Replaces the desktop for tests (empty: the desktop again).
void setShellOpenHandler(std::function<bool(const QString& target)> handler);

} // namespace platform::shell
