#include "NameComboBox.h"

#include "platform/ui/LongWords.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace platform::comctl {

NameComboBox::NameComboBox(QWidget* parent) : QComboBox(parent) {
    keepToScreen();
    view()->setTextElideMode(Qt::ElideMiddle);
    view()->viewport()->installEventFilter(this);
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { markLongEntries(first, last); });
    connect(this, &QComboBox::currentIndexChanged, this, [this] { updateTip(); });
}

void NameComboBox::keepToScreen() {
    const int widest = platform::ui::widestWholeName(this);
    if (maximumWidth() != widest) setMaximumWidth(widest);
    // The open list may be as wide as the screen, never wider.
    const QScreen* shownOn = screen();
    if (shownOn) view()->window()->setMaximumWidth(shownOn->availableGeometry().width());
    markLongEntries(0, count() - 1);
}

QSize NameComboBox::minimumSizeHint() const {
    // The box may be narrower than its longest name: it shows it shortened then.
    return QComboBox::minimumSizeHint().boundedTo(maximumSize());
}

int NameComboBox::textRoom(int width) const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.rect.setWidth(width);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width() - 2;
}

bool NameComboBox::currentShortened() const {
    return fontMetrics().horizontalAdvance(currentText()) > textRoom(width());
}

void NameComboBox::markLongEntries(int first, int last) {
    const int widest = textRoom(maximumWidth());
    for (int i = std::max(first, 0); i <= last && i < count(); ++i) {
        const QString name = itemText(i);
        const bool shortened = fontMetrics().horizontalAdvance(name) > widest;
        setItemData(i, shortened ? QVariant(name) : QVariant(), Qt::ToolTipRole);
    }
}

void NameComboBox::updateTip() {
    platform::ui::setWholeTip(this, currentShortened() ? currentText() : QString());
}

void NameComboBox::paintEvent(QPaintEvent*) {
    // As the box paints itself, with the chosen name shortened in the middle where it is longer
    // than the box; its tip holds it whole.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
        opt.currentText = placeholderText();
    }
    if (!isEditable())
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideMiddle, textRoom(width()));
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void NameComboBox::showEvent(QShowEvent* event) {
    // The screen is known once the box shows.
    keepToScreen();
    QComboBox::showEvent(event);
    updateTip();
}

void NameComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    updateTip();
}

bool NameComboBox::eventFilter(QObject* watched, QEvent* event) {
    // A long entry's tip in the open list wraps within the screen.
    if (watched == view()->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view()->indexAt(help->pos());
        platform::ui::showTip(help->globalPos(), index.data(Qt::ToolTipRole).toString(), view()->viewport(),
                              view()->visualRect(index));
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace platform::comctl
