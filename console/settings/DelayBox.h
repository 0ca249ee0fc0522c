#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class ctxUpDown;

// The seconds box of a "Delay user between SMTP commands." choice, beside its spin button and
// its label:
// - Only digits reach the box, typed or pasted.
// - Leaving the box writes the number it holds plainly ("007" → "7"), then "1" for an empty box
//   or a value below 1 and "60" above 60.
// - The spin button, while the box is enabled, adds or subtracts one; 0 wraps to 60 and 61 to 1;
//   a box holding no number becomes "5".
// - Choosing the delay enables box and label and puts "5" into an empty box or one holding 0;
//   choosing otherwise disables them again and keeps the number.
// The dialog reads the delay through Seconds(), which applies the leave rule first, so Enter
// pressed from inside the box confirms the number the box would have shown on leaving.
class DelayBox : public QObject {
    Q_OBJECT
public:
    // The DelayBox is a child of the box; box, spin and label start disabled.
    DelayBox(QLineEdit* box, ctxUpDown* spin, QLabel* label);

    static QString leaveText(const QString& text);
    static QString stepText(const QString& text, int step);

    // The delay option chosen (true) or another one.
    void setChosen(bool chosen);
    // Writes a number into the box as it stands (no range).
    void setSeconds(qint64 seconds);
    // The box's value after the leave rule, which is written into the box.
    int Seconds();
    void applyLeaveRule();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int delta);

    QPointer<QLineEdit> box_;
    QPointer<QLabel> label_;
    QObject* const boxObject_; // compared without a cast
};
