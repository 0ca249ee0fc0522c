#pragma once

// The mail-processing windows, registered with the form factory by their names.
namespace MailProcForms {

void Register();

} // namespace MailProcForms
