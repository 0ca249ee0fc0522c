/*
 * Ties the status text and the pointer to an object's lifetime. Nothing here counts nested
 * objects, so the end of an inner one already brings back the idle state for the outer.
 */
#include "ServerWork.h"

#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/MousePointer.h"

ServerWork::ServerWork(const QString& text) {
    show(text);
}

ServerWork::~ServerWork() {
    ServerConnection::Current().ShowIdle();
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
}

void ServerWork::show(const QString& text) {
    ServerConnection::Current().ShowWork(text);
    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
}
