#pragma once

#include "console/foundation/IViewWindow.h"
#include "platform/ui/Form.h"

#include <memory>

class ViewBanner;

namespace platform::comctl {
class ListView;
}

// "Custom Domains": the main window's view of the connected server's custom domains, the
// unnamed one included. Rows are keyed by the name lower-cased; each row's tag is the name in
// key form ("*" for the unnamed one), which is what the server calls and the editor receive.
class fCustDomain_List : public platform::ui::Form, public IViewWindow {
    Q_OBJECT
public:
    explicit fCustDomain_List(QWidget* parent = nullptr);
    ~fCustDomain_List() override;

    // Refills the rows; fetches first when asked or while the collection was never fetched.
    void RefreshList(bool bRefreshServer) override;
    void ShowExtra(const QString&) override {} // custom domains have no extra column
    void DeleteSelected() override;
    void ViewSelected() override;
    void UpdateActionMenu() override;
    int SecurityContext() const override { return SecurityContext_; }

    bool DescriptionBar() const override;
    void setDescriptionBar(bool visible) override;
    bool ViewLarge() const override { return true; }
    bool ViewSmall() const override { return true; }
    bool ViewDetails() const override { return true; }
    bool ViewList() const override { return true; }
    int ListCount() const override;
    int ListStyle() const override;
    void setListStyle(int style) override;

    platform::comctl::ListView* lvCDomains() const { return lvCDomains_; }
    QWidget* Banner() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void KeyDown(int& keyCode, int shift);
    void MouseUp(int button);
    void PopupActionMenu(QPoint at);

    platform::comctl::ListView* lvCDomains_;
    std::unique_ptr<ViewBanner> Banner_;
    qint32 SecurityContext_ = 0;
};
