#pragma once

namespace CVCryptUI::modStartup {

// The program's product name, which titles its window and boxes, and what it is for; both as
// its --version and its desktop entry give them.
inline constexpr const char* ProductName = "CVCrypt UI";
inline constexpr const char* Description =
    "A small utility designed to encrypt a string using the Corvane hash function.";

// Names the program, shows fMain modeless and returns; the program ends when fMain unloads.
void Main();

} // namespace CVCryptUI::modStartup
