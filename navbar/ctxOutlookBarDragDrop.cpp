/*
 * Moves a button within the open group, into another group or among the groups by dragging, and
 * translates Qt's drag events into calls in twips. pStartButtonDrag turns the pressed button into
 * mBtnDrag_ and waits in OleDrag until the drag is over. Meanwhile enter and move events pass
 * through pNativeDrag to UserControl_OLEDragOver, which leaves an insertion place in a highlight
 * index. UserControl_OLEDragDrop reads that index to move the button, and
 * UserControl_OLECompleteDrag clears it.
 */
#include "ctxOutlookBar.h"

#include "OBBarCommon.h"
#include "OBDragData.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"

#include <QDrag>
#include <QDropEvent>
#include <QTimer>

using namespace OBBarCommon;

// The bar's drag and drop: a button dragged to a new place among its siblings or the groups,
// and the platform's drag notifications in control units.

namespace {

// These are bit flags; move with scroll is negative as a qint32, so test with & and do not
// compare.
constexpr qint32 EffectNone = 0, EffectMove = 2, EffectScroll = qint32(0x80000000);

} // namespace

void ctxOutlookBar::OleDrag() {
    QDrag drag(this);
    QMimeData* data = new OBDragData([this](const QString& format) {
        QMimeData* d = nullptr;
        qint16 f = format == QLatin1String("text/plain") ? 1 : 0;
        emit OLESetData(d, f);
    });
    qint32 allowed = EffectMove | EffectScroll;
    QMimeData* given = data;
    quietly([&] { UserControl_OLEStartDrag(given, allowed); });
    drag.setMimeData(data);
    connect(&drag, &QDrag::actionChanged, this, [this](Qt::DropAction a) {
        qint32 effect = a == Qt::MoveAction ? EffectMove : EffectNone;
        bool defaultCursors = true;
        emit OLEGiveFeedback(effect, defaultCursors);
    });
    // QDrag::exec runs a nested event loop, so the bar's own drag events arrive before this
    // returns. Unless a result is stored, IgnoreAction stands and completion reports no effect.
    Qt::DropAction done = Qt::IgnoreAction;
    quietly([&] { done = dragRunner_ ? dragRunner_(drag) : drag.exec(Qt::MoveAction); });
    UserControl_OLECompleteDrag(done == Qt::MoveAction ? EffectMove : EffectNone);
}

void ctxOutlookBar::pStartButtonDrag() {
    if (oleDragMode_ != 1 || !mBtnPressed_) return;
    if (mBtnPressed_->Class() != 0 && !(mBtnPressed_->Class() == 1 && allowGroupDrag_)) return;
    // With mBtnPressed_ emptied, a release after the drag finds no matching button in
    // UserControl_MouseUp and makes no click.
    mBtnDrag_ = std::exchange(mBtnPressed_, nullptr);
    RefreshControl();
    // The bar takes the drop of its own button even when it accepts no other drops.
    setAcceptDrops(true);
    OleDrag();
    setOleDropMode(oleDropMode_);
}

void ctxOutlookBar::UserControl_OLEStartDrag(QMimeData*& Data, qint32& AllowedEffects) {
    if (oleDragMode_ == 1 && Data) {
        Data->setData(QStringLiteral("text/plain"), QByteArray());
        AllowedEffects = EffectMove | EffectScroll;
    }
    emit OLEStartDrag(Data, AllowedEffects);
}

// State is 0 on enter, 2 while over the bar and 1 on leaving. Effect goes back to the caller; when
// no button of the bar is dragged, the bar itself does not touch it.
void ctxOutlookBar::UserControl_OLEDragOver(QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift,
                                            float X, float Y, qint16 State) {
    emit OLEDragOver(Data, Effect, Button, Shift, X, Y, State);
    pForgetRemoved();
    // pForgetRemoved does not cover mBtnDrag_, so its removal by a slot is checked here.
    if (mBtnDrag_ && !pInTree(mBtnDrag_)) mBtnDrag_.reset();
    if (!mBtnDrag_) return;
    quietly([&] {
        OBButtonPtr b;
        const qint32 code = HitTest(X, Y, b);
        if (mBtnDrag_->Class() == 0)
            pDragOverItem(code, b, X, Y, Effect);
        else
            pDragOverGroup(X, Y, Effect);
        // Resting over an arrow keeps scrolling.
        if ((code == 3 || code == 4) && mBtnDrag_->Class() == 0 && State != 1) {
            // The timer calls this method again every 100 ms with the stored point, so a pointer
            // at rest keeps scrolling. A call whose point no longer hits an arrow stops it.
            if (!dragRepeat_) {
                dragRepeat_ = new QTimer(this);
                dragRepeat_->setInterval(100);
                connect(dragRepeat_, &QTimer::timeout, this, [this] {
                    qint32 e = EffectMove;
                    UserControl_OLEDragOver(dragRepeatData_, e, 1, 0, dragRepeatX_, dragRepeatY_, 2);
                });
            }
            dragRepeatX_ = X;
            dragRepeatY_ = Y;
            dragRepeatData_ = Data;
            if (!dragRepeat_->isActive()) dragRepeat_->start();
        } else if (dragRepeat_) {
            dragRepeat_->stop();
        }
    });
}

// Looks 8 pixels above and 7 below the pointer. The same item at both means the middle of an item
// and no drop; different results mean a gap. The index is the position to insert after: between
// positions 2 and 3 it is 2, above the first item 0.
void ctxOutlookBar::pDragOverItem(qint32 code, const OBButtonPtr& b, float X, float Y, qint32& Effect) {
    qint32 h = 0, w = 0, t = 0;
    if (code == 3 || code == 4) {
        setDropHighlightIdx(-1);
        pGetItemInfo(selectedGroup_, h, w, t);
        pAnimateScroll(mScrollPos_ + (code == 3 ? -1 : 1) * scrollItemsCount_ * h);
        RefreshControl();
        Effect = EffectMove | EffectScroll;
        return;
    }
    const float px = float(platform::ui::twipsPerPixelY());
    OBButtonPtr a, u;
    HitTest(X, Y - 8 * px, a);
    HitTest(X, Y + 7 * px, u);
    if (a && a->Class() != 0) a.reset();
    if (u && u->Class() != 0) u.reset();
    // Another group's header opens that group so the drag can go on inside it. The index is
    // cleared, so a drop on the header moves nothing.
    if (b && b->Class() == 1) {
        if (b != selectedGroup_) {
            setDropHighlightIdx(-1);
            Effect = EffectMove;
            pAnimateGroupChange(b);
        }
        return;
    }
    // A group that holds the dragged item's key already cannot take it.
    const QString key = mBtnDrag_->Key();
    const bool refused = selectedGroup_ && mBtnDrag_->Parent() != selectedGroup_ && !key.isEmpty() &&
                         selectedGroup_->GroupItems()->Exists(QVariant(key));
    if (refused || a == u) {
        // An empty group has no item to probe; index 0 stands for its first place.
        if (!refused && selectedGroup_ && selectedGroup_->GroupItems()->Count() == 0 && code == 6) {
            setDropHighlightIdx(0);
            Effect = EffectMove;
        } else {
            setDropHighlightIdx(-1);
            Effect = EffectNone;
        }
        if (b != mBtnHover_) pSetHover(b);
    } else if (a) {
        mBtnHover_.reset();
        setDropHighlightIdx(a->Position());
        Effect = EffectMove;
    } else {
        mBtnHover_.reset();
        setDropHighlightIdx(u->Position() - 1);
        Effect = EffectMove;
    }
    RefreshControl();
}

void ctxOutlookBar::pDragOverGroup(float X, float Y, qint32& Effect) {
    const float px = float(platform::ui::twipsPerPixelY());
    OBButtonPtr a, u;
    const qint32 ca = HitTest(X, Y - 8 * px, a);
    const qint32 cu = HitTest(X, Y + 7 * px, u);
    if (a && a->Class() != 1) a.reset();
    if (u && u->Class() != 1) u.reset();
    // When the lower probe hits nothing and the upper one gives code 6 or 2, the place counts as
    // after the open group.
    if (cu == 0 && (ca == 6 || ca == 2)) a = selectedGroup_;
    // A gap next to the dragged group would leave it where it is. Two empty probes are refused
    // here as well, so further down a is set whenever u is null.
    if (a == mBtnDrag_ || u == mBtnDrag_ || a == u) {
        setGroupHighlightIdx(-1);
        Effect = EffectNone;
    } else if (u) {
        setGroupHighlightIdx(u->Position() - 1);
        Effect = EffectMove;
    } else if (cu == 0) {
        setGroupHighlightIdx(a->Position());
        Effect = EffectMove;
    } else {
        setGroupHighlightIdx(-1);
        Effect = EffectNone;
    }
    RefreshControl();
}

void ctxOutlookBar::UserControl_OLEDragDrop(QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift,
                                            float X, float Y) {
    if (dragRepeat_) dragRepeat_->stop();
    emit OLEDragDrop(Data, Effect, Button, Shift, X, Y);
    pForgetRemoved();
    if (mBtnDrag_ && !pInTree(mBtnDrag_)) mBtnDrag_.reset();
    if (!mBtnDrag_ || (dropHighlightIdx_ < 0 && groupHighlightIdx_ < 0)) return;
    const bool item = mBtnDrag_->Class() == 0;
    const qint32 place = item ? dropHighlightIdx_ : groupHighlightIdx_;
    if (place < 0) return;
    bool cancel = false;
    emit OLEBeforeMove(mBtnDrag_, place, cancel);
    pForgetRemoved();
    if (cancel || !mBtnDrag_ || !pInTree(mBtnDrag_)) return;
    quietly([&] {
        const auto target = item ? (selectedGroup_ ? selectedGroup_->GroupItems() : nullptr) : Groups();
        if (!target) return;
        // place counts positions while frAdd takes an index, so the button before the gap is
        // looked up. Place 0 has none and gives index 1.
        const OBButtonPtr t = place > 0 ? target->ItemByPosition(place) : nullptr;
        if (t == mBtnDrag_) return;
        const auto own = mBtnDrag_->Parent()->GroupItems();
        // Checked before the button leaves its collection, so a refused insertion loses nothing.
        const QString key = mBtnDrag_->Key();
        if (own != target && !key.isEmpty() && target->Exists(QVariant(key))) return;
        const OBButtonPtr moving = mBtnDrag_;
        // Removal comes first and t's index is read after it. With A, B, C and A dropped after B,
        // B then stands at 1 and A goes in at 2.
        own->frRemove(moving->Index());
        target->frAdd(moving, t ? t->Index() + 1 : 1);
    });
    RefreshControl();
}

// OleDrag calls this after a cancelled drag too. If mBtnDrag_ stayed set, a later drag from
// elsewhere would be handled as a move of that button.
void ctxOutlookBar::UserControl_OLECompleteDrag(qint32 Effect) {
    if (dragRepeat_) dragRepeat_->stop();
    emit OLECompleteDrag(Effect);
    setDropHighlightIdx(-1);
    setGroupHighlightIdx(-1);
    mBtnDrag_.reset();
}

// A negative state marks the drop; other values are passed on as drag-over states. effect carries
// the proposed action in and the decision out.
void ctxOutlookBar::pNativeDrag(QDropEvent* event, qint16 state) {
    const QPoint p = event->position().toPoint();
    qint32 effect = event->dropAction() == Qt::MoveAction ? EffectMove : EffectNone;
    const qint16 button = qint16(platform::ui::mouseButton(Qt::LeftButton));
    const qint16 shift = qint16(platform::ui::shiftState(event->modifiers()));
    const float X = float(platform::ui::toTwips(p.x())), Y = float(platform::ui::toTwips(p.y()));
    if (state < 0)
        UserControl_OLEDragDrop(const_cast<QMimeData*>(event->mimeData()), effect, button, shift, X, Y);
    else
        UserControl_OLEDragOver(const_cast<QMimeData*>(event->mimeData()), effect, button, shift, X, Y,
                                state);
    // Move and no drop are what Qt can show; the scroll flag stays the bar's.
    if (effect & EffectMove) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ctxOutlookBar::dragEnterEvent(QDragEnterEvent* event) {
    pNativeDrag(event, 0);
    // The enter must be taken for moves and the drop to follow.
    event->acceptProposedAction();
}

void ctxOutlookBar::dragMoveEvent(QDragMoveEvent* event) {
    pNativeDrag(event, 2);
}

void ctxOutlookBar::dragLeaveEvent(QDragLeaveEvent*) {
    if (dragRepeat_) dragRepeat_->stop();
    qint32 effect = EffectNone;
    QMimeData* none = nullptr;
    // A leave has no data and no position: slots get null Data, the point -1, -1 and state 1.
    UserControl_OLEDragOver(none, effect, 0, 0, -1, -1, 1);
}

void ctxOutlookBar::dropEvent(QDropEvent* event) {
    pNativeDrag(event, -1);
}
