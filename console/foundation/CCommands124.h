#pragma once

#include "CVCommands.h"

// The server operations for servers of version 1.24.
class CCommands124 : public CVCommands {
public:
    CCommands124() : CVCommands(KnownReplies::Edition::V124) {}
};
