#pragma once

#include "console/foundation/ListViewWindow.h"

// "Custom Domains": the main window's view of the connected server's custom domains, the
// unnamed one included. Rows are keyed by the name lower-cased; each row's tag is the name in
// key form ("*" for the unnamed one), which is what the server calls and the editor receive.
class fCustDomain_List : public ListViewWindow {
    Q_OBJECT
public:
    explicit fCustDomain_List(QWidget* parent = nullptr);

    // Refills the rows; fetches first when asked or while the collection was never fetched.
    void RefreshList(bool bRefreshServer) override;
    void ShowExtra(const QString&) override {} // custom domains have no extra column
    void DeleteSelected() override;
    void ViewSelected() override;
    void UpdateActionMenu() override;

    platform::comctl::ListView* lvCDomains() const { return List(); }
};
