#pragma once

#include "OBFormatDef.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/OleFont.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class FormatFields;
class PreviewBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ctxOutlookBar;
namespace platform::comctl {
class TreeNode;
class TreeView;
} // namespace platform::comctl

// The designer's formats editor: working copies of the eighteen formats of the selected bar,
// a tree of them and a panel with the settings of the chosen copy. Nothing reaches the bar
// before ApplyChanges; the copies can also be saved to and opened from a format file.
class ctxFormats : public QWidget {
    Q_OBJECT
public:
    static constexpr int FormatCount = 18;

    explicit ctxFormats(QWidget* parent = nullptr);
    ~ctxFormats() override;

    // Write-only: every assignment raises Modified.
    void setChanged(bool value);
    // Element 0 is the bar edited; reselecting it keeps the copies and their unapplied edits.
    void SelectionChanged(const QList<QWidget*>& SelectedControls);
    // Hands the copies to the bar and takes fresh copies of what it then holds.
    void ApplyChanges();

    ctxOutlookBar* editedControl() const;
    const QList<OBFormatDefPtr>& workingCopies() const { return copies_; }
    int currentIndex() const { return currentIndex_; }
    OBFormatDefPtr currentCopy() const { return current_; }
    bool loading() const { return loading_; }
    const platform::ui::OleFontPtr& editingFont() const { return mFont_; }
    // The key a format file stores a copy under; legacyFileKey is the older, shared one.
    static QString fileKey(const OBFormatDef& copy);
    static QString legacyFileKey(const OBFormatDef& copy);

    platform::comctl::TreeView* trvFormats() const { return trvFormats_; }
    QWidget* picFormat() const { return picFormat_; }
    FormatFields* fields() const { return fields_; }
    QLineEdit* txtFont() const { return txtFont_; }
    QPushButton* cmdFont() const { return cmdFont_; }
    QPushButton* cmdOpen() const { return cmdOpen_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QWidget* picColorOffset() const { return picColorOffset_; }
    QWidget* picSelectBitmap() const { return picSelectBitmap_; }
    PreviewBox* picBitmap() const { return picBitmap_; }
    QPushButton* cmdBitmapIcon() const { return cmdBitmapIcon_; }
    QPushButton* cmdBitmapClear() const { return cmdBitmapClear_; }
    QCheckBox* chkTileAbsolute() const { return chkTileAbsolute_; }
    QLabel* labGradColor() const { return labGradColor_; }
    QLabel* labGradSecondColor() const { return labGradSecondColor_; }

signals:
    void Modified();

private:
    void buildControls();
    void pLoadFormats();
    OBFormatDefPtr pCloneFormat(int position);
    void pFillListBox();
    void pNavigateFormat(int i);
    void pFillControls(const OBFormatDefPtr& copy);
    void pFillFont();
    void pUploadFormat();
    void pShowGradientFields();
    void cobGradType_Click();
    void trvFormats_NodeClick(platform::comctl::TreeNode* node);
    void cmdFont_Click();
    void cmdBitmapIcon_Click();
    void cmdBitmapClear_Click();
    void cmdOpen_Click();
    void cmdSave_Click();
    // A change of the editing font, the panel's own edits.
    void edited();

    platform::comctl::TreeView* trvFormats_ = nullptr;
    QWidget* picFormat_ = nullptr;
    FormatFields* fields_ = nullptr;
    QLineEdit* txtFont_ = nullptr;
    QPushButton* cmdFont_ = nullptr;
    QPushButton* cmdOpen_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QGroupBox* fraGradient_ = nullptr;
    QWidget* picColorOffset_ = nullptr;
    QWidget* picSelectBitmap_ = nullptr;
    PreviewBox* picBitmap_ = nullptr;
    QPushButton* cmdBitmapIcon_ = nullptr;
    QPushButton* cmdBitmapClear_ = nullptr;
    QCheckBox* chkTileAbsolute_ = nullptr;
    QLabel* labGradColor_ = nullptr;
    QLabel* labGradSecondColor_ = nullptr;
    QLabel* labGradAlpha_ = nullptr;

    QPointer<ctxOutlookBar> control_;
    QList<OBFormatDefPtr> copies_;
    int currentIndex_ = 0;
    OBFormatDefPtr current_;
    platform::ui::OleFontPtr mFont_;
    bool loading_ = false;
    platform::ui::CommonDialog ComDlgFile_;
};
