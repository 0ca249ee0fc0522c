#pragma once

namespace CVCryptUI::modStartup {

// The program's product name, which titles its window and boxes.
inline constexpr const char* ProductName = "CVCrypt UI";

// Names the program, shows fMain modeless and returns; the program ends when fMain unloads.
void Main();

} // namespace CVCryptUI::modStartup
