/*
 * Brings a seconds box into the range 1 to 60 on leaving, stepping and reading, while typing
 * itself is held to digits alone. The text of the box is the state: the rules read it, work out
 * the new text and write it back. The spin button's signal ends in step, a focus-out event in
 * applyLeaveRule, and Seconds runs that same leave rule before it reads.
 */
#include "DelayBox.h"

#include "console/foundation/EntryDialog.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/widgets/ctxUpDown.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

constexpr int kLongest = 60;
constexpr int kChosenDefault = 5;

// The number a text of digits holds, or -1 when it holds anything else or nothing. A value past
// the box's range reads as one above it.
int NumberOf(const QString& text) {
    // Capping at 61 before the cast keeps a long run of digits from overflowing int, and 61 is
    // enough for the callers to see that the value is too high.
    const std::optional<double> value = WholeValue(text, DigitsAlone);
    return value ? int(std::min(*value, double(kLongest + 1))) : -1;
}

} // namespace

DelayBox::DelayBox(QLineEdit* box, ctxUpDown* spin, QLabel* label)
    : QObject(box), box_(box), label_(label), boxObject_(box) {
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->installEventFilter(this);
    connect(spin, &ctxUpDown::Change, this, &DelayBox::step);
    setChosen(false);
}

QString DelayBox::leaveText(const QString& text) {
    const int value = NumberOf(text);
    if (value < 1) return QStringLiteral("1");
    return QString::number(std::min(value, kLongest));
}

QString DelayBox::stepText(const QString& text, int step) {
    const int value = NumberOf(text);
    if (value < 0) return QString::number(kChosenDefault);
    // A text above the range counts as 61, so from "500" a step down gives 60 and a step up gives
    // 1.
    const int next = value + (step < 0 ? -1 : 1);
    if (next <= 0) return QString::number(kLongest);
    if (next > kLongest) return QStringLiteral("1");
    return QString::number(next);
}

void DelayBox::setChosen(bool chosen) {
    if (!box_) return;
    EntryDialog::ShowLocked(box_, !chosen);
    if (label_) label_->setEnabled(chosen);
    if (chosen && NumberOf(box_->text()) <= 0) box_->setText(QString::number(kChosenDefault));
}

void DelayBox::setSeconds(qint64 seconds) {
    if (box_) box_->setText(QString::number(seconds));
}

int DelayBox::Seconds() {
    applyLeaveRule();
    return box_ ? NumberOf(box_->text()) : 1;
}

void DelayBox::applyLeaveRule() {
    if (!box_) return;
    const QString text = leaveText(box_->text());
    if (text != box_->text()) box_->setText(text);
    box_->setCursorPosition(int(text.size()));
}

void DelayBox::step(int delta) {
    if (!box_ || !box_->isEnabled()) return;
    box_->setText(stepText(box_->text(), delta));
}

bool DelayBox::eventFilter(QObject* watched, QEvent* event) {
    // The filter is a child of the box and can still be called while the box is being destroyed;
    // the cast fails once the QLineEdit part is gone, and the rule does not run.
    if (watched == boxObject_ && event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched))
        applyLeaveRule();
    return QObject::eventFilter(watched, event);
}
