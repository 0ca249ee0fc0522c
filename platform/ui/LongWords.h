#pragma once

#include <QString>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QPoint;
class QRect;
class QWidget;

// Names the console shows inside its texts (a domain, an address) may be far longer than a
// line. A word-wrapping label breaks lines only between words, so a long name would widen its
// window past the screen. These functions make such a word breakable at any character.
namespace platform::ui {

// The text with a zero-width space between the characters of every word (a run without a
// space or line break) wider than `width` pixels in `metrics`; 0 makes every word breakable,
// for a name shown on a line of its own. A wrapping label then breaks such a word where its
// line ends; the text shown is the same, and a word that fits its line is never broken.
QString breakableWords(const QString& text, const QFontMetrics& metrics, int width);

// The text without the break places breakableWords put in: what the console gave, for copying.
QString withoutBreaks(QString text);

// The widest a name stands whole in a window before it is broken or shown shortened: half
// the available width of the screen that `widget` shows on (the primary screen without one).
int widestWholeName(const QWidget* widget);

// Shows `text` in `label`, a word in it wider than the widest whole name (a long address) made
// breakable and the label wrapping, so the label never widens its window past the screen. What
// is copied from a selectable label is the text without the break places.
void setBreakableText(QLabel* label, const QString& text);

// A tip as it is shown over `widget`: a text with a word wider than the widest whole name (a
// long domain, an address) becomes rich text with that word breakable, so the tip wraps within
// the screen instead of running off it as one line; any other text is shown as it is.
QString wrappedTip(const QString& tip, const QWidget* widget);

// Shows `tip` (wrapped as wrappedTip does) at `globalPos` over `widget` for as long as the mouse
// stays in `rect` of it (the whole widget when empty); an empty tip hides the one on show.
void showTip(const QPoint& globalPos, const QString& tip, QWidget* widget, const QRect& rect);

// Gives `widget` `tip` as its tooltip, kept whole (toolTip() returns it as given) and shown
// wrapped by showTip; an empty tip takes it away.
void setWholeTip(QWidget* widget, const QString& tip);

// Keeps a name readable in `box` while the user may not change it (the box disabled or
// read-only): a name longer than the box shows its start rather than its tail, and its whole
// text is the box's tip (as setWholeTip gives it). From the call on the box is followed through
// its text, size and state; a box the user types in keeps its caret where typing left it and
// has no such tip, a password box never shows its text as a tip, and a tip the window gives the
// box itself is left as it is.
void keepNameReadable(QLineEdit* box);

} // namespace platform::ui
