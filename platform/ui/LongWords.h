#pragma once

#include <QString>

class QFontMetrics;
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

} // namespace platform::ui
