#include "PortBox.h"

#include "platform/numbers/LeadingNumber.h"
#include "platform/widgets/ctxUpDown.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <algorithm>

namespace {

bool isEditingKey(const QKeyEvent& key) {
    for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                        QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(k)) return true;
    return false;
}

} // namespace

PortBox::PortBox(QLineEdit* box, ctxUpDown* spin, const Rules& rules)
    : QObject(box), rules_(rules), box_(box), boxObject_(box) {
    if (box) {
        box->installEventFilter(this);
        // What is pasted or dropped keeps its digits only.
        connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
            QString digits;
            for (QChar c : text)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
            if (digits == text) return;
            const int caret = box_->cursorPosition() - int(text.size() - digits.size());
            box_->setText(digits);
            box_->setCursorPosition(std::max(caret, 0));
        });
    }
    if (spin) connect(spin, &ctxUpDown::Change, this, &PortBox::step);
}

qint64 PortBox::leading(const QString& text, qint64 cap) {
    // Below the cap the value is a whole number of ten digits at the most, which a double holds
    // exactly.
    return qint64(std::min(LeadingValue(text, DigitsAfterWhiteSpace), double(cap)));
}

int PortBox::valueOf(const QString& text) {
    return int(leading(text, 65536));
}

QString PortBox::leaveText(const QString& text, const Rules& rules) {
    const qint64 value = leading(text, qint64(rules.leaveHigh) + 1);
    if (value < rules.leaveLow) return QString::number(rules.leaveLow);
    if (value > rules.leaveHigh) return QString::number(rules.leaveHigh);
    return QString::number(value);
}

QString PortBox::stepText(const QString& text, int step, const Rules& rules) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !t.front().isDigit()) return rules.reset;
    qint64 value = leading(t, qint64(rules.top) + 1) + (step < 0 ? -1 : 1);
    if (value > rules.top)
        value = 0;
    else if (value < 0)
        value = rules.top;
    return QString::number(value);
}

void PortBox::applyLeaveRule() {
    if (!box_) return;
    const QString text = leaveText(box_->text(), rules_);
    if (text != box_->text()) {
        box_->setText(text);
        box_->setCursorPosition(int(text.size()));
    }
}

int PortBox::port() const {
    return box_ ? int(leading(leaveText(box_->text(), rules_), rules_.leaveHigh)) : rules_.leaveLow;
}

void PortBox::step(int delta) {
    if (!box_ || !box_->isEnabled()) return;
    box_->setText(stepText(box_->text(), delta, rules_));
}

bool PortBox::eventFilter(QObject* watched, QEvent* event) {
    // A box on its way out (its widget part is being destroyed: it is no text box any more) is
    // left alone; so is every other object.
    if (watched == boxObject_ && qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Keys that type nothing (arrows, Delete, Home, Enter for the default button) pass, and
            // so do the editing keys every text box knows (a paste still keeps its digits only).
            if (isEditingKey(*key)) return QObject::eventFilter(watched, event);
            if (!text.isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
                const QChar c = text.front();
                const bool allowed = (text.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                     c == QLatin1Char('\b') || c == QLatin1Char('\t');
                if (!allowed) return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            applyLeaveRule();
        }
    }
    return QObject::eventFilter(watched, event);
}
