#pragma once

#include "CustomActionKind.h"

// The custom actions a domain's mail-processing file may hold.
const CustomActionKinds& DomainActionKinds();
