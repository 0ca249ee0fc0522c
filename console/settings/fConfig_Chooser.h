#pragma once

#include "console/foundation/modGeneral.h"

#include "platform/ui/Form.h"

class QComboBox;
class QLabel;
class QPushButton;

// Warns that the connected server's version fits no edition of the settings editor and lets
// the administrator open one of the four anyway. Modeless; it unloads itself when either button
// is used, and opens an editor only from "&Use Compatibility Mode" (Enter and Escape cancel).
class fConfig_Chooser : public platform::ui::Form {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName = SettingsWindow::Chooser;

    // Selects the 1.25 row for a server from 1.25 on, else the 1.19 - 1.22 row.
    explicit fConfig_Chooser(QWidget* parent = nullptr);

    // The editor's form name of each row.
    static QString EditionOfRow(int row);

    QComboBox* cmbCompat() const { return cmbCompat_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel* lblMessage_;
    QLabel* lblWarning_;
    QLabel* lblCompat_;
    QComboBox* cmbCompat_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
};
