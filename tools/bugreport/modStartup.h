#pragma once

namespace CVBugReport::modStartup {

// The program's product name, which titles its window and boxes.
inline constexpr const char* ProductName = "Tarnwick Bug Reporting Wizard";

// Names the program, shows the bug report wizard's tool edition modeless and returns; the
// program ends when the wizard unloads itself after Cancel or Finish.
void Main();

} // namespace CVBugReport::modStartup
