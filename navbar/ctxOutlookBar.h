#pragma once

#include "IOBControl.h"
#include "OBButton.h"
#include "OBButtons.h"
#include "OBFormatDef.h"
#include "OBFrameLayout.h"
#include "platform/ui/OleFont.h"
#include "platform/ui/PropertyBag.h"
#include "platform/widgets/ISubclasser.h"

#include <QCursor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QDrag;
class QTimer;
class Subclasser;

// The navigation bar: groups of buttons, one open at a time, drawn in a tree of eighteen
// formats. The host fills Groups at run time and listens to the events; the bar stores its
// design (font, formats, groups, behaviour) in a property bag.
class ctxOutlookBar : public QWidget, public IOBControl, public ISubclasser {
    Q_OBJECT
public:
    // The eighteen stored formats, in the order they are built and stored.
    enum FormatIndex {
        FmtContrl,
        FmtGrpNrm,
        FmtGrpHvr,
        FmtGrpPrs,
        FmtGrpSel,
        FmtItmNrm,
        FmtItmLrg,
        FmtItmHvr,
        FmtItmPrs,
        FmtItmSel,
        FmtSIcNrm,
        FmtSIcHvr,
        FmtSIcPrs,
        FmtSIcSel,
        FmtLIcNrm,
        FmtLIcHvr,
        FmtLIcPrs,
        FmtLIcSel,
        FormatCount
    };
    // The rendered set, in the order it is built.
    enum RenderedIndex {
        RndContrl,
        RndGrpNrm,
        RndGrpHvr,
        RndGrpPrs,
        RndGrpSel,
        RndItmNrm,
        RndItmLrg,
        RndItmHvr,
        RndItmLrgHvr,
        RndItmPrs,
        RndItmLrgPrs,
        RndItmSel,
        RndItmLrgSel,
        RndSIcNrm,
        RndSIcHvr,
        RndSIcPrs,
        RndSIcSel,
        RndLIcNrm,
        RndLIcHvr,
        RndLIcPrs,
        RndLIcSel,
        RenderedCount
    };

    explicit ctxOutlookBar(QWidget* parent = nullptr);
    ~ctxOutlookBar() override;

    bool AllowGroupDrag() const { return allowGroupDrag_; }
    void setAllowGroupDrag(bool v);
    qint32 AnimationSteps() const { return animationSteps_; }
    void setAnimationSteps(qint32 v);
    qint32 DropHighlightIdx() const { return dropHighlightIdx_; }
    void setDropHighlightIdx(qint32 v);
    bool FlatScrollArrows() const { return flatScrollArrows_; }
    void setFlatScrollArrows(bool v);
    // The control's own font object: changing it changes the bar.
    platform::ui::OleFontPtr Font() const { return mFont_; }
    // Keeps a copy; none is ignored.
    void setFont(const platform::ui::OleFontPtr& v);

    OBFormatDefPtr FormatControl();
    void setFormatControl(const OBFormatDefPtr& v) { setFormat(FmtContrl, v); }
    OBFormatDefPtr FormatGroup() { return format(FmtGrpNrm); }
    void setFormatGroup(const OBFormatDefPtr& v) { setFormat(FmtGrpNrm, v); }
    OBFormatDefPtr FormatGroupHover() { return format(FmtGrpHvr); }
    void setFormatGroupHover(const OBFormatDefPtr& v) { setFormat(FmtGrpHvr, v); }
    OBFormatDefPtr FormatGroupPressed() { return format(FmtGrpPrs); }
    void setFormatGroupPressed(const OBFormatDefPtr& v) { setFormat(FmtGrpPrs, v); }
    OBFormatDefPtr FormatGroupSelected() { return format(FmtGrpSel); }
    void setFormatGroupSelected(const OBFormatDefPtr& v) { setFormat(FmtGrpSel, v); }
    OBFormatDefPtr FormatItem() { return format(FmtItmNrm); }
    void setFormatItem(const OBFormatDefPtr& v) { setFormat(FmtItmNrm, v); }
    OBFormatDefPtr FormatItemHover() { return format(FmtItmHvr); }
    void setFormatItemHover(const OBFormatDefPtr& v) { setFormat(FmtItmHvr, v); }
    OBFormatDefPtr FormatItemLargeIcons() { return format(FmtItmLrg); }
    void setFormatItemLargeIcons(const OBFormatDefPtr& v) { setFormat(FmtItmLrg, v); }
    OBFormatDefPtr FormatItemPressed() { return format(FmtItmPrs); }
    void setFormatItemPressed(const OBFormatDefPtr& v) { setFormat(FmtItmPrs, v); }
    OBFormatDefPtr FormatItemSelected() { return format(FmtItmSel); }
    void setFormatItemSelected(const OBFormatDefPtr& v) { setFormat(FmtItmSel, v); }
    OBFormatDefPtr FormatLargeIcon() { return format(FmtLIcNrm); }
    void setFormatLargeIcon(const OBFormatDefPtr& v) { setFormat(FmtLIcNrm, v); }
    OBFormatDefPtr FormatLargeIconHover() { return format(FmtLIcHvr); }
    void setFormatLargeIconHover(const OBFormatDefPtr& v) { setFormat(FmtLIcHvr, v); }
    OBFormatDefPtr FormatLargeIconPressed() { return format(FmtLIcPrs); }
    void setFormatLargeIconPressed(const OBFormatDefPtr& v) { setFormat(FmtLIcPrs, v); }
    OBFormatDefPtr FormatLargeIconSelected() { return format(FmtLIcSel); }
    void setFormatLargeIconSelected(const OBFormatDefPtr& v) { setFormat(FmtLIcSel, v); }
    OBFormatDefPtr FormatSmallIcon() { return format(FmtSIcNrm); }
    void setFormatSmallIcon(const OBFormatDefPtr& v) { setFormat(FmtSIcNrm, v); }
    OBFormatDefPtr FormatSmallIconHover() { return format(FmtSIcHvr); }
    void setFormatSmallIconHover(const OBFormatDefPtr& v) { setFormat(FmtSIcHvr, v); }
    OBFormatDefPtr FormatSmallIconPressed() { return format(FmtSIcPrs); }
    void setFormatSmallIconPressed(const OBFormatDefPtr& v) { setFormat(FmtSIcPrs, v); }
    OBFormatDefPtr FormatSmallIconSelected() { return format(FmtSIcSel); }
    void setFormatSmallIconSelected(const OBFormatDefPtr& v) { setFormat(FmtSIcSel, v); }

    qint32 GroupHighlightIdx() const { return groupHighlightIdx_; }
    void setGroupHighlightIdx(qint32 v);
    std::shared_ptr<OBButtons> Groups() override;
    // Takes over the content of `v` (which stays the caller's); none raises 91.
    void setGroups(const std::shared_ptr<OBButtons>& v);
    qint32 LabelEdit() const { return labelEdit_; }
    void setLabelEdit(qint32 v);
    qint32 MaskColor() const { return maskColor_; }
    void setMaskColor(qint32 v);
    qint32 OleDragMode() const { return oleDragMode_; }
    void setOleDragMode(qint32 v);
    qint32 OleDropMode() const { return oleDropMode_; }
    void setOleDropMode(qint32 v);
    qint32 ScrollItemsCount() const { return scrollItemsCount_; }
    void setScrollItemsCount(qint32 v);
    std::shared_ptr<OBButton> SelectedGroup() const override { return selectedGroup_; }
    void setSelectedGroup(const std::shared_ptr<OBButton>& v) override;
    std::shared_ptr<OBButton> SelectedItem() const override { return selectedItem_; }
    void setSelectedItem(const std::shared_ptr<OBButton>& v) override;
    bool UseSystemFont() const { return useSystemFont_; }
    void setUseSystemFont(bool v);
    bool WrapText() const { return wrapText_; }
    void setWrapText(bool v);

    // Scrolling, hit testing, dragging and caption editing come with the bar's layout and
    // interaction; declared here as the bar's public face.
    void EnsureVisible(const std::shared_ptr<OBButton>& oBtn, bool bAnimate);
    qint32 HitTest(float X, float Y, std::shared_ptr<OBButton>& oBtn);
    void OleDrag();
    void StartLabelEdit(std::shared_ptr<OBButton>& oBtn);
    // The automatic start: the pointer rested on the button clicked a second time.
    void pRequestLabelEdit();
    // Ends the edit with `NewCaption`; a second end (the box already hidden) does nothing.
    void pEndLabelEdit(QString& NewCaption);
    OBButtonPtr editedButton() const { return mBtnEdit_; }
    QLineEdit* labelEditBox() const { return mLabelEdit_; }
    // The hover report after an arming click (what the hover timer delivers).
    void pHoverReport();
    bool hoverEditArmed() const { return mHoverX_ >= 0; }

    // The one tool of the bar's tip: registered by the first text (even an empty one), removed
    // by an empty text, registered again by the next.
    void pSetToolTipText(const QString& text);
    bool toolTipRegistered() const { return tipRegistered_; }
    QString toolTipText() const { return tipText_; }
    // At design time the bar listens to no window messages.
    void setDesignMode(bool v) { designMode_ = v; }
    // The subclasser attached through at show; the program's shared one unless set.
    void setSubclasser(Subclasser* s) { mSubclasser_ = s; }
    bool ownWindowAttached() const { return ownAttached_; }
    QWidget* attachedParentWindow() const { return mParentWnd_; }
    // Drag and drop. The platform's notifications with positions in twips; a drag in progress
    // is run by `dragRunner` (QDrag::exec unless set), which tests replace.
    void pStartButtonDrag();
    void UserControl_OLEStartDrag(QMimeData*& Data, qint32& AllowedEffects);
    void UserControl_OLEDragOver(QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift, float X,
                                 float Y, qint16 State);
    void UserControl_OLEDragDrop(QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift, float X,
                                 float Y);
    void UserControl_OLECompleteDrag(qint32 Effect);
    void setDragRunner(std::function<Qt::DropAction(QDrag&)> run) { dragRunner_ = std::move(run); }
    OBButtonPtr draggedButton() const { return mBtnDrag_; }
    void WndProc(bool bBefore, bool& bHandled, long& lReturn, QWidget* lng_hWnd, int uMsg,
                 QEvent* event) override;
    // Asks for a repaint; it only invalidates.
    void RefreshControl() override;

    // The container's side: a newly placed bar, or one loaded from its stored design.
    void InitProperties();
    void ReadProperties(const platform::ui::PropertyBag& bag);
    // A design held as bag bytes (a form's resource).
    void ReadProperties(const QByteArray& bagBytes);
    void WriteProperties(platform::ui::PropertyBag& bag);

    // Layout again: empties the rendered formats and the control font; nothing while the
    // properties load.
    void pCalcMetrics() override;
    // The rendered entry (built on demand).
    OBFormatDefPtr rendered(RenderedIndex i);
    platform::ui::OleFontPtr pGetControlFont();
    static platform::ui::OleFontPtr pDefaultFont();
    const QCursor& handCursor() const { return mHandCursor_; }
    bool loadingProps() const { return mLoadingProps_; }

    // Layout: the measured values, the item geometry of a group and the frame geometry that
    // painting, hit testing and scrolling share.
    OBFrameLayout pFrameGeometry(qint32 step, const OBButtonPtr& animating);
    // Widest and tallest are running maxima the caller starts at 0; no group touches nothing.
    void pGetItemInfo(const OBButtonPtr& group, qint32& itemHeight, qint32& widest, qint32& tallest);
    void pCheckScrollOffset();
    void pAnimateScroll(qint32 target);
    void pAnimateGroupChange(const OBButtonPtr& group);
    static double pHimetricToPixels(double value);
    qint32 groupHeight() const { return mGroupHeight_; }
    qint32 lineHeight() const { return mLineHeight_; }
    qint32 arrowSize() const { return mArrowSize_; }
    qint32 scrollPos() const { return mScrollPos_; }
    void setScrollPos(qint32 v) { mScrollPos_ = v; }
    float hoverTolX() const { return mHoverTolX_; }
    float hoverTolY() const { return mHoverTolY_; }
    qint32 hoverTime() const { return mHoverTime_; }
    // The animations' millisecond clock and sleep; the program's are QElapsedTimer and
    // QThread::msleep.
    void setAnimationClock(std::function<qint64()> now, std::function<void(int)> sleep);
    // Makes the image each frame is drawn in; the program's is QImage's own, which gives a
    // null image when the memory cannot be had.
    void setImageMaker(std::function<QImage(const QSize&)> make) { makeImage_ = std::move(make); }
    // The layout of the frame drawn last.
    const OBFrameLayout& lastFrame() const { return lastFrame_; }
    // The captions the frame drawn last had to shorten, as they read in full.
    QStringList shortenedCaptions() const { return shortenedCaptions_; }

    // Draws one whole frame into the persistent image.
    void pPaintControl(qint32 step, const OBButtonPtr& animating);
    const QImage& persistentImage() const { return image_; }
    // How many redraw requests the bar made (a refresh is cheap to ask for, so tests count).
    int refreshRequests() const { return refreshRequests_; }

signals:
    void ButtonClick(std::shared_ptr<OBButton> oBtn);
    void ButtonDblClick(std::shared_ptr<OBButton> oBtn);
    void Click();
    void DblClick();
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);
    void OLECompleteDrag(qint32& Effect);
    void OLEDragDrop(QMimeData*& Data, qint32& Effect, qint16& Button, qint16& Shift, float& X, float& Y);
    void OLEDragOver(QMimeData*& Data, qint32& Effect, qint16& Button, qint16& Shift, float& X, float& Y,
                     qint16& State);
    void OLEGiveFeedback(qint32& Effect, bool& DefaultCursors);
    void OLESetData(QMimeData*& Data, qint16& DataFormat);
    void OLEStartDrag(QMimeData*& Data, qint32& AllowedEffects);
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void SelItemChange();
    void SelGroupChange();
    void WindowsSettingsChanged();
    void MouseDragged(qint16& Button, qint16& Shift, float& X, float& Y);
    void OLEBeforeMove(std::shared_ptr<OBButton> oBtn, qint32 NewIndex, bool& Cancel);
    void BeforeLabelEdit(bool& Cancel);
    void AfterLabelEdit(bool& Cancel, QString& NewCaption);
    // The container's property-changed notification.
    void propertyChanged();

public:
    // Interaction state that painting shows.
    OBButtonPtr hoverButton() const { return mBtnHover_; }
    OBButtonPtr pressedButton() const { return mBtnPressed_; }
    qint32 arrowPressed() const { return mArrowPressed_; }
    // Among the visible, enabled siblings of `b`: the next or previous one, or `b` itself when
    // `self` lets it qualify; none past the end.
    static OBButtonPtr pNextButton(const OBButtonPtr& b, bool self);
    static OBButtonPtr pPreviousButton(const OBButtonPtr& b, bool self);

    // The platform's notifications, in control units (twips) and button, shift and key codes.
    void UserControl_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void UserControl_MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void UserControl_MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void UserControl_Click();
    void UserControl_DblClick();
    void UserControl_KeyDown(qint16 KeyCode, qint16 Shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    OBFormatDefPtr format(FormatIndex i);
    void setFormat(FormatIndex i, const OBFormatDefPtr& v);
    // The default builder of one format: makes it when missing and returns it.
    OBFormatDefPtr defaultFormat(FormatIndex i);
    bool pCreateFormat(OBFormatDefPtr& member, const QString& name, const OBFormatDefPtr& parent,
                       qint32 border, qint32 fillType, qint32 horAlignment, qint32 vertAlignment,
                       qint32 borderColor, qint32 color, qint32 secondColor, qint32 alpha);
    void pRenderFormats();
    void pRefreshAfterChange();
    void notifyContainer();
    void connectFont();

    std::shared_ptr<OBButton> mTop_;
    std::shared_ptr<OBButton> selectedGroup_;
    std::shared_ptr<OBButton> selectedItem_;
    platform::ui::OleFontPtr mFont_;
    QMetaObject::Connection fontConnection_;
    std::array<OBFormatDefPtr, FormatCount> formats_;
    std::array<OBFormatDefPtr, RenderedCount> rendered_;
    platform::ui::OleFontPtr mControlFont_;
    bool allowGroupDrag_ = false;
    qint32 animationSteps_ = 5;
    qint32 dropHighlightIdx_ = -1;
    bool flatScrollArrows_ = true;
    qint32 groupHighlightIdx_ = -1;
    qint32 labelEdit_ = 1;
    qint32 maskColor_ = 0xFF00FF;
    qint32 oleDragMode_ = 0;
    qint32 oleDropMode_ = 0;
    qint32 scrollItemsCount_ = 2;
    bool useSystemFont_ = true;
    bool wrapText_ = false;
    bool mLoadingProps_ = false;
    QCursor mHandCursor_;
    int refreshRequests_ = 0;

    void pPlaceItems(OBFrameLayout::ItemArea& a, bool arrowsAndDrop);
    qint32 clientWidthPx() const;
    qint32 clientHeightPx() const;
    void pWaitFrame(qint64 t0);

    qint32 mGroupHeight_ = 0;
    qint32 mLineHeight_ = 0;
    qint32 mScrollPos_ = 0;
    qint32 mArrowSize_ = 0;
    float mHoverTolX_ = 0;
    float mHoverTolY_ = 0;
    qint32 mHoverTime_ = 0;
    std::function<qint64()> clockNow_;
    std::function<void(int)> sleep_;
    std::function<QImage(const QSize&)> makeImage_ = [](const QSize& size) {
        return QImage(size, QImage::Format_RGB32);
    };
    OBFrameLayout lastFrame_;
    QStringList shortenedCaptions_;
    // The persistent image: the last composed frame, shown by every paint until a refresh.
    QImage image_;
    bool imageCurrent_ = false;

    void UserControl_Paint();
    void pTurnImageOn();
    void pQueuePaintFailureBox();
    bool pInTree(const OBButtonPtr& b) const;
    void pForgetRemoved();
    void pSetHover(const OBButtonPtr& b);

    // What caption line counts were measured with.
    struct CaptionMeasure {
        int width = -1;
        int flags = 0;
        bool wrap = false;
        QFont font;
        bool operator==(const CaptionMeasure&) const = default;
    };
    CaptionMeasure captionMeasure_;
    QHash<QString, qint32> captionLines_;

    OBButtonPtr mBtnHover_;
    OBButtonPtr mBtnPressed_;
    OBButtonPtr mBtnLastClick_;
    float mDragStartX_ = -1, mDragStartY_ = -1;
    float mHoverX_ = -1, mHoverY_ = -1;
    qint32 mArrowPressed_ = 0;
    // Where the pointer is over the bar, in pixels; none once it has left.
    std::optional<QPoint> pointer_;
    void pSizeLabelEdit();
    void pEndLabelEditWithText();
    // The button under edit: its caption stays the button's until the edit ends; painting
    // leaves it blank.
    OBButtonPtr mBtnEdit_;
    QLineEdit* mLabelEdit_ = nullptr;
    QString mEditOldCaption_;
    qint32 mEditAlign_ = 0;
    QTimer* hoverTimer_ = nullptr;

    // Window messages: what one message does, whether it came through the subclasser or, for
    // a window the subclasser could not take for this bar, as the bar's own event.
    bool pWndProcBefore(QWidget* window, QEvent* event);
    void pSubclassWindows();
    void pReleaseWindows();
    void pSettingsChanged();
    void pWheelStep(QPoint screenPos, int delta);
    void pRefreshHover();
    void pDragOverItem(qint32 code, const OBButtonPtr& b, float X, float Y, qint32& Effect);
    void pDragOverGroup(float X, float Y, qint32& Effect);
    void pNativeDrag(QDropEvent* event, qint16 state);
    OBButtonPtr mBtnDrag_;
    std::function<Qt::DropAction(QDrag&)> dragRunner_;
    // Qt repeats no drag-move while the pointer rests: this repeats the last one over an arrow.
    QTimer* dragRepeat_ = nullptr;
    float dragRepeatX_ = 0, dragRepeatY_ = 0;
    QPointer<QMimeData> dragRepeatData_;
    bool tipRegistered_ = false;
    QString tipText_;
    bool designMode_ = false;
    bool shownAtRunTime_ = false;
    Subclasser* mSubclasser_ = nullptr;
    QPointer<QWidget> mParentWnd_;
    bool ownAttached_ = false;
    QString shownPaintFailure_;
    bool paintBoxQueued_ = false;
};
