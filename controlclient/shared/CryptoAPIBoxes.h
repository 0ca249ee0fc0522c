#pragma once

namespace cvcomm121 {

// For the programs with a user interface (the console, the password encoding tool): shows what
// CryptoAPI has to tell the user in the message boxes of platform/ui, where a test scripts them
// like every other box. The control client library never links this, so it stays free of
// widgets and shows nothing.
void ShowCryptoAPIMessagesInBoxes();

} // namespace cvcomm121
