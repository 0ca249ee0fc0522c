#pragma once

#include "CustomActionKind.h"

// The custom actions a domain's mail-processing file may hold.
const CustomActionKinds& DomainActionKinds();
// The domain's kinds less the one of `keyword`, for files that cannot hold that action.
CustomActionKinds DomainActionKindsWithout(const QString& keyword);
