#pragma once

#include "IOptionsWindow.h"
#include "platform/ui/Form.h"

#include <QTimer>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace platform::comctl {
class ListItem;
class ListView;
class PopupMenu;
class TabStrip;
} // namespace platform::comctl
namespace platform::ui {
class PictureBox;
}

// The preferences window: the local preferences as check boxes, the access security of the
// connected server and the way to the server settings. One instance at a time, modeless. The
// check boxes reach the preferences only on OK; the security commands change the shared
// security at once, OK writes it to the server and Cancel (also the close box) loads it back
// from there.
class fApp_Options : public platform::ui::Form, public IOptionsWindow {
    Q_OBJECT
public:
    explicit fApp_Options(QWidget* parent = nullptr);
    ~fApp_Options() override;

    // Shows the security page and enables the controls that fit the connection and the mode.
    Q_INVOKABLE void RefreshView() override;
    // Selects the tab with that key ("tabGeneral", "tabSecurity", "tabServer") and shows its panel.
    Q_INVOKABLE void TabSelect(const QString& sTabKey) override;
    // Shows the window, or brings it to the front with the focus when it is open already.
    Q_INVOKABLE void SetFocus() override;

    // The lock text OK writes, in the server's password encoding.
    QString HeldLock() const { return heldLock_; }

    platform::comctl::TabStrip* tcPreferences;
    std::array<QWidget*, 3> panels{}; // pbTabGeneral, pbTabSecurity, pbTabServer
    platform::ui::PictureBox* pbIconPreferences;
    platform::ui::PictureBox* pbIconSecurity;
    platform::ui::PictureBox* pbIconServerConfig;

    platform::comctl::ListView* lvOptions;
    QPushButton* cmdRestoreDefaults;

    QLabel* lblInfo_Security;
    std::array<QWidget*, 3> pbSecurity{}; // set-up, unlock, filters
    std::array<QGroupBox*, 2> fraSecurity{};
    std::array<QWidget*, 3> pbSecurityFill{}; // the fill boxes inside the pages
    QLabel* lblSecurityConfig;
    QLabel* lblSecurityUnlock;
    QPushButton* cmdSecConfig;
    QPushButton* cmdSecUnLock;
    platform::comctl::ListView* lvFilters;
    QPushButton* cmdSecAdd;
    QPushButton* cmdSecDel;
    QPushButton* cmdSecChangePass;
    QPushButton* cmdSecLock;

    QLabel* lblInfo_Config;
    QPushButton* cmdConfig;

    QPushButton* cmdOkay;
    QPushButton* cmdCancel;

    platform::comctl::PopupMenu* mnuFilter;
    QTimer tmrTheme;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void LoadOptions();
    void SetChecks();
    void AddFilterRow(const QString& keyword, qint32 kind);
    void ShowTab();

    void RestoreDefaults();
    void Okay();
    void Cancel();
    void AddFilter();
    void RemoveFilters();
    void ChangePassword();
    void LockSecurity();
    void UnlockSecurity();
    void ConfigureSecurity();
    void RefreshViews();
    void FilterKeyDown(int& keyCode, int modifiers);
    void FilterMouseUp(int button, QPoint pos);
    void FilterMenuClick(int index);

    QString heldLock_;
};
