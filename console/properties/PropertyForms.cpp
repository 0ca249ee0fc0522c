#include "PropertyForms.h"

#include "platform/ui/FormFactory.h"

namespace PropertyForms {

void Register() {}

} // namespace PropertyForms
