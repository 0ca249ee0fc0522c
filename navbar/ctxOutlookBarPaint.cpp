/*
 * Keeps the bar as an image, redraws it when it is stale and copies it to the widget.
 * UserControl_Paint brings hover, scroll position and image size up to date, then pPaintControl
 * takes the layout from pFrameGeometry and hands it to OBBarPainter with a snapshot of the bar's
 * state. Failures while painting are recorded and reported later from the event loop.
 */
#include "ctxOutlookBar.h"

#include "OBBarCommon.h"
#include "OBBarPainter.h"
#include "OBMemDC.h"
#include "modOB_ErrorHandling.h"
#include "platform/com/ComError.h"
#include "platform/ui/Twips.h"

#include <QPainter>

using namespace OBBarCommon;

// The persistent image and the frames drawn into it; OBBarPainter does the drawing.

namespace {

// Red goes into the low byte: (255, 128, 0) becomes 255 + 128 * 256 = 33023. Alpha is dropped.
qint32 oleColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

void ctxOutlookBar::paintEvent(QPaintEvent*) {
    // An animation paints its frame into the image and then repaints; as the image is current by
    // then, it is only copied here and not replaced by a still frame.
    if (!imageCurrent_ || image_.size() != size()) UserControl_Paint();
    QPainter painter(this);
    if (painter.isActive() && !image_.isNull()) painter.drawImage(0, 0, image_);
}

void ctxOutlookBar::pTurnImageOn() {
    if (image_.size() == size()) return;
    image_ = makeImage_(size());
    // A null image is an error only if the bar has an area; an empty bar simply has none.
    if (image_.isNull() && !size().isEmpty())
        platform::com::RaiseRuntimeError(7, QStringLiteral("ctxOutlookBar"));
}

void ctxOutlookBar::UserControl_Paint() {
    // A modal box here would paint again inside this paint, and a lasting failure would
    // come back for ever: the frame is finished, the failure kept, and the box comes once
    // per distinct failure after the paint has returned.
    auto step = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            modOB_ErrorHandling::TakeCaughtError();
            modOB_ErrorHandling::RecordError(QStringLiteral("UserControl_Paint"), kModule);
            pQueuePaintFailureBox();
        }
    };
    // Cleared in a step of its own, so that a failing hit test cannot leave an old button hovered.
    step([&] { mBtnHover_.reset(); });
    step([&] {
        if (pointer_)
            HitTest(float(pointer_->x() * platform::ui::twipsPerPixelX()),
                    float(pointer_->y() * platform::ui::twipsPerPixelY()), mBtnHover_);
    });
    step([&] { pCheckScrollOffset(); });
    step([&] { pTurnImageOn(); });
    step([&] { pPaintControl(0, nullptr); });
}

void ctxOutlookBar::pQueuePaintFailureBox() {
    const QString failure = modOB_ErrorHandling::ErrorBoxText();
    if (failure == shownPaintFailure_ || paintBoxQueued_) return;
    shownPaintFailure_ = failure;
    paintBoxQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Released before the box opens, because paints behind the box may need to queue a
            // different failure.
            paintBoxQueued_ = false;
            if (modOB_ErrorHandling::ShowErrorBox(kBoxTitle) == 4) RefreshControl();
        },
        Qt::QueuedConnection);
}

void ctxOutlookBar::pPaintControl(qint32 step, const OBButtonPtr& animating) {
    OBFrameLayout f;
    quietly([&] { f = pFrameGeometry(step, animating); });
    // The context below points into image_, so its size must be settled first.
    if (image_.size() != size()) quietly([&] { pTurnImageOn(); });
    if (image_.isNull()) return;
    OBDeviceContext context(&image_);
    OBMemDC dc;
    dc.Init(image_.width(), image_.height(), nullptr, &context);
    OBBarPainter::Look look;
    look.rendered = rendered_;
    look.lineFill = formats_[FmtContrl]->BackGradient()->settings();
    const QWidget* ambient = parentWidget() ? parentWidget() : this;
    look.ambientColor = oleColor(ambient->palette().color(QPalette::Window));
    look.maskColor = maskColor_;
    look.flatScrollArrows = flatScrollArrows_;
    look.wrapText = wrapText_;
    look.arrowPressed = mArrowPressed_;
    look.hover = mBtnHover_;
    look.pressed = mBtnPressed_;
    look.selectedGroup = selectedGroup_;
    look.selectedItem = selectedItem_;
    look.edited = mBtnEdit_;
    OBBarPainter(std::move(look)).paintFrame(dc, f);
    shortenedCaptions_ = dc.ShortenedTexts();
    dc.Destroy();
    lastFrame_ = std::move(f);
    imageCurrent_ = true;
}
