#include "ListEditorTab.h"

#include "modGeneral.h"

ListEditorTab::ListEditorTab(IListEditorHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

bool ListEditorTab::MayCall() {
    return StillConnected() && !modGeneral::IsBusy();
}

bool ListEditorTab::StillConnected() {
    if (lost_) return false;
    // The console disconnected while a dialog of this panel was open (a dropped socket that no
    // one has noticed yet is the facade's to find: its call reports the loss and disconnects).
    if (modStartup::ServerOperations) return true;
    Settle(3);
    return false;
}

int ListEditorTab::Settle(int result) {
    if (result == 3 && !lost_) {
        lost_ = true;
        host_.ConnectionLost();
    }
    return result;
}
