#include "ctxOutlookBar.h"

#include "OBBarCommon.h"
#include "OBWheelForwardEvent.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/Subclasser.h"
#include "platform/widgets/modSubclassFactory.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWheelEvent>

using namespace OBBarCommon;

// The bar's tip, and the window messages it takes from its form and from itself.

void ctxOutlookBar::pSetToolTipText(const QString& text) {
    tipText_ = text;
    if (!tipRegistered_)
        tipRegistered_ = true; // registered whatever the text, even an empty one
    else if (text.isEmpty())
        tipRegistered_ = false;
}

namespace {

// The tip as plain text: ampersands and markup as typed, lines only where the text breaks.
QString plainTip(const QString& text) {
    QString lines = text.toHtmlEscaped();
    lines.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    lines.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style='white-space:pre'>") + lines + QStringLiteral("</p>");
}

bool isSettingsChange(QEvent::Type t) {
    return t == QEvent::ThemeChange || t == QEvent::ApplicationFontChange || t == QEvent::StyleChange;
}

} // namespace

bool ctxOutlookBar::event(QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::ToolTip) {
        if (tipRegistered_ && !tipText_.isEmpty() && !mBtnEdit_) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), plainTip(tipText_), this,
                               rect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // A window the subclasser does not hold for this bar still reaches it as its own events.
    if (shownAtRunTime_) {
        const bool viaParent = isSettingsChange(t);
        const bool viaOwn = t == QEvent::PaletteChange || t == QEvent::WindowDeactivate ||
                            t == QEvent::UngrabMouse || t == OBWheelForwardEvent::eventType();
        if ((viaParent && !mParentWnd_) || (viaOwn && !ownAttached_)) {
            if (pWndProcBefore(this, event)) return true;
        }
    }
    return QWidget::event(event);
}

void ctxOutlookBar::WndProc(bool bBefore, bool& bHandled, long&, QWidget* lng_hWnd, int, QEvent* event) {
    if (!bBefore) return;
    try {
        bHandled = pWndProcBefore(lng_hWnd, event);
    } catch (...) {
        // Nothing of a failing step reaches the window.
    }
}

bool ctxOutlookBar::pWndProcBefore(QWidget*, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::WindowDeactivate || t == QEvent::UngrabMouse) {
        mBtnPressed_.reset();
        quietly([&] { RefreshControl(); });
    } else if (isSettingsChange(t) || t == QEvent::PaletteChange) {
        pSettingsChanged();
    } else if (t == QEvent::Leave) {
        pointer_.reset();
        quietly([&] { UserControl_MouseMove(0, 0, -1, -1); });
    } else if (t == OBWheelForwardEvent::eventType()) {
        const auto* wheel = static_cast<OBWheelForwardEvent*>(event);
        pWheelStep(wheel->screenPos(), wheel->delta());
        return true;
    }
    return false;
}

void ctxOutlookBar::pSettingsChanged() {
    quietly([&] { pEndLabelEditWithText(); });
    quietly([&] { pCalcMetrics(); });
    quietly([&] { RefreshControl(); });
    emit WindowsSettingsChanged();
    pForgetRemoved();
    quietly([&] { pRefreshHover(); });
}

void ctxOutlookBar::pWheelStep(QPoint screenPos, int delta) {
    quietly([&] { pEndLabelEditWithText(); });
    quietly([&] {
        const QPoint p = mapFromGlobal(screenPos);
        OBButtonPtr b;
        const qint32 code =
            HitTest(float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())), b);
        if (code != 2 && code != 6) return;
        qint32 h = 0, w = 0, tallest = 0;
        pGetItemInfo(selectedGroup_, h, w, tallest);
        // One message, one step, whatever the size of the delta.
        const qint32 step = delta > 0 ? -scrollItemsCount_ : scrollItemsCount_;
        pAnimateScroll(mScrollPos_ + h * step);
        pRefreshHover();
    });
}

void ctxOutlookBar::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return QWidget::wheelEvent(event);
    pWheelStep(event->globalPosition().toPoint(), delta);
    event->accept();
}

void ctxOutlookBar::pRefreshHover() {
    // What lies under the pointer now that the bar has moved or changed beneath it.
    if (mBtnEdit_) return;
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (!rect().contains(p)) return;
    pointer_ = p;
    UserControl_MouseMove(0, 0, float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())));
}

void ctxOutlookBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (designMode_) return;
    shownAtRunTime_ = true;
    quietly([&] { pSubclassWindows(); });
}

void ctxOutlookBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shownAtRunTime_ = false;
    quietly([&] { pReleaseWindows(); });
}

void ctxOutlookBar::pSubclassWindows() {
    if (!mSubclasser_) mSubclasser_ = &modSubclassFactory::GetSubclasser();
    Subclasser& sc = *mSubclasser_;
    // The subclasser ends the program for a window it holds already: another bar on the same
    // form keeps the form, and this bar takes the form's changes as its own events.
    QWidget* top = window();
    if (!mParentWnd_ && top != this && !sc.isSubclassed(top) && sc.Subclass(top, this)) {
        mParentWnd_ = top;
        for (QEvent::Type t : {QEvent::ThemeChange, QEvent::ApplicationFontChange, QEvent::StyleChange})
            sc.AddMsg(top, t, Subclasser::MSG_BEFORE);
    }
    if (!ownAttached_ && !sc.isSubclassed(this) && sc.Subclass(this, this)) {
        ownAttached_ = true;
        for (QEvent::Type t : {QEvent::PaletteChange, QEvent::WindowDeactivate, QEvent::UngrabMouse,
                               QEvent::Leave, OBWheelForwardEvent::eventType()})
            sc.AddMsg(this, t, Subclasser::MSG_BEFORE);
    }
}

void ctxOutlookBar::pReleaseWindows() {
    if (!mSubclasser_) return;
    Subclasser& sc = *mSubclasser_;
    // Only what this bar attached, and only while the subclasser still holds it.
    if (mParentWnd_ && sc.isSubclassed(mParentWnd_)) sc.UnSubclass(mParentWnd_);
    mParentWnd_ = nullptr;
    if (ownAttached_ && sc.isSubclassed(this)) sc.UnSubclass(this);
    ownAttached_ = false;
}
