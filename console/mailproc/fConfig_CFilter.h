#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IFilterLineEditor.h"

#include <QString>

class OrderedList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::comctl {
class ListView;
} // namespace platform::comctl
namespace platform::ui {
class PictureBox;
} // namespace platform::ui

// The editor of one server filter line: the program's path on the server, whether the server
// skips it for authenticated senders (servers 1.21 on) or white-listed addresses (1.23 on, where
// the caller's list has it), and its parameters in order. Created for one GetFilter call and
// unloaded by the caller; it talks to no server.
class fConfig_CFilter : public EntryDialog, public IFilterLineEditor {
    Q_OBJECT
public:
    explicit fConfig_CFilter(QWidget* parent = nullptr);

    bool GetFilter(QString& sAction, QString& sDisplay, bool bWLEX) override;

    QLabel* lblCaption() const { return lblCaption_; }
    QLineEdit* txtFilter() const { return txtFilter_; }
    QCheckBox* chkAEX() const { return chkAEX_; }
    QCheckBox* chkWLEX() const { return chkWLEX_; }
    OrderedList* parameters() const { return parameters_; }
    platform::comctl::ListView* lvParameters() const;
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void Load(const QString& sAction);
    void cmdOk_Click();

    platform::ui::PictureBox* pbIcon_;
    QLabel* lblCaption_;
    QLineEdit* txtFilter_;
    QCheckBox* chkAEX_;
    QCheckBox* chkWLEX_;
    OrderedList* parameters_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QString action_;
    QString display_;
};
