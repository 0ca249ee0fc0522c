#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IMailProcCommandEditor.h"
#include "console/foundation/IMailProcFilterEditor.h"

#include <QString>

class OrderedList;
class PortBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ctxUpDown;

namespace platform::comctl {
class ListView;
} // namespace platform::comctl
namespace platform::ui {
class PictureBox;
} // namespace platform::ui

// The editor of one program line of a custom action: the external command editor
// (fMailProc_CmdEdit, an "EXTERNAL" line) and its twin the filter editor (fMailProc_FilterEdit,
// a "FILTER" line). The path on the server, its priority, how long the server waits for it and
// its parameters in order. Created for one GetCommand or GetFilter call and unloaded by the
// caller.
class fMailProc_CmdEdit : public EntryDialog, public IMailProcCommandEditor, public IMailProcFilterEditor {
    Q_OBJECT
public:
    enum class Twin { Command, Filter };
    explicit fMailProc_CmdEdit(Twin twin, QWidget* parent = nullptr);

    // An empty sAction adds a line; any other is the line to edit (fields 2 to 4 present). True
    // on OK with the new line (no CR LF) in sAction and the path's file name in sDisplay; on
    // Cancel both come back as given. Each member serves its own twin.
    bool GetCommand(QString& sAction, QString& sDisplay) override;
    bool GetFilter(QString& sAction, QString& sDisplay) override;

    // The text after the path's last backslash; the whole path without one.
    static QString pFileNamePart(const QString& path);

    // The wait time the line gets: the box after its leave rule, held to 0..600.
    qint32 WaitTime() const;

    Twin twin() const { return twin_; }
    QLabel* lblCaption() const { return lblCaption_; }
    QLineEdit* txtCommand() const { return txtCommand_; } // txtFilter in the filter editor
    QComboBox* cmbPriority() const { return cmbPriority_; }
    QLineEdit* txtWaitTime() const { return txtWaitTime_; }
    ctxUpDown* updWaitTime() const { return updWaitTime_; }
    OrderedList* parameters() const { return parameters_; }
    platform::comctl::ListView* lvParameters() const;
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    bool Edit(QString& sAction, QString& sDisplay);
    void Load(const QString& sAction);
    void cmdOk_Click();

    Twin twin_;
    platform::ui::PictureBox* pbIcon_;
    QLabel* lblCaption_;
    QLineEdit* txtCommand_;
    QComboBox* cmbPriority_;
    QLineEdit* txtWaitTime_;
    ctxUpDown* updWaitTime_;
    PortBox* waitBox_;
    OrderedList* parameters_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QString action_;
    QString display_;
};
