#pragma once

#include "cvmime10/IMessage.h"

#include <QByteArray>

// Parsing a frozen message can take long (a large message, or one built to be costly), so it runs
// on a worker thread while the caller's event loop keeps the console drawn and its timers ticking.
namespace BackgroundParse {

// Runs message->ParseMessage(text) on a worker thread and waits for it in a local event loop.
// The caller must not touch `message` from elsewhere while this runs. True when the parse
// returned, false when it raised.
bool Parse(const cvmime10::MessagePtr& message, const QByteArray& text);

} // namespace BackgroundParse
