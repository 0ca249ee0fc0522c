#pragma once

// Registers the windows of the imports with the form factory.
namespace ImportForms {
void Register();
}
