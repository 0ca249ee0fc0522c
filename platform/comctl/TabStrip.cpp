/*
 * Puts keys on the tabs of a QTabBar and paints the frame below it. The bar holds the only list of
 * tabs, with each key stored as its tab's data, so lookups by index or key read it back from
 * there. A change of the bar's current tab leaves as tabClick. The bar's size hint gives the
 * height that places the bar, the frame and the client area alike.
 */
#include "TabStrip.h"

#include "platform/comctl/KeyedList.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace platform::comctl {

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    connect(bar_, &QTabBar::currentChanged, this, [this] { emit tabClick(); });
}

int TabStrip::addTab(const QString& key, const QString& caption) {
    // The bar selects the first tab it gets, so tabClick already fires inside this call.
    const int i = bar_->addTab(caption);
    bar_->setTabData(i, key);
    bar_->resize(width(), bar_->sizeHint().height());
    return i;
}

int TabStrip::count() const {
    return bar_->count();
}

QString TabStrip::key(int index) const {
    return index >= 0 && index < count() ? bar_->tabData(index).toString() : QString();
}

QString TabStrip::caption(int index) const {
    return bar_->tabText(index);
}

int TabStrip::indexOf(const QString& key) const {
    for (int i = 0; i < count(); ++i)
        if (sameKey(bar_->tabData(i).toString(), key)) return i;
    return -1;
}

int TabStrip::selectedIndex() const {
    return bar_->currentIndex();
}

void TabStrip::setSelectedIndex(int index) {
    if (index >= 0 && index < count()) bar_->setCurrentIndex(index);
}

QRect TabStrip::clientArea() const {
    const int top = bar_->sizeHint().height();
    QRect r(0, top, width(), std::max(0, height() - top));
    // In a 300 by 200 strip with tabs 30 high, this leaves 292 by 162 at (4, 34).
    r.adjust(4, 4, -4, -4);
    return r.translated(pos());
}

void TabStrip::resizeEvent(QResizeEvent*) {
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    const int top = bar_->sizeHint().height();
    opt.rect = QRect(0, top - 1, width(), height() - top + 1);
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = bar_->sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
}

} // namespace platform::comctl
