#pragma once

#include <QString>
#include <memory>

class OBButton;
class ParentViews;
class fApp_Parent;

// The main window's command dispatch: menu keys, toolbar buttons, the New and navigation bar
// menus, the navigation bar, the status-bar panels, the welcome page's links and the commands
// on the current view.
class ParentCommands {
public:
    ParentCommands(fApp_Parent& window, ParentViews& views);

    // Wires the window's menus, toolbars, status bar and navigation bar to their commands.
    void ConnectCommands();
    void MenuBar_Click(int index);
    void RunMenuKey(const QString& key);
    void Toolbar_ButtonClick(int index);
    void Toolbar_ButtonDropDown(int index);
    void mnuNew_Click(int index);
    void mnuOfficeBar_Click(int index);
    void OfficeBar_ButtonClick(std::shared_ptr<OBButton> button);
    void ClickOfficeButton(const QString& sButtonGroup, const QString& sButtonKey);
    void OfficeBar_MouseUp(int button);
    void StatusBar_PanelClick(int index);
    void tbMenu_MenuDropDown();
    void WelcomeCommand(const QString& command, const QString& argument);
    void pWindowRefresh();
    void ExportCurrentList();
    void ShowProperties();
    void OpenHelpLink(int product, int link);
    void ShellOpen(const QString& target);
    // The host of the maker's web service.
    static QString ServiceHost();

private:
    // The one gate of every command that reaches the main window (a menu or toolbar key, an
    // entry of the New menu, a navigation item, a status-bar panel, a welcome page link): true
    // while a load or another server call runs and `command` would change, clear, reload or
    // export a view, or open a window that calls the server. Such a command is refused for the
    // moment, as the navigation bar refuses it: the work under way ends first, its view whole.
    static bool RefusedWhileBusy(const QString& command);

    fApp_Parent& window_;
    ParentViews& views_;
};
