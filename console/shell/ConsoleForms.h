#pragma once

// Every window of the console made known to the form factory by its name: the general dialogs and
// each area's windows. The program calls it once at start-up and the window catalogue's test
// calls it too, so a new area is added here alone.
namespace ConsoleForms {

void Register();

} // namespace ConsoleForms
