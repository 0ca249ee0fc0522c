#pragma once

#include <QString>

namespace platform::comctl {
class ListView;
}

// The window names of the main window's views, as the form factory and the main window's view
// table know them: the welcome and update pages and the list views below.
namespace ViewWindow {
inline constexpr QLatin1String Welcome{"fApp_Welcome"};
inline constexpr QLatin1String Update{"fUpdate_View"};
inline constexpr QLatin1String Domains{"fDomain_List"};
inline constexpr QLatin1String Mailboxes{"fUser_List"};
inline constexpr QLatin1String CustomDomains{"fCustDomain_List"};
inline constexpr QLatin1String MailboxSearch{"fUser_Search"};
inline constexpr QLatin1String Pop3Connectors{"fPop3Conn_List"};
inline constexpr QLatin1String FrozenList{"fFroz_List"};
} // namespace ViewWindow

// The interface of the main window's list views (domains, custom domains, mailboxes, search,
// POP3 connectors, frozen messages). The main window reaches every view through it to switch
// the description bar, to bring the Action menu up to date and to read the list;
// modGeneral::IsViewWindow tells whether a window implements it.
//
// The bare interface does nothing: false, 0, nullptr and no effect from every member; each view
// implements them all.
class IViewWindow {
public:
    virtual ~IViewWindow() = default;

    virtual bool DescriptionBar() const { return false; }
    virtual void setDescriptionBar(bool /*visible*/) {}
    virtual bool ViewLarge() const { return false; }
    virtual bool ViewSmall() const { return false; }
    virtual bool ViewDetails() const { return false; }
    virtual bool ViewList() const { return false; }
    virtual int ListCount() const { return 0; }
    // The view's list, which the main window reads the selection of and the preferences draw
    // grid lines in; nullptr for a view without one.
    virtual platform::comctl::ListView* List() const { return nullptr; }
    // 0 large icons, 1 details, 2 small icons, 3 list.
    virtual int ListStyle() const { return 0; }
    virtual void setListStyle(int /*style*/) {}
    // The access-security mode under which the list was last filled.
    virtual int SecurityContext() const { return 0; }
    // The main window brings the view to the front again (the view opened again, or brought back
    // from the history): rows filled under other preferences are filled again.
    virtual void ShownAgain() {}
    virtual void DeleteSelected() {}
    virtual void RefreshList(bool /*FullRefresh*/) {}
    virtual void ShowExtra(const QString& /*key*/) {}
    virtual void UpdateActionMenu() {}
    virtual void ViewSelected() {}
};
