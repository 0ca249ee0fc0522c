#pragma once

// Registers the windows of the online services with the form factory.
namespace OnlineForms {
void Register();
}
