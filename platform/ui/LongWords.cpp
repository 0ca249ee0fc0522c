#include "LongWords.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::ui {

namespace {

constexpr QChar kBreak(0x200B); // zero-width space: a place to break that shows nothing

} // namespace

QString withoutBreaks(QString text) {
    return text.remove(kBreak);
}

QString breakableWords(const QString& text, const QFontMetrics& metrics, int width) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(i, end - i);
        if (!word.isEmpty() && metrics.horizontalAdvance(word.toString()) > width) {
            for (qsizetype k = 0; k < word.size(); ++k) {
                // Never between the two halves of a character outside the basic plane.
                if (k > 0 && !word[k].isLowSurrogate()) out += kBreak;
                out += word[k];
            }
        } else {
            out += word;
        }
        for (i = end; i < text.size() && text[i].isSpace(); ++i)
            out += text[i];
    }
    return out;
}

int widestWholeName(const QWidget* widget) {
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() / 2 : 400;
}

} // namespace platform::ui
