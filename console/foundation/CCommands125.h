#pragma once

#include "CVCommands.h"

// The server operations for servers of version 1.25 and later.
class CCommands125 : public CVCommands {
public:
    CCommands125() : CVCommands(KnownReplies::Edition::V125) {}
};
