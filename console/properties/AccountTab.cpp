#include "AccountTab.h"

#include "console/foundation/modGeneral.h"

AccountTab::AccountTab(IAccountTabHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

bool AccountTab::MayCall() {
    return StillConnected() && !modGeneral::IsBusy();
}

bool AccountTab::StillConnected() {
    if (lost_) return false;
    // The console disconnected, or its socket closed, while a dialog of this tab was open.
    const auto server = modStartup::ServerObject;
    if (modStartup::ServerOperations && (!server || server->PortStatus() == 7)) return true;
    Settle(3);
    return false;
}

int AccountTab::Settle(int result) {
    if (result == 3 && !lost_) {
        lost_ = true;
        host_.ConnectionLost();
    }
    return result;
}
