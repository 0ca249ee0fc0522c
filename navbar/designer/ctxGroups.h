/*
 * Keeps an editing session for one bar apart from the bar itself: control_ watches the bar, root_
 * leads the copy under edit and current_ is the button in hand. A host feeds it selections through
 * SelectionChanged, listens to Modified and finishes with ApplyChanges, so a selection has to come
 * first. The private handlers answer the tree and the buttons, while the public getters open child
 * widgets and state to code outside the class.
 */
#pragma once

#include "OBButton.h"
#include "platform/ui/CommonDialog.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// Only pointers to these classes appear below, so naming them is enough; a source file that calls
// their methods has to include their headers.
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

    // These getters return the live widgets: a change made through them shows in the panel, and
    // callers must not delete them.
    platform::comctl::TreeView* trvGroups() const { return trvGroups_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }
    QPushButton* cmdRemove() const { return cmdRemove_; }
    QPushButton* cmdRename() const { return cmdRename_; }
    QWidget* picControls() const { return picControls_; }
    QLineEdit* txtCaption() const { return txtCaption_; }
    QLineEdit* txtTooltip() const { return txtTooltip_; }
    QLineEdit* txtKey() const { return txtKey_; }
    QLineEdit* txtTag() const { return txtTag_; }
    QLineEdit* txtIndex() const { return txtIndex_; }
    PreviewBox* picSmall() const { return picSmall_; }
    PreviewBox* picLarge() const { return picLarge_; }
    QPushButton* cmdSmallIcon() const { return cmdSmallIcon_; }
    QPushButton* cmdSmallCopy() const { return cmdSmallCopy_; }
    QPushButton* cmdSmallClear() const { return cmdSmallClear_; }
    QRadioButton* optIconsSmall() const { return optIconsSmall_; }
    QRadioButton* optIconsLarge() const { return optIconsLarge_; }
    QCheckBox* chkVisible() const { return chkVisible_; }
    QCheckBox* chkEnabled() const { return chkEnabled_; }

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
    // cancel, and keyCode in the key handler, are references, so a handler can answer its caller
    // by writing to them.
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

    // Null until assigned, so a getter called before the controls are built returns null.
    platform::comctl::TreeView* trvGroups_ = nullptr;
    QPushButton *cmdAdd_ = nullptr, *cmdRemove_ = nullptr, *cmdRename_ = nullptr;
    QWidget* picControls_ = nullptr;
    QLineEdit *txtCaption_ = nullptr, *txtTooltip_ = nullptr, *txtKey_ = nullptr, *txtTag_ = nullptr;
    QLineEdit* txtIndex_ = nullptr;
    PreviewBox *picSmall_ = nullptr, *picLarge_ = nullptr;
    QPushButton *cmdSmallIcon_ = nullptr, *cmdSmallCopy_ = nullptr, *cmdSmallClear_ = nullptr;
    QPushButton *cmdLargeIcon_ = nullptr, *cmdLargeCopy_ = nullptr, *cmdLargeClear_ = nullptr;
    QRadioButton *optIconsSmall_ = nullptr, *optIconsLarge_ = nullptr;
    QCheckBox *chkVisible_ = nullptr, *chkEnabled_ = nullptr;

    // Does not own the bar and turns null when the bar is destroyed, so test it before use.
    QPointer<ctxOutlookBar> control_;
    OBButtonPtr root_;
    OBButtonPtr current_;
    bool filling_ = false;
    // Held by value, so the full class from CommonDialog.h is needed here, not a forward
    // declaration.
    platform::ui::CommonDialog ComDlg_;
};
