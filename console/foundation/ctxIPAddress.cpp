#include "ctxIPAddress.h"

#include "platform/com/ComError.h"
#include "platform/numbers/DottedNumbers.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <cmath>
#include <limits>
#include <optional>

using platform::ui::OleColor;

namespace {

// The whole number a part's text begins with, after spaces and with a minus sign; 0 when it
// begins with no number, nothing when the number does not fit 32 bits.
std::optional<qint64> leadingNumber(QStringView text) {
    constexpr LeadingNumberRule part{.blanks = LeadingNumberRule::Blanks::Spaces,
                                     .signs = LeadingNumberRule::Signs::Minus,
                                     .fraction = false,
                                     .exponent = false,
                                     .outOfRange = LeadingNumberRule::OutOfRange::Clamped};
    const double v = LeadingValue(text, part);
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min()) return std::nullopt;
    return qint64(v);
}

qint64 valueOf(QStringView text) {
    return leadingNumber(text).value_or(0);
}

int clamp255(qint64 v) {
    return int(std::clamp<qint64>(v, 0, 255));
}

} // namespace

ctxIPAddress::ctxIPAddress(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, false);
    setAutoFillBackground(true);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QLineEdit(QStringLiteral("0"), this);
        b->setObjectName(QStringLiteral("txtIP%1").arg(i));
        b->setMaxLength(3);
        b->setFrame(false);
        b->setTextMargins(0, 0, 0, 0);
        b->setAlignment(Qt::AlignCenter);
        b->installEventFilter(this);
        b->setAttribute(Qt::WA_MacShowFocusRect, false);
        connect(b, &QLineEdit::textChanged, this, [this, i] { boxChanged(i); });
        boxes_[i] = b;
    }
    setFocusProxy(boxes_[0]);
    applyEnabled();
    setTextColor(textColor_);
    layoutBoxes();
}

QString ctxIPAddress::IPAddress() const {
    QStringList parts;
    for (QLineEdit* b : boxes_)
        parts << QString::number(clamp255(valueOf(b->text())));
    return parts.join(QLatin1Char('.'));
}

void ctxIPAddress::setIPAddress(const QString& address) {
    selfUpdate_ = true;
    const DottedFields split = SplitDotted(address);
    for (int i = 0; i < 4; ++i) {
        const std::optional<qint64> v = leadingNumber(split.fields[i]);
        if (!v) {
            // The boxes written so far keep their values; no Change for the assignment.
            selfUpdate_ = false;
            platform::ui::warning(platform::com::RuntimeErrorText(platform::com::err::Overflow));
            return;
        }
        boxes_[i]->setText(QString::number(clamp255(*v)));
    }
    emit PropertyChanged(QStringLiteral("IPAddress"));
    emit Change(IPAddress());
    selfUpdate_ = false;
}

short ctxIPAddress::IPValue(int index) const {
    if (index < 0 || index > 3) {
        platform::ui::warning(QStringLiteral("Index must be between 0 and 3"));
        return 0;
    }
    return short(std::clamp<qint64>(valueOf(boxes_[index]->text()), -32768, 32767));
}

void ctxIPAddress::setIPValue(int index, int value) {
    selfUpdate_ = true;
    if (index < 0 || index > 3)
        platform::ui::warning(QStringLiteral("Index must be between 0 and 3"));
    else
        boxes_[index]->setText(QString::number(std::clamp(value, 0, 255)));
    emit PropertyChanged(QStringLiteral("IPValue"));
    emit Change(IPAddress());
    selfUpdate_ = false;
}

bool ctxIPAddress::IsValidIP() const {
    for (QLineEdit* b : boxes_) {
        const qint64 v = valueOf(b->text());
        if (v < 0 || v > 255) return false;
    }
    return true;
}

void ctxIPAddress::setUseDisabledBackColor(bool on) {
    useDisabledBackColor_ = on;
    applyEnabled();
    emit PropertyChanged(QStringLiteral("UseDisabledBackColor"));
}

void ctxIPAddress::setBackColor(OleColor c) {
    backColor_ = c;
    applyEnabled();
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void ctxIPAddress::setTextColor(OleColor c) {
    textColor_ = c;
    const QColor q = platform::ui::toQColor(c);
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(boxes_[0]), static_cast<QWidget*>(boxes_[1]),
          static_cast<QWidget*>(boxes_[2]), static_cast<QWidget*>(boxes_[3])}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, q);
        p.setColor(QPalette::WindowText, q);
        w->setPalette(p);
    }
    emit PropertyChanged(QStringLiteral("TextColor"));
}

void ctxIPAddress::applyEnabled() {
    const bool e = isEnabled();
    const OleColor colour = e || !useDisabledBackColor_ ? backColor_ : platform::ui::syscolor::ButtonFace;
    const QColor q = platform::ui::toQColor(colour);
    for (QLineEdit* b : boxes_) {
        QPalette p = b->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, QPalette::Base, q);
        b->setPalette(p);
    }
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Window, q);
    setPalette(p);
}

void ctxIPAddress::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        applyEnabled();
    } else if (e->type() == QEvent::FontChange) {
        layoutBoxes();
        emit PropertyChanged(QStringLiteral("Font"));
    }
    QWidget::changeEvent(e);
}

int ctxIPAddress::boxOf(QObject* o) const {
    for (int i = 0; i < 4; ++i)
        if (boxes_[i] == o) return i;
    return -1;
}

void ctxIPAddress::boxChanged(int i) {
    if (IsValidIP()) emit Change(IPAddress());
    if (boxes_[i]->text().size() == 3 && !selfUpdate_ && i < 3) {
        moveTo(i + 1);
        // The "." the typist puts after the third digit belongs to the part just finished; it
        // must not move on a second time. (Leaving a part out of range brings the focus back.)
        if (boxes_[i + 1]->hasFocus()) {
            if (runStart_ >= 0 && runTyped_)
                partFinished();
            else
                endRun();
            for (int k = 0; k < 4; ++k)
                if (boxes_[k]->hasFocus()) movedTo_ = k;
        }
    }
}

void ctxIPAddress::selectPart(int i) {
    boxes_[i]->setSelection(0, 3);
}

void ctxIPAddress::moveTo(int i) {
    const bool outer = ownMove_;
    ownMove_ = true;
    boxes_[i]->setFocus(Qt::OtherFocusReason);
    ownMove_ = outer;
}

void ctxIPAddress::startRun(int i) {
    runStart_ = i;
    runParts_ = 0;
    runTyped_ = false;
}

void ctxIPAddress::partFinished() {
    runTyped_ = false;
    if (++runParts_ < 3) return;
    const int start = runStart_;
    endRun();
    if (start == 0) return; // typed where it belongs
    // Three parts typed in a row from a later box, and a fourth begun: a whole address is being
    // typed, so it goes from the first box on and the fourth part into the last box.
    QString parts[3];
    for (int k = 0; k < 3; ++k)
        parts[k] = boxes_[(start + k) % 4]->text();
    selfUpdate_ = true;
    for (int k = 0; k < 3; ++k)
        boxes_[k]->setText(parts[k]);
    selfUpdate_ = false;
    moveTo(3);
    selectPart(3);
}

bool ctxIPAddress::keyPress(int i, QKeyEvent* e) {
    QLineEdit* b = boxes_[i];
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false; // a modifier held for the next key is no key of its own
    default:
        break;
    }
    // Only the very next key after a move by three digits is the "." that ended the part.
    const bool justMoved = movedTo_ == i;
    movedTo_ = -1;
    if (!justMoved || e->text() != QLatin1String(".")) untouched_ = -1; // that "." leaves the part as it is
    // Selecting the part is the box's own business, as in any text box.
    if (e->matches(QKeySequence::SelectAll)) {
        endRun();
        return false;
    }
    // The caret as the box reports it: the start of a selection, else the cursor.
    const int caret = b->hasSelectedText() ? b->selectionStart() : b->cursorPosition();
    if (e->key() == Qt::Key_Left && caret == 0 && i > 0) {
        endRun();
        QLineEdit* prev = boxes_[i - 1];
        moveTo(i - 1);
        prev->deselect();
        prev->setCursorPosition(prev->text().size());
        return false;
    }
    if (e->key() == Qt::Key_Right && caret == b->text().size() && i < 3) {
        endRun();
        QLineEdit* next = boxes_[i + 1];
        moveTo(i + 1);
        next->deselect();
        next->setCursorPosition(0);
        return false;
    }
    // Focus keys and the dialog's Enter and Escape are the form's, not the box's typing.
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        endRun();
        return false;
    default:
        break;
    }
    const QString typed = e->text();
    if (typed.isEmpty()) { // arrows, Delete, Home...: editing, not typing
        endRun();
        return false;
    }
    const QChar c = typed.front();
    if (c == QLatin1Char('\b')) return false;
    if (c == QLatin1Char('.')) {
        if (justMoved) return true;
        // A "." with no digit before it steps over a part instead of typing one.
        const bool finished = runStart_ >= 0 && runTyped_;
        if (!finished) endRun();
        moveTo((i + 1) % 4);
        if (finished && runStart_ >= 0) partFinished(); // a part out of range ends the run
        return true;
    }
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
        QApplication::beep();
        return true;
    }
    if (!b->hasSelectedText() && valueOf(b->text() + c) > 255) {
        QApplication::beep();
        return true;
    }
    runTyped_ = true;
    return false;
}

bool ctxIPAddress::mouseEvent(int i, QMouseEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        // A click into a part nobody has worked in since the focus came to it (the focus may
        // come with this very press) would put the caret in place of the selection: the part is
        // selected again when the button comes up, unless the press dragged over it. The typing
        // starts there. A later click places the caret, for editing the part.
        const bool fresh = untouched_ == i;
        untouched_ = -1;
        selectOnRelease_ = fresh && e->button() == Qt::LeftButton ? i : -1;
        if (selectOnRelease_ == i)
            startRun(i);
        else
            endRun();
    } else if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton &&
               selectOnRelease_ == i) {
        selectOnRelease_ = -1;
        if (!boxes_[i]->hasSelectedText()) selectPart(i);
    }
    return false;
}

void ctxIPAddress::lostFocus(int i) {
    if (checking_) return;
    QLineEdit* b = boxes_[i];
    if (b->text().isEmpty()) b->setText(QStringLiteral("0"));
    const qint64 v = valueOf(b->text());
    if (v < 0 || v > 255) {
        checking_ = true;
        platform::ui::warning(QStringLiteral("Value must be between 0 and 255"));
        moveTo(i);
        endRun();
        selectPart(i);
        // Left while typing (the third digit moved on), the box would drop the selection when
        // it finishes the key; select once more after that.
        QMetaObject::invokeMethod(
            b, [b] { b->setSelection(0, 3); }, Qt::QueuedConnection);
        checking_ = false;
    }
}

bool ctxIPAddress::eventFilter(QObject* watched, QEvent* event) {
    const int i = boxOf(watched);
    if (i < 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(i, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return mouseEvent(i, static_cast<QMouseEvent*>(event));
    case QEvent::FocusIn: {
        const bool r = QWidget::eventFilter(watched, event);
        selectPart(i);
        untouched_ = i;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back with the window's activation or from a popup goes on with the typing.
        const bool back =
            reason == Qt::PopupFocusReason || (reason == Qt::ActiveWindowFocusReason && runStart_ >= 0);
        if (!ownMove_ && !back) startRun(i);
        return r;
    }
    case QEvent::FocusOut: {
        if (movedTo_ == i) movedTo_ = -1;
        if (untouched_ == i) untouched_ = -1;
        if (selectOnRelease_ == i) selectOnRelease_ = -1;
        // Losing the window's activation, or to a popup, is no leaving of the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (!ownMove_) endRun();
            // The check may warn, and a lost connection met meanwhile unloads the dialog.
            const platform::ui::FilterGuard guard(this, watched);
            lostFocus(i);
            if (!guard) return guard.stopDelivery(event);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

double ctxIPAddress::boxWidth() const {
    return width() / 4.0 - 10;
}

void ctxIPAddress::layoutBoxes() {
    const QFontMetrics fm(font());
    const int minW = 4 * (fm.horizontalAdvance(QStringLiteral("XXX")) + 10) + 10;
    const int boxH = fm.height();
    const int minH = boxH + 6;
    setMinimumSize(minW, minH);
    if (width() < minW || height() < minH) {
        resize(std::max(width(), minW), std::max(height(), minH));
        return; // the resize lays the boxes out
    }
    const double bw = boxWidth();
    const int top = (height() - boxH) / 2;
    for (int i = 0; i < 4; ++i)
        boxes_[i]->setGeometry(int(std::lround((bw + 10) * i + 5)), top, int(std::lround(bw)), boxH);
    update();
}

void ctxIPAddress::resizeEvent(QResizeEvent*) {
    layoutBoxes();
}

void ctxIPAddress::mousePressEvent(QMouseEvent* e) {
    const int index = std::clamp(int(std::floor(e->position().x() / (boxWidth() + 10))), 0, 3);
    boxes_[index]->setFocus(Qt::MouseFocusReason);
}

void ctxIPAddress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &p, this);
    // The three dots after the first three boxes.
    const double bw = boxWidth();
    for (int i = 0; i < 3; ++i) {
        const QRect box = boxes_[i]->geometry();
        p.fillRect(QRect(int(std::lround(box.left() + bw + 2)), box.top() + box.height() - 2, 2, 2),
                   Qt::black);
    }
}

QFont ctxIPAddress::ambientFont() const {
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void ctxIPAddress::WriteProperties(platform::ui::PropertyBag& bag) const {
    bag.writeProperty(QStringLiteral("Font"), font(), ambientFont());
    bag.writeProperty(QStringLiteral("IPAddress"), IPAddress(), QStringLiteral("0.0.0.0"));
    bag.writeProperty(QStringLiteral("Enabled"), isEnabled(), true);
    bag.writeProperty(QStringLiteral("UseDisabledBackColor"), useDisabledBackColor_, true);
    bag.writeProperty(QStringLiteral("BackColor"), quint32(backColor_),
                      quint32(platform::ui::syscolor::Window));
    bag.writeProperty(QStringLiteral("TextColor"), quint32(textColor_),
                      quint32(platform::ui::syscolor::WindowText));
}

void ctxIPAddress::ReadProperties(const platform::ui::PropertyBag& bag) {
    setFont(bag.readProperty(QStringLiteral("Font"), ambientFont()).value<QFont>());
    setIPAddress(bag.readProperty(QStringLiteral("IPAddress"), QStringLiteral("0.0.0.0")).toString());
    setUseDisabledBackColor(bag.readProperty(QStringLiteral("UseDisabledBackColor"), true).toBool());
    setEnabled(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
    setBackColor(OleColor(
        bag.readProperty(QStringLiteral("BackColor"), quint32(platform::ui::syscolor::Window)).toUInt()));
    setTextColor(OleColor(
        bag.readProperty(QStringLiteral("TextColor"), quint32(platform::ui::syscolor::WindowText)).toUInt()));
}
