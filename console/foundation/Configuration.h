#pragma once

#include <QtGlobal>

#include <functional>

// The console's local preferences, kept in the registry under "SOFTWARE\Varnholt\Tarnwick":
// machine-wide ones under HKEY_LOCAL_MACHINE (written only by an administrator) and the
// user's own under HKEY_CURRENT_USER. Loads itself when created and writes itself back when
// destroyed and on Save. The getters of the icon sizes, the navigation bar's width, the window
// state and the list styles bring an out-of-range value back into range and keep it, so they
// are not const.
class Configuration {
public:
    // userIsAdmin answers the console's administrator flag; it is asked at every save, since
    // start-up sets the flag only after the preferences have been loaded.
    explicit Configuration(std::function<bool()> userIsAdmin);
    // Saves; a failure at this point can only be logged.
    ~Configuration();
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    bool AlwaysRefresh() const { return alwaysRefresh_; }
    void setAlwaysRefresh(bool value) { alwaysRefresh_ = value; }
    bool AppFirstRun() const { return appFirstRun_; }
    void setAppFirstRun(bool value) { appFirstRun_ = value; }
    bool AppFirstRunUser() const { return appFirstRunUser_; }
    void setAppFirstRunUser(bool value) { appFirstRunUser_ = value; }
    bool DisplayDomains() const { return displayDomains_; }
    void setDisplayDomains(bool value) { displayDomains_ = value; }
    bool DisplayExtraDomain() const { return displayExtraDomain_; }
    void setDisplayExtraDomain(bool value) { displayExtraDomain_ = value; }
    bool DisplayExtraMailbox() const { return displayExtraMailbox_; }
    void setDisplayExtraMailbox(bool value) { displayExtraMailbox_ = value; }
    bool DisplaySearchCount() const { return displaySearchCount_; }
    void setDisplaySearchCount(bool value) { displaySearchCount_ = value; }
    bool ForceLowerCase() const { return forceLowerCase_; }
    void setForceLowerCase(bool value) { forceLowerCase_ = value; }
    bool ImportBetaSettings() const { return importBetaSettings_; }
    void setImportBetaSettings(bool value) { importBetaSettings_ = value; }

    qint32 NavbarWidth();
    void setNavbarWidth(qint32 twips);
    qint32 NavbarIconSize();
    void setNavbarIconSize(qint32 pixels);
    bool NavbarVisible() const { return navbarVisible_; }
    void setNavbarVisible(bool value) { navbarVisible_ = value; }

    bool ShowDescriptionBar() const { return showDescriptionBar_; }
    void setShowDescriptionBar(bool value) { showDescriptionBar_ = value; }
    bool ShowGridLines() const { return showGridLines_; }
    void setShowGridLines(bool value) { showGridLines_ = value; }
    bool ShowStatusBar() const { return showStatusBar_; }
    void setShowStatusBar(bool value) { showStatusBar_ = value; }
    qint32 ToolbarIconSize();
    void setToolbarIconSize(qint32 pixels);
    bool UpdateContent() const { return updateContent_; }
    void setUpdateContent(bool value) { updateContent_ = value; }
    bool UpdateProduct() const { return updateProduct_; }
    void setUpdateProduct(bool value) { updateProduct_ = value; }

    // The main window's placement, in twips; WindowAppState 0 normal, 1 or 2 maximised.
    qint32 WindowAppHeight() const { return windowAppHeight_; }
    void setWindowAppHeight(qint32 twips) { windowAppHeight_ = twips; }
    qint32 WindowAppLeft() const { return windowAppLeft_; }
    void setWindowAppLeft(qint32 twips) { windowAppLeft_ = twips; }
    qint32 WindowAppState();
    void setWindowAppState(qint32 state);
    qint32 WindowAppTop() const { return windowAppTop_; }
    void setWindowAppTop(qint32 twips) { windowAppTop_ = twips; }
    qint32 WindowAppWidth() const { return windowAppWidth_; }
    void setWindowAppWidth(qint32 twips) { windowAppWidth_ = twips; }

    // List styles: 0 large icons, 1 details, 2 small icons, 3 list.
    qint32 WindowCDomainStyle();
    void setWindowCDomainStyle(qint32 style);
    qint32 WindowDomainStyle();
    void setWindowDomainStyle(qint32 style);
    qint32 WindowMailboxStyle();
    void setWindowMailboxStyle(qint32 style);
    qint32 WindowSearchStyle();
    void setWindowSearchStyle(qint32 style);
    qint32 WindowPop3ConnStyle();
    void setWindowPop3ConnStyle(qint32 style);
    qint32 WindowUndeliverableStyle();
    void setWindowUndeliverableStyle(qint32 style);

    // Loads the preferences from the registry again.
    void Reload();
    // Puts defaults into memory only; RestoreUI adds the window and bar defaults to RestoreUser.
    void RestoreDefaults(bool RestoreUser, bool RestoreMachine, bool RestoreUI);
    // Writes the preferences; raises the registry's error. The user's values are written even
    // when the machine-wide ones fail; that failure is raised afterwards.
    void Save();

private:
    void LoadPreferences();
    void SavePreferences();

    std::function<bool()> userIsAdmin_;

    // A value that cannot be read keeps what is held here, so everything starts at false or 0.
    bool alwaysRefresh_ = false;
    bool appFirstRun_ = false;
    bool appFirstRunUser_ = false;
    bool displayDomains_ = false;
    bool displayExtraDomain_ = false;
    bool displayExtraMailbox_ = false;
    bool displaySearchCount_ = false;
    bool forceLowerCase_ = false;
    bool importBetaSettings_ = false;
    qint32 navbarIconSize_ = 0;
    qint32 navbarWidth_ = 0;
    bool navbarVisible_ = false;
    bool showDescriptionBar_ = false;
    bool showGridLines_ = false;
    bool showStatusBar_ = false;
    qint32 toolbarIconSize_ = 0;
    bool updateContent_ = false;
    bool updateProduct_ = false;
    qint32 windowAppHeight_ = 0;
    qint32 windowAppLeft_ = 0;
    qint32 windowAppState_ = 0;
    qint32 windowAppTop_ = 0;
    qint32 windowAppWidth_ = 0;
    qint32 windowCDomainStyle_ = 0;
    qint32 windowDomainStyle_ = 0;
    qint32 windowMailboxStyle_ = 0;
    qint32 windowSearchStyle_ = 0;
    qint32 windowPop3ConnStyle_ = 0;
    qint32 windowUndeliverableStyle_ = 0;
};
