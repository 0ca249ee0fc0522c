#pragma once

// The property windows made known to the form factory under their window names, so the views
// that do not link against them can open them.
namespace PropertyForms {

void Register();

} // namespace PropertyForms
