#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Finds the texts a window shows cut: a label, button, check box, radio button, group box, tab,
// list header section, visible list cell or combo box entry whose text is wider (or, for a
// label, taller) than the room its widget gives it (the last header of a list that runs past the
// list's edge only by that column has the room the list shows of it), and a box the user may not
// change (disabled or read-only) whose text is longer than the box and that shows the text's tail
// or lacks the whole text as its tip. Only widgets on show are looked at. A list cell may be
// shortened where the list keeps its other columns in view: its tip is then its whole text and
// its column has all the room the view gives it.
namespace twtest {

struct CutText {
    QString widget; // the widget's object name, or its class when it has none
    QString text;
    int need = 0; // pixels the text takes
    int room = 0; // pixels the widget gives it
};

QList<CutText> cutTexts(QWidget* window);

// The tips a window shows, each asked for as the mouse asks for it: every visible widget's tip,
// every visible list cell's, and those of the entries of each combo box, in its open list. A tip
// is wrong when it is not shown, is wider or taller than its screen or not wholly on it, or does
// not show the whole text it stands for (read without the places a long word may break at).
QList<CutText> tipsCut(QWidget* window);

// What of a window is off its screen, one line each: its frame not within the available area of
// the screen it shows on, a push button not wholly within the window and on the screen, a label
// whose part in view is not on the screen, and a label in a scrolling area that cannot be
// scrolled to its end. Empty when the window fits: a message box of any text passes, its text
// scrolling when it is taller than the screen.
QStringList offScreen(QWidget* window);

// One line per cut text: "<window>: <widget> \"<text>\" needs N, has M".
QStringList describe(const QString& window, const QList<CutText>& cut);

// The text as shown, without the & that marks a mnemonic ("&&" shows one &).
QString withoutMnemonic(const QString& text);

} // namespace twtest
