#pragma once

#include "console/foundation/RelayServerDialog.h"

// The shape of the settings editor's mail exchanger and SMTP gateway dialogs: `newer` for the
// editions with TLS use and outbound address (which alone lower-case the server on OK),
// `gateway` for the default gateway list's caption and explanation.
RelayServerDialog::Shape ServerEditShape(const QString& formName, bool newer, bool gateway);
