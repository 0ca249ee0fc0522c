#pragma once

// Registers the windows of the online services with the form factory, and the update settings
// and the news cache with the shell (console/foundation/IOnlineServices.h).
namespace OnlineForms {
void Register();
}
