#pragma once

#include "platform/ui/OleColor.h"
#include "platform/ui/PropertyBag.h"

#include <QString>
#include <QWidget>

class QLineEdit;

// The console's entry of a dotted IPv4 address: four boxes of at most three digits with drawn
// dots between them. Typing is steered (digits only, no part above 255, "." and three digits
// move on, a "." straight after three digits stays where they moved to, the arrow keys cross
// between boxes, Ctrl+A selects the part); a box is checked when it loses the focus.
//
// However the focus comes to a box, its whole part is selected, so the digits typed next replace
// what it showed. A click keeps it so while nobody has worked in the part since the focus came
// (the click that brings the focus included); a later click places the caret. Three parts typed
// one after another from the part the focus came to or that was clicked, and the "." that
// begins a fourth, are a whole address being typed: it goes into the boxes from the first on.
//
// IPAddress hands out the four parts as numbers 0..255 without leading zeros, whatever the
// boxes hold at that moment ("05" gives 5, "325" gives 255), so a half-typed part can never
// reach a server file as it stands. Setting it takes any text: each part's leading number,
// clamped into 0..255, a missing part 0.
//
// Enabled and Font are the widget's own (setEnabled, setFont); the colours follow them.
class ctxIPAddress : public QWidget {
    Q_OBJECT
    // The caption member: hosts that reach controls by name read and set the address through
    // the widget's user property.
    Q_PROPERTY(QString IPAddress READ IPAddress WRITE setIPAddress USER true)
public:
    explicit ctxIPAddress(QWidget* parent = nullptr);

    QString IPAddress() const;
    void setIPAddress(const QString& address);

    short IPValue(int index) const;
    void setIPValue(int index, int value);

    bool IsValidIP() const;

    bool UseDisabledBackColor() const { return useDisabledBackColor_; }
    void setUseDisabledBackColor(bool on);
    platform::ui::OleColor BackColor() const { return backColor_; }
    void setBackColor(platform::ui::OleColor c);
    platform::ui::OleColor TextColor() const { return textColor_; }
    void setTextColor(platform::ui::OleColor c);

    void WriteProperties(platform::ui::PropertyBag& bag) const;
    void ReadProperties(const platform::ui::PropertyBag& bag);

    // The four boxes, left to right.
    QLineEdit* txtIP(int index) const { return index >= 0 && index < 4 ? boxes_[index] : nullptr; }

signals:
    void Change(const QString& NewIP);
    // A persisted property changed ("IPAddress", "IPValue", "Font", "BackColor", ...).
    void PropertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int boxOf(QObject* o) const;
    void boxChanged(int index);
    bool keyPress(int index, QKeyEvent* e);
    bool mouseEvent(int index, QMouseEvent* e);
    void lostFocus(int index);
    void selectPart(int index);
    // Moves the focus to a box as the control's own step of the typing.
    void moveTo(int index);
    void startRun(int index);
    void endRun() { runStart_ = -1; }
    // The part being typed is done and the focus went on to the next box.
    void partFinished();
    void applyEnabled();
    void layoutBoxes();
    double boxWidth() const;
    QFont ambientFont() const;

    QLineEdit* boxes_[4];
    bool selfUpdate_ = false;
    bool checking_ = false;
    int movedTo_ = -1;         // the box that three typed digits just moved the focus to
    bool ownMove_ = false;     // the control is moving the focus itself
    int untouched_ = -1;       // the box with the focus, while neither a key nor a click went into it
    int selectOnRelease_ = -1; // the box whose part the press now held is to leave selected
    // The typing since the focus came to a box from outside the control's own moves: the box it
    // began in, the parts finished since, and whether a digit went into the current part.
    int runStart_ = -1;
    int runParts_ = 0;
    bool runTyped_ = false;
    bool useDisabledBackColor_ = true;
    platform::ui::OleColor backColor_ = platform::ui::syscolor::Window;
    platform::ui::OleColor textColor_ = platform::ui::syscolor::WindowText;
};
