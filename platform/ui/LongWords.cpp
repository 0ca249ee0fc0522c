#include "LongWords.h"

#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace platform::ui {

namespace {

constexpr QChar kBreak(0x200B); // zero-width space: a place to break that shows nothing

// Shows the tip of each widget it watches through showTip.
class WholeTipFilter : public QObject {
public:
    explicit WholeTipFilter(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTip().isEmpty()) return false;
        showTip(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget, QRect());
        return true;
    }
};

// Keeps the name of a locked box readable: its start in view and its whole text as its tip.
class LockedNameWatch : public QObject {
public:
    explicit LockedNameWatch(QLineEdit* box) : QObject(box), box_(box) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] { follow(true); });
        follow(true);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
            follow(true);
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            follow(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The pixels the box gives its text, as it lays the text out.
    int room() const {
        QStyleOptionFrame option;
        option.initFrom(box_);
        option.lineWidth =
            box_->hasFrame() ? box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box_) : 0;
        const QRect contents = box_->style()->subElementRect(QStyle::SE_LineEditContents, &option, box_);
        constexpr int kMargin = 2; // the box's own margin each side of its text
        return contents.marginsRemoved(box_->textMargins()).width() - 2 * kMargin;
    }

    // `moved`: the text or the state changed, so the start is put in view again; a size change
    // leaves the caret of a read-only box the user may be reading through.
    void follow(bool moved) {
        const bool locked = !box_->isEnabled() || box_->isReadOnly();
        const bool plain = box_->echoMode() == QLineEdit::Normal;
        const QString text = box_->text();
        if (locked && (moved || !box_->hasFocus())) box_->setCursorPosition(0);
        // A tip the window gave the box is its own: it is neither replaced nor taken away.
        if (!box_->toolTip().isEmpty() && box_->toolTip() != shownTip_) {
            shownTip_.clear();
            return;
        }
        const bool longer = box_->fontMetrics().horizontalAdvance(text) + 1 > room();
        if (locked && plain && longer) {
            setWholeTip(box_, text);
            shownTip_ = text;
        } else if (!shownTip_.isEmpty()) {
            setWholeTip(box_, QString());
            shownTip_.clear();
        }
    }

    QLineEdit* box_;
    QString shownTip_; // the tip given here, while it stands
};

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

void setBreakableText(QLabel* label, const QString& text) {
    const QString shown = breakableWords(text, label->fontMetrics(), widestWholeName(label));
    if (shown != text) label->setWordWrap(true);
    label->setText(shown);
    static const char* const kWatched = "copiedWithoutBreaks";
    if (label->property(kWatched).toBool()) return;
    label->setProperty(kWatched, true);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, label, [label] {
        // Only a copy of this label's selection is mended.
        if (!label->hasSelectedText()) return;
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString copied = clipboard->text();
        if (withoutBreaks(copied) != copied && copied == label->selectedText())
            clipboard->setText(withoutBreaks(copied));
    });
}

QString wrappedTip(const QString& tip, const QWidget* widget) {
    const int widest = widestWholeName(widget);
    const QFontMetrics metrics(QToolTip::font());
    const QString broken = breakableWords(tip, metrics, widest);
    if (broken == tip) return tip;
    // Rich text is what a tip wraps; the text itself stays plain, its marks shown as they are.
    return Qt::convertFromPlainText(broken, Qt::WhiteSpaceNormal);
}

void showTip(const QPoint& globalPos, const QString& tip, QWidget* widget, const QRect& rect) {
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, wrappedTip(tip, widget), widget, rect,
                       widget ? widget->toolTipDuration() : -1);
}

void setWholeTip(QWidget* widget, const QString& tip) {
    widget->setToolTip(tip);
    static const char* const kWatched = "wholeTipShown";
    if (!widget->property(kWatched).toBool()) {
        widget->setProperty(kWatched, true);
        widget->installEventFilter(new WholeTipFilter(widget));
    }
}

void keepNameReadable(QLineEdit* box) {
    static const char* const kWatched = "nameKeptReadable";
    if (!box || box->property(kWatched).toBool()) return;
    box->setProperty(kWatched, true);
    new LockedNameWatch(box);
}

} // namespace platform::ui
