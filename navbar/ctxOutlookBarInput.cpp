/*
 * Turns mouse and key events into selection, scrolling, group changes, label-edit requests and
 * signals to the host. Qt's event overrides convert pixels to twips and pass them to the
 * UserControl_ handlers. These emit the host's signal and then call pForgetRemoved, because a slot
 * may have removed what the bar holds. A press stores mBtnPressed_, a release over the same button
 * makes the click, and a drag begun in between takes the pressed button away. Negative values in
 * mDragStartX_ and mHoverX_ mean that no drag or edit is waiting.
 */
#include "ctxOutlookBar.h"

#include "OBBarCommon.h"
#include "modOB_ErrorHandling.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"

#include <QMouseEvent>
#include <QTimer>
#include <cmath>

using namespace OBBarCommon;

// The bar's mouse and keyboard handling, and Qt's events mapped onto it.

namespace {

// Steps from b in the given direction to the nearest visible and enabled sibling, without
// wrapping: from index 2 with 3 disabled, direction 1 gives 4, and past either end the result is
// null. With self set, b is its own answer if usable.
OBButtonPtr neighbour(const OBButtonPtr& b, bool self, int direction) {
    if (!b) return nullptr;
    if (self && b->Enabled() && b->Visible()) return b;
    const OBButtonPtr parent = b->Parent();
    if (!parent) return nullptr;
    const auto siblings = parent->GroupItems();
    for (qint32 i = b->Index() + direction; i >= 1 && i <= siblings->Count(); i += direction) {
        const OBButtonPtr s = siblings->Item(i);
        if (s->Visible() && s->Enabled()) return s;
    }
    return nullptr;
}

} // namespace

OBButtonPtr ctxOutlookBar::pNextButton(const OBButtonPtr& b, bool self) {
    return neighbour(b, self, 1);
}

OBButtonPtr ctxOutlookBar::pPreviousButton(const OBButtonPtr& b, bool self) {
    return neighbour(b, self, -1);
}

bool ctxOutlookBar::pInTree(const OBButtonPtr& b) const {
    // A button belongs to the bar when every link up to the root holds it.
    OBButtonPtr child = b;
    // The links are checked up to the root because removing a group leaves its items inside it:
    // the item is still found in its group, but the group is no longer found in its parent.
    while (child && child != mTop_) {
        const OBButtonPtr parent = child->Parent();
        if (!parent || !parent->frGroupItems() || !parent->frGroupItems()->Exists(child)) return false;
        child = parent;
    }
    return child == mTop_;
}

// Call it after a signal and before using a held button. mBtnDrag_, mBtnEdit_ and selectedItem_
// are not covered and need their own pInTree test.
void ctxOutlookBar::pForgetRemoved() {
    // Host code runs inside every event: it may have removed what the bar holds.
    for (OBButtonPtr* held : {&mBtnHover_, &mBtnPressed_, &mBtnLastClick_})
        if (*held && !pInTree(*held)) held->reset();
}

void ctxOutlookBar::pSetHover(const OBButtonPtr& b) {
    if (b == mBtnHover_) return;
    mBtnHover_ = b;
    RefreshControl();
}

void ctxOutlookBar::UserControl_MouseDown(qint16 Button, qint16 Shift, float X, float Y) {
    quietly([&] { pEndLabelEditWithText(); });
    mDragStartX_ = X;
    mDragStartY_ = Y;
    emit MouseDown(Button, Shift, X, Y);
    pForgetRemoved();
    if (!(Button & platform::ui::button::Left)) return;
    qint32 code = 0;
    quietly([&] { code = HitTest(X, Y, mBtnPressed_); });
    if (mBtnPressed_ && !mBtnPressed_->Enabled()) return;
    mBtnHover_ = mBtnPressed_;
    if (code == 3 || code == 4) {
        mArrowPressed_ = code == 3 ? 1 : 2;
        quietly([&] {
            qint32 h = 0, w = 0, t = 0;
            // Without an open group the first one supplies the item height. One press scrolls by
            // whole items: height 20 and a count of 3 move the list by 60.
            pGetItemInfo(selectedGroup_ ? selectedGroup_ : Groups()->Item(1), h, w, t);
            const qint32 by = h * scrollItemsCount_;
            pAnimateScroll(mScrollPos_ + (code == 3 ? -by : by));
        });
        mArrowPressed_ = 0;
    }
    RefreshControl();
}

void ctxOutlookBar::UserControl_MouseMove(qint16 Button, qint16 Shift, float X, float Y) {
    // Moving beyond the tolerance calls off a waiting label edit: pHoverReport does nothing once
    // mHoverX_ is negative.
    if (mHoverX_ >= 0 && (std::abs(X - mHoverX_) > mHoverTolX_ || std::abs(Y - mHoverY_) > mHoverTolY_))
        mHoverX_ = -1;
    const float dragX = float(2 * platform::ui::twipsPerPixelX()),
                dragY = float(2 * platform::ui::twipsPerPixelY());
    // A drag begins after more than two pixels on either axis, which is 30 twips at 15 twips per
    // pixel.
    if (mDragStartX_ >= 0 && (std::abs(X - mDragStartX_) > dragX || std::abs(Y - mDragStartY_) > dragY)) {
        float sx = mDragStartX_, sy = mDragStartY_;
        qint16 b = Button, s = Shift;
        // Cleared before the signal, so one press gives one drag; the signal carries the point of
        // the press.
        mDragStartX_ = -1;
        emit MouseDragged(b, s, sx, sy);
        pForgetRemoved();
        quietly([&] { pStartButtonDrag(); });
    }
    emit MouseMove(Button, Shift, X, Y);
    pForgetRemoved();
    // A release over no button, or one the bar did not receive, leaves mBtnPressed_ set; the next
    // move without the left button clears it.
    if (!(Button & platform::ui::button::Left) && mBtnPressed_) {
        mBtnPressed_.reset();
        RefreshControl();
    }
    // No hover tracking under the edit box.
    if (mBtnEdit_) return;
    OBButtonPtr hit;
    qint32 code = 0;
    quietly([&] { code = HitTest(X, Y, hit); });
    if (hit != mBtnHover_) {
        pSetHover(hit);
        quietly([&] { pSetToolTipText(hit ? hit->ToolTipText() : QString()); });
    }
    if (code == 1)
        setCursor(mHandCursor_);
    else
        unsetCursor();
}

void ctxOutlookBar::UserControl_MouseUp(qint16 Button, qint16 Shift, float X, float Y) {
    quietly([&] { pEndLabelEditWithText(); });
    mDragStartX_ = -1;
    emit MouseUp(Button, Shift, X, Y);
    pForgetRemoved();
    if (!(Button & platform::ui::button::Left)) return;
    quietly([&] { HitTest(X, Y, mBtnHover_); });
    if (mBtnHover_) {
        const OBButtonPtr b = mBtnHover_;
        if (b->Enabled() && b == mBtnPressed_) {
            emit ButtonClick(b);
            pForgetRemoved();
            const bool stillHere = pInTree(b);
            // A second click on the same button, or a click on the open group's header, asks for a
            // caption edit after mHoverTime_. The test has to come before mBtnLastClick_ is
            // updated below, or a first click would pass as a second.
            if (stillHere && labelEdit_ == 0 && (b == mBtnLastClick_ || b == selectedGroup_)) {
                mHoverX_ = X;
                mHoverY_ = Y;
                quietly([&] {
                    if (!hoverTimer_) {
                        hoverTimer_ = new QTimer(this);
                        hoverTimer_->setSingleShot(true);
                        connect(hoverTimer_, &QTimer::timeout, this, &ctxOutlookBar::pHoverReport);
                    }
                    hoverTimer_->start(mHoverTime_);
                });
            }
            mBtnLastClick_ = stillHere ? b : nullptr;
            mBtnPressed_.reset();
            if (stillHere && b->Class() == 0) {
                quietly([&] { setSelectedItem(b); });
                pForgetRemoved();
                // The selection may not have ended on b, so selectedItem_ is tested and brought
                // into view instead.
                if (selectedItem_ && pInTree(selectedItem_))
                    quietly([&] { EnsureVisible(selectedItem_, true); });
            } else if (stillHere && b->Class() == 1 && b != selectedGroup_) {
                quietly([&] { pAnimateGroupChange(b); });
                pForgetRemoved();
            }
        } else {
            mBtnPressed_.reset();
        }
    }
    RefreshControl();
}

void ctxOutlookBar::UserControl_Click() {
    emit Click();
    pForgetRemoved();
}

void ctxOutlookBar::UserControl_DblClick() {
    emit DblClick();
    pForgetRemoved();
    if (mBtnHover_) emit ButtonDblClick(mBtnHover_);
    pForgetRemoved();
}

// Finds the button to go to in the first step and selects it in the second. Up and Down walk the
// open group's items; with Shift 2, which Page Up and Page Down are rewritten to, they go from
// group to group. found tells the second step that the key was one to act on, so other keys leave
// the scroll position alone.
void ctxOutlookBar::UserControl_KeyDown(qint16 KeyCode, qint16 Shift) {
    using modOB_ErrorHandling::StepOutcome;
    namespace vk = platform::ui::vk;
    emit KeyDown(KeyCode, Shift);
    pForgetRemoved();
    OBButtonPtr target;
    bool found = false;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
        if (!selectedGroup_) return;
        if (KeyCode == vk::Next) {
            KeyCode = vk::Down;
            Shift = 2;
        } else if (KeyCode == vk::Prior) {
            KeyCode = vk::Up;
            Shift = 2;
        }
        if (KeyCode != vk::Up && KeyCode != vk::Down) return;
        const bool up = KeyCode == vk::Up;
        const auto items = selectedGroup_->GroupItems();
        if (Shift == 0) {
            if (!selectedItem_) {
                if (items->Count() > 0) target = items->Item(1);
            } else {
                target = up ? pPreviousButton(selectedItem_, false) : pNextButton(selectedItem_, false);
                // At the end of the group the search carries on as a group change: Down on the
                // last usable item leads to the next group's first.
                if (!target) Shift = 2;
            }
        }
        if (Shift == 2) {
            const OBButtonPtr g =
                up ? pPreviousButton(selectedGroup_, false) : pNextButton(selectedGroup_, false);
            if (g) {
                g->setSelected(true);
                const auto gi = g->GroupItems();
                if (gi->Count() > 0) {
                    // Going up enters the group at its last usable item, going down at its first.
                    target =
                        up ? pPreviousButton(gi->Item(gi->Count()), true) : pNextButton(gi->Item(1), true);
                    if (target) {
                        target->setSelected(true);
                        if (up) {
                            qint32 h = 0, w = 0, t = 0;
                            pGetItemInfo(g, h, w, t);
                            // Starts from the far end, 5 items of 20 giving 100; the second step
                            // then calls EnsureVisible for the target.
                            mScrollPos_ = gi->Count() * h;
                        } else {
                            mScrollPos_ = 0;
                        }
                    }
                }
            } else if (items->Count() > 0) {
                // With no further group, Up goes to the first usable item of the open group and
                // Down to the last.
                target = up ? pNextButton(items->Item(1), true)
                            : pPreviousButton(items->Item(items->Count()), true);
            }
        }
        found = true;
    });
    steps.push_back([&] {
        if (!found) return;
        pForgetRemoved();
        if (target && pInTree(target)) {
            target->setSelected(true);
            if (pInTree(target)) EnsureVisible(target, true);
        } else {
            mScrollPos_ = 0;
        }
    });
    for (const auto& step : steps)
        if (modOB_ErrorHandling::RunBoxedStep(QStringLiteral("UserControl_KeyDown"), kModule, kBoxTitle,
                                              step) == StepOutcome::Aborted)
            break;
}

// Qt's events mapped onto the handlers above, in twips.

void ctxOutlookBar::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointer_ = p;
    UserControl_MouseDown(qint16(platform::ui::mouseButton(event->button())),
                          qint16(platform::ui::shiftState(event->modifiers())),
                          float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())));
}

void ctxOutlookBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointer_ = p;
    // A move reports the held buttons together as a mask, unlike press and release, which name
    // one.
    qint16 buttons = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (event->buttons() & b) buttons = qint16(buttons | platform::ui::mouseButton(b));
    UserControl_MouseMove(buttons, qint16(platform::ui::shiftState(event->modifiers())),
                          float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())));
}

void ctxOutlookBar::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointer_ = p;
    const int button = platform::ui::mouseButton(event->button());
    UserControl_MouseUp(qint16(button), qint16(platform::ui::shiftState(event->modifiers())),
                        float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())));
    // The control's click follows the release of a left press.
    if (button == platform::ui::button::Left) UserControl_Click();
}

void ctxOutlookBar::mouseDoubleClickEvent(QMouseEvent* event) {
    pointer_ = event->position().toPoint();
    if (event->button() == Qt::LeftButton) UserControl_DblClick();
    // The second press of a double click is an ordinary press.
    mousePressEvent(event);
}

void ctxOutlookBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Taken by the subclasser's call already.
    if (ownAttached_) return;
    pointer_.reset();
    // A move with no button held, at a point outside the bar, drops the pressed button and makes
    // the handler work out the hover afresh.
    UserControl_MouseMove(0, 0, -1, -1);
}

void ctxOutlookBar::keyPressEvent(QKeyEvent* event) {
    qint16 code = qint16(platform::ui::keyCode(event));
    const qint16 shift = qint16(platform::ui::shiftState(event->modifiers()));
    UserControl_KeyDown(code, shift);
    const QString text = event->text();
    // Keys without text, such as the arrows, raise no KeyPress, nor does a first character of 256
    // or above.
    if (!text.isEmpty() && text.at(0).unicode() < 256) {
        qint16 ascii = qint16(text.at(0).unicode());
        emit KeyPress(ascii);
    }
}

void ctxOutlookBar::keyReleaseEvent(QKeyEvent* event) {
    qint16 code = qint16(platform::ui::keyCode(event));
    qint16 shift = qint16(platform::ui::shiftState(event->modifiers()));
    emit KeyUp(code, shift);
}
