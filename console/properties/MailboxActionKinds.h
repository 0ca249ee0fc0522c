#pragma once

#include "console/foundation/CustomActionKind.h"

// The custom actions an account's own file may hold (a mailbox's, or a mailing list's): the
// domain's, less continuing delivery, since the wizard's last choice there saves to the mailbox.
const CustomActionKinds& MailboxActionKinds();
