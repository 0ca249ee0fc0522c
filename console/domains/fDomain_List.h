#pragma once

#include "console/foundation/IViewWindow.h"
#include "platform/ui/Form.h"

#include <memory>

class ViewBanner;

namespace platform::comctl {
class ListView;
}

// "Local Domains": the main window's view of the connected server's domains, one row per
// domain the access security does not hide, with the count of its mailboxes. Rows are keyed by
// the domain in list-key form, lower-cased, and made from the library's domain collection.
class fDomain_List : public platform::ui::Form, public IViewWindow {
    Q_OBJECT
public:
    explicit fDomain_List(QWidget* parent = nullptr);
    ~fDomain_List() override;

    // Refills the rows; with bRefreshServer the domain list is fetched first.
    void RefreshList(bool bRefreshServer) override;
    // ShowExtra with its result: counts the mailboxes of the row keyed sKey, or of every row
    // for "*"; false when the server's search failed.
    bool CountMailboxes(const QString& sKey);
    void ShowExtra(const QString& sKey) override { CountMailboxes(sKey); }
    void DeleteSelected() override;
    void ViewSelected() override;
    Q_INVOKABLE void ViewProperties(qint32 lCurrentTab);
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

    platform::comctl::ListView* lvDomains() const { return lvDomains_; }
    QWidget* Banner() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    // Handles a final facade result other than 0; false when the caller must stop (and may no
    // longer touch the window when it went away).
    static bool Proceed(int result);
    void ColumnClick(int column);
    void KeyDown(int& keyCode, int shift);
    void MouseUp(int button);
    void PopupActionMenu(QPoint at);

    platform::comctl::ListView* lvDomains_;
    std::unique_ptr<ViewBanner> Banner_;
    qint32 SecurityContext_ = 0;
};
