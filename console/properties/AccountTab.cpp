#include "AccountTab.h"

#include "console/foundation/modGeneral.h"

AccountTab::AccountTab(IAccountTabHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

bool AccountTab::MayCall() {
    if (lost_) return false;
    // The console disconnected while a dialog of this tab was open.
    if (!modStartup::ServerOperations) {
        Settle(3);
        return false;
    }
    return !modGeneral::IsBusy();
}

int AccountTab::Settle(int result) {
    if (result == 3 && !lost_) {
        lost_ = true;
        host_.ConnectionLost();
    }
    return result;
}
