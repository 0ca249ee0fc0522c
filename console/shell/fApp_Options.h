#pragma once

#include "IOptionsWindow.h"
#include "console/foundation/IUnsavedChanges.h"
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
class fApp_Options : public platform::ui::Form, public IOptionsWindow, public IUnsavedChanges {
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

    // A preference ticked otherwise than it is set, a filter added or removed, or a new security
    // password: what OK would store. Closing the console asks before they go, as Cancel drops them.
    bool HoldsUnsavedChanges() const override;
    bool AskDiscard() override;
    void Discard() override { Cancel(); }

    platform::comctl::TabStrip* tcPreferences() const { return tcPreferences_; }
    const std::array<QWidget*, 3>& panels() const { return panels_; }
    platform::comctl::ListView* lvOptions() const { return lvOptions_; }
    QPushButton* cmdRestoreDefaults() const { return cmdRestoreDefaults_; }
    QLabel* lblInfo_Security() const { return lblInfo_Security_; }
    const std::array<QWidget*, 3>& pbSecurity() const { return pbSecurity_; }
    const std::array<QGroupBox*, 2>& fraSecurity() const { return fraSecurity_; }
    QPushButton* cmdSecConfig() const { return cmdSecConfig_; }
    QPushButton* cmdSecUnLock() const { return cmdSecUnLock_; }
    platform::comctl::ListView* lvFilters() const { return lvFilters_; }
    QPushButton* cmdSecAdd() const { return cmdSecAdd_; }
    QPushButton* cmdSecDel() const { return cmdSecDel_; }
    QPushButton* cmdSecChangePass() const { return cmdSecChangePass_; }
    QPushButton* cmdSecLock() const { return cmdSecLock_; }
    QLabel* lblInfo_Config() const { return lblInfo_Config_; }
    QPushButton* cmdConfig() const { return cmdConfig_; }
    QPushButton* cmdOkay() const { return cmdOkay_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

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

    platform::comctl::TabStrip* tcPreferences_;
    std::array<QWidget*, 3> panels_{}; // pbTabGeneral, pbTabSecurity, pbTabServer
    platform::ui::PictureBox* pbIconPreferences_;
    platform::ui::PictureBox* pbIconSecurity_;
    platform::ui::PictureBox* pbIconServerConfig_;

    platform::comctl::ListView* lvOptions_;
    QPushButton* cmdRestoreDefaults_;

    QLabel* lblInfo_Security_;
    std::array<QWidget*, 3> pbSecurity_{}; // set-up, unlock, filters
    std::array<QGroupBox*, 2> fraSecurity_{};
    std::array<QWidget*, 3> pbSecurityFill_{}; // the fill boxes inside the pages
    QLabel* lblSecurityConfig_;
    QLabel* lblSecurityUnlock_;
    QPushButton* cmdSecConfig_;
    QPushButton* cmdSecUnLock_;
    platform::comctl::ListView* lvFilters_;
    QPushButton* cmdSecAdd_;
    QPushButton* cmdSecDel_;
    QPushButton* cmdSecChangePass_;
    QPushButton* cmdSecLock_;

    QLabel* lblInfo_Config_;
    QPushButton* cmdConfig_;

    QPushButton* cmdOkay_;
    QPushButton* cmdCancel_;

    platform::comctl::PopupMenu* mnuFilter_;
    QTimer tmrTheme_;
    QString heldLock_;
    // The filters and the lock as the window read them from the security.
    QStringList readFilters_;
    QString readLock_;
};
