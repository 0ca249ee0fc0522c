#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class ctxUpDown;

// The rules every port box of the console follows (connect dialog, first-start wizard, POP3 link
// dialog, connector wizard): a text box beside a spin button.
// - Only digits, Backspace and Tab can be typed; other characters are swallowed, and a paste
//   keeps only its digits. The editing keys (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z) work as in
//   any text box.
// - On leaving the box the text becomes the number it holds ("0110" → "110"), then "1" when that
//   is empty or below 1 and "65535" when above 65535.
// - The spin button adds or subtracts one; 65536 wraps to 0 and -1 to 65535; a box holding no
//   number becomes "6017". A disabled box is not stepped.
// A window that reads the port where the user may still be in the box (Enter on a default
// button) calls applyLeaveRule() first, so a value outside 1..65535 is never sent.
// Other number boxes beside a spin button (the wait time of the program editors) follow the
// same rules with their own bounds, wrap and reset text.
class PortBox : public QObject {
    Q_OBJECT
public:
    struct Rules {
        int leaveLow = 1;                       // leaving: a smaller value, or none, becomes this
        int leaveHigh = 65535;                  // leaving: a larger value becomes this
        int top = 65535;                        // the spin: top + 1 wraps to 0 and -1 to top
        QString reset = QStringLiteral("6017"); // the spin on a box holding no number
    };
    // The rules of a port box.
    static Rules PortRules() { return Rules(); }

    // Attaches the rules to a box and its spin button (either may be null); the PortBox is a
    // child of the box.
    PortBox(QLineEdit* box, ctxUpDown* spin, const Rules& rules = PortRules());

    // The text that leaving the box leaves in it.
    static QString leaveText(const QString& text, const Rules& rules = PortRules());
    // The text after one step of the spin button (+1 or -1).
    static QString stepText(const QString& text, int step, const Rules& rules = PortRules());
    // The number the text holds: its leading digits after blanks, 0 when there are none. A value
    // past the range of a port is returned as 65536 (as good as any larger one for the rules).
    static int valueOf(const QString& text);

    // Writes the leave rule's text into the box when it differs.
    void applyLeaveRule();
    // The box's value after the leave rule, without changing the box.
    int port() const;
    int value() const { return port(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int delta);
    // The leading digits' value after blanks, no larger than `cap`.
    static qint64 leading(const QString& text, qint64 cap);

    Rules rules_;
    QPointer<QLineEdit> box_;
    QObject* const boxObject_; // compared without a cast
};
