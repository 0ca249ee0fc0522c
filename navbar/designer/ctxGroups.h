#pragma once

#include "OBButton.h"
#include "platform/ui/CommonDialog.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class PreviewBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ctxOutlookBar;
namespace platform::comctl {
class TreeNode;
class TreeView;
} // namespace platform::comctl

// The designer's groups and buttons editor: a working copy of the selected bar's groups and
// items in a tree, with a panel for the chosen button. Nothing reaches the bar before
// ApplyChanges, which hands the whole copy over.
class ctxGroups : public QWidget {
    Q_OBJECT
public:
    explicit ctxGroups(QWidget* parent = nullptr);
    ~ctxGroups() override;

    // Write-only: every assignment raises Modified.
    void setChanged(bool value);
    void ApplyChanges();
    // Element 0 is the bar edited; reselecting it keeps the working copy and its edits.
    void SelectionChanged(const QList<QWidget*>& SelectedControls);

    ctxOutlookBar* editedControl() const;
    OBButtonPtr workingRoot() const { return root_; }
    OBButtonPtr currentButton() const { return current_; }
    bool filling() const { return filling_; }

    platform::comctl::TreeView* trvGroups = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdRemove = nullptr, *cmdRename = nullptr;
    QWidget* picControls = nullptr;
    QLineEdit *txtCaption = nullptr, *txtTooltip = nullptr, *txtKey = nullptr, *txtTag = nullptr;
    QLineEdit* txtIndex = nullptr;
    PreviewBox *picSmall = nullptr, *picLarge = nullptr;
    QPushButton *cmdSmallIcon = nullptr, *cmdSmallCopy = nullptr, *cmdSmallClear = nullptr;
    QPushButton *cmdLargeIcon = nullptr, *cmdLargeCopy = nullptr, *cmdLargeClear = nullptr;
    QRadioButton *optIconsSmall = nullptr, *optIconsLarge = nullptr;
    QCheckBox *chkVisible = nullptr, *chkEnabled = nullptr;

signals:
    void Modified();

private:
    void buildControls();
    void pLoadGroups();
    OBButtonPtr pGetButton(platform::comctl::TreeNode* node);
    void pFillControls(const OBButtonPtr& button);
    void pUploadButton();
    void pCenterIcons();
    void pSelectInControl();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdRename_Click();
    void trvGroups_BeforeLabelEdit(bool& cancel);
    void trvGroups_AfterLabelEdit(bool& cancel, const QString& newText);
    void trvGroups_KeyDown(int& keyCode, int shift);
    void trvGroups_DblClick();
    void trvGroups_NodeClick(platform::comctl::TreeNode* node);
    void loadIcon(PreviewBox* box);
    void copyIcon(PreviewBox* from, PreviewBox* to, const QString& question);
    void clearIcon(PreviewBox* box);
    void beginLabelEdit();
    void edited();

    QPointer<ctxOutlookBar> control_;
    OBButtonPtr root_;
    OBButtonPtr current_;
    bool filling_ = false;
    platform::ui::CommonDialog ComDlg;
};
