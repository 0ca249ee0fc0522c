/*
 * Lets the user change a button's caption in a line edit laid over the button. An edit is running
 * while mBtnEdit_ is set: StartLabelEdit sets it, either when called directly or when the hover
 * timer fires after a second click, and pEndLabelEdit clears it. Enter and loss of focus keep the
 * typed text, Escape brings back the old caption, and these ways meet in pEndLabelEdit. The box is
 * hidden there and deleted when the next edit starts.
 */
#include "ctxOutlookBar.h"

#include "OBBarCommon.h"
#include "OBMemDC.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

using namespace OBBarCommon;

// Editing a button's caption in place: the edit box over the button, sized to its text.

void ctxOutlookBar::pHoverReport() {
    // The timer is not stopped when the pointer moves off or an edit starts, so a negative
    // mHoverX_ is what turns its report away.
    if (mHoverX_ >= 0) pRequestLabelEdit();
}

void ctxOutlookBar::pRequestLabelEdit() {
    // A held button (or any grab) means the user is still doing something else.
    if (QWidget::mouseGrabber() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    bool cancel = false;
    emit BeforeLabelEdit(cancel);
    pForgetRemoved();
    if (cancel) return;
    // If the slot removed the clicked button, this is null and StartLabelEdit falls back to the
    // selected item, then to the selected group.
    OBButtonPtr b = mBtnLastClick_;
    StartLabelEdit(b);
}

void ctxOutlookBar::StartLabelEdit(std::shared_ptr<OBButton>& oBtn) {
    quietly([&] { pEndLabelEditWithText(); });
    mBtnEdit_ = oBtn ? oBtn : selectedItem_ ? selectedItem_ : selectedGroup_;
    if (!mBtnEdit_) return;
    if (!mBtnEdit_->Visible() || !pInTree(mBtnEdit_)) {
        // Left set, mBtnEdit_ would stop hover tracking in UserControl_MouseMove.
        mBtnEdit_.reset();
        return;
    }
    quietly([&] {
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber == this) releaseMouse();
    });
    mHoverX_ = -1;
    quietly([&] { pSetToolTipText(QString()); });
    mEditOldCaption_ = mBtnEdit_->Caption();
    // The button has to be in its final place first, as pSizeLabelEdit reckons with mScrollPos_.
    quietly([&] { EnsureVisible(mBtnEdit_, true); });
    quietly([&] { pRenderFormats(); });
    if (mLabelEdit_) {
        // mBtnEdit_ is set already, so a focus loss of the old box during its deletion could end
        // the new edit through eventFilter.
        mLabelEdit_->removeEventFilter(this);
        delete mLabelEdit_;
        mLabelEdit_ = nullptr;
    }
    mEditAlign_ = 1;
    quietly([&] {
        if (mBtnEdit_->Class() == 0)
            mEditAlign_ =
                rendered_[mBtnEdit_->Parent()->IconsType() == 0 ? RndItmNrm : RndItmLrg]->HorAlignment();
    });
    mLabelEdit_ = new QLineEdit(this);
    mLabelEdit_->setObjectName(QStringLiteral("LabelEdit"));
    mLabelEdit_->setFrame(false);
    quietly([&] { mLabelEdit_->setFont(pGetControlFont()->toQFont()); });
    mLabelEdit_->setText(mEditOldCaption_);
    mLabelEdit_->installEventFilter(this);
    connect(mLabelEdit_, &QLineEdit::textChanged, this, [this] { quietly([&] { pSizeLabelEdit(); }); });
    quietly([&] { pSizeLabelEdit(); });
    mLabelEdit_->raise();
    mLabelEdit_->selectAll();
    mLabelEdit_->show();
    mLabelEdit_->setFocus();
    RefreshControl();
}

void ctxOutlookBar::pSizeLabelEdit() {
    if (!mBtnEdit_ || !mLabelEdit_) return;
    pRenderFormats();
    const double W = clientWidthPx(), H = clientHeightPx();
    const qint32 border = rendered_[RndContrl]->BorderSize();
    const qint32 G = mGroupHeight_;
    const QString text = mLabelEdit_->text();
    const auto editFont = std::make_shared<platform::ui::OleFont>(mLabelEdit_->font());
    int x = 0, y = 0, width = 0, height = 0;
    if (mBtnEdit_->Class() == 1) {
        const qint32 p = mBtnEdit_->Position();
        // Groups below the open one are stacked from the bottom edge. With H 300, border 1, G 20
        // and group 3 of 4, y is 300 - 1 - 2 * 21 + 1 = 258.
        if (selectedGroup_ && p > selectedGroup_->Position()) {
            const qint32 last = Groups()->Item(Groups()->Count())->Position();
            y = int(std::nearbyint(H - border - (last - p + 1) * (G + 1) + 1));
        } else {
            y = (G + 1) * (p - 1) + border;
        }
        x = border;
        width = int(std::nearbyint(W - 2 * border));
        OBMemDC dc;
        dc.setFont(*editFont);
        int l = border + 4, t = 0, r = border + width - 4, b = 0;
        dc.DrawText(text + QLatin1Char(' '), l, t, r, b, 0x400 + 0x10);
        height = std::max(b - t + 4, G);
    } else {
        const OBButtonPtr g = mBtnEdit_->Parent();
        const bool small = g->IconsType() == 0;
        const OBFormatDef& F = *rendered_[small ? RndItmNrm : RndItmLrg];
        const OBFormatDef& I = *rendered_[small ? RndSIcNrm : RndLIcNrm];
        qint32 h = 0, iw = 0, ih = 0;
        pGetItemInfo(g, h, iw, ih);
        int top = (G + 1) * g->Position() + (mBtnEdit_->Position() - 1) * h - mScrollPos_ + border + 3;
        int bottom = top + h, left = border + 4, right = int(std::nearbyint(W - (border + 4)));
        // u is set when icon and text share a horizontal alignment but not a vertical one, or when
        // the icon is centred; the icon's height then comes off the top or bottom. beside takes
        // its width off the left or right.
        const bool u = (F.HorAlignment() == I.HorAlignment() && F.VertAlignment() != I.VertAlignment()) ||
                       I.HorAlignment() == 1;
        const bool beside = F.VertAlignment() == I.VertAlignment() || u;
        if (I.HorAlignment() == 2 && beside)
            right -= 2 * (F.BorderSize() + F.Padding() + I.Padding()) + iw;
        else if (I.HorAlignment() == 0 && beside)
            left += F.BorderSize() + 2 * F.Padding() + 2 * I.Padding() + iw;
        if (u && I.VertAlignment() == 2)
            bottom -= F.BorderSize() + ih + 2 * I.Padding();
        else if (u && I.VertAlignment() == 0)
            top += F.BorderSize() + ih + 2 * I.Padding();
        const int inset = F.Padding() + F.BorderSize();
        const int l2 = left + inset + F.OffsetX() - 2, t2 = top + inset + F.OffsetY() - 2;
        const int r2 = right - inset + F.OffsetX() + 2, b2 = bottom - inset + F.OffsetY() + 2;
        OBMemDC dc;
        dc.setFont(*pGetControlFont());
        // The box grows with the text, 50 pixels of text giving 66, until it fills the button's
        // text area.
        width = std::min(int(std::nearbyint(dc.TextWidth(text) + 16.0)), r2 - l2);
        x = mEditAlign_ == 0 ? l2 : mEditAlign_ == 1 ? (l2 + r2 - width) / 2 : r2 - width;
        int textHeight = dc.TextHeight(text);
        if (F.HorAlignment() == 1) {
            // Centred text is measured with wrapping, so the box can become several lines high.
            dc.setFont(*editFont);
            int l = l2 + 4, t = 0, r = r2 - 4, b = 0;
            // Edit-control, calculating and word-breaking flags with the format's alignment.
            dc.DrawText(text + QLatin1Char(' '), l, t, r, b, alignFlags(F) + 0x2000 + 0x400 + 0x10);
            textHeight = b - t;
        }
        height = textHeight + 4;
        y = F.VertAlignment() == 0 ? t2 : F.VertAlignment() == 1 ? (t2 + b2 - height) / 2 : b2 - height;
        // A box taller than the area keeps its top there and extends downward.
        y = std::max(y, t2);
    }
    const QRect want(x, y, width, height);
    if (mLabelEdit_->geometry() != want) mLabelEdit_->setGeometry(want);
}

void ctxOutlookBar::pEndLabelEditWithText() {
    if (!mBtnEdit_ || !mLabelEdit_) return;
    QString text = mLabelEdit_->text();
    pEndLabelEdit(text);
}

void ctxOutlookBar::pEndLabelEdit(QString& NewCaption) {
    if (mLabelEdit_) {
        // The inner call that hiding may cause leaves here, and the outer one goes on to store the
        // caption.
        if (mLabelEdit_->isHidden()) return;
        // Hidden before anything else: the focus loss that hiding causes must find the edit over.
        mLabelEdit_->hide();
    }
    const OBButtonPtr b = std::exchange(mBtnEdit_, nullptr);
    if (!b) return;
    bool cancel = false;
    // The signal is skipped for an unchanged caption, so Escape, which passes the old one, does
    // not raise it.
    if (NewCaption != mEditOldCaption_) {
        quietly([&] { emit AfterLabelEdit(cancel, NewCaption); });
        pForgetRemoved();
    }
    quietly([&] { b->setCaption(cancel ? mEditOldCaption_ : NewCaption); });
    RefreshControl();
}

bool ctxOutlookBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mLabelEdit_ && mLabelEdit_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The keypad's Enter carries KeypadModifier, so that flag is masked out.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                quietly([&] { pEndLabelEditWithText(); });
                return true;
            }
            if (plain && key->key() == Qt::Key_Escape) {
                QString old = mEditOldCaption_;
                quietly([&] { pEndLabelEdit(old); });
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The event still goes on to the line edit afterwards, which needs it for its own
            // focus handling.
            quietly([&] { pEndLabelEditWithText(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}
