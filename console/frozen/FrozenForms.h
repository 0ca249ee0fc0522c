#pragma once

// The frozen message queue's windows, registered with the form factory by window name.
namespace FrozenForms {

void Register();

} // namespace FrozenForms
