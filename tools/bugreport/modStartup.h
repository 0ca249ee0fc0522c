#pragma once

namespace CVBugReport::modStartup {

// The program's product name, which titles its window and boxes, and what it is for; both as
// its --version and its desktop entry give them.
inline constexpr const char* ProductName = "Tarnwick Bug Reporting Wizard";
inline constexpr const char* Description =
    "A small utility designed to send a bug report or suggestion about Tarnwick to Varnholt.";

// Names the program, shows the bug report wizard's tool edition modeless and returns; the
// program ends when the wizard unloads itself after Cancel or a report the service took.
void Main();

} // namespace CVBugReport::modStartup
