#include "ReBar.h"

#include "platform/com/ComError.h"
#include "platform/comctl/KeyedList.h"

#include <QEvent>
#include <QVBoxLayout>

namespace platform::comctl {

ReBar::ReBar(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ReBar::~ReBar() {
    // The children go after the bar's own parts; they must not call back into a bar half gone.
    for (const Band& b : bands_)
        disconnect(b.child, &QObject::destroyed, this, nullptr);
}

int ReBar::addBand(QWidget* child, const QString& text, const QString& key) {
    if (!child) com::RaiseRuntimeError(com::err::InvalidCall, QStringLiteral("ReBar.AddBand"));
    if (!key.isEmpty() && bandIndex(key) >= 0)
        com::RaiseRuntimeError(com::err::KeyAlreadyAssociated, QStringLiteral("ReBar.AddBand"));
    bands_.append(Band{child, text, key});
    layout_->addWidget(child);
    child->installEventFilter(this);
    // A child deleted by its owner leaves the bar with its band.
    connect(child, &QObject::destroyed, this, [this](QObject* gone) {
        bands_.removeIf([gone](const Band& b) { return b.child == gone; });
        relayout();
    });
    relayout();
    return int(bands_.size()) - 1;
}

int ReBar::bandIndex(const QString& key) const {
    for (int i = 0; i < bands_.size(); ++i)
        if (sameKey(bands_[i].key, key)) return i;
    return -1;
}

QWidget* ReBar::bandChild(int band) const {
    return band >= 0 && band < bands_.size() ? bands_[band].child : nullptr;
}

QString ReBar::bandText(int band) const {
    return band >= 0 && band < bands_.size() ? bands_[band].text : QString();
}

QString ReBar::bandKey(int band) const {
    return band >= 0 && band < bands_.size() ? bands_[band].key : QString();
}

void ReBar::setBandMinHeight(int band, int pixels) {
    if (band < 0 || band >= bands_.size())
        com::RaiseRuntimeError(com::err::SubscriptOutOfRange, QStringLiteral("ReBar.BandMinHeight"));
    bands_[band].minHeight = qMax(0, pixels);
    relayout();
}

int ReBar::heightPixels() const {
    int height = 0;
    for (const Band& b : bands_)
        if (!b.child->isHidden()) height += qMax(b.minHeight, b.child->sizeHint().height());
    return height;
}

void ReBar::relayout() {
    for (const Band& b : bands_)
        b.child->setMinimumHeight(b.minHeight);
    setFixedHeight(heightPixels());
    layout_->invalidate();
    checkHeight();
}

void ReBar::tearDown() {
    const QList<Band> bands = std::exchange(bands_, {});
    for (const Band& b : bands) {
        b.child->removeEventFilter(this);
        disconnect(b.child, &QObject::destroyed, this, nullptr);
        layout_->removeWidget(b.child);
        b.child->hide();
        // Out of the bar, but still owned: the bar's own parent deletes it with itself.
        b.child->setParent(parentWidget());
    }
    relayout();
}

bool ReBar::event(QEvent* event) {
    // A band's child asks for another size by a layout request to its parent, the bar.
    if (event->type() == QEvent::LayoutRequest) {
        setFixedHeight(heightPixels());
        checkHeight();
    }
    return QWidget::event(event);
}

bool ReBar::eventFilter(QObject* watched, QEvent* event) {
    // A band shown or hidden gains or gives up its row.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        setFixedHeight(heightPixels());
        checkHeight();
    }
    return QWidget::eventFilter(watched, event);
}

void ReBar::checkHeight() {
    const int height = heightPixels();
    if (height != lastHeight_) {
        lastHeight_ = height;
        emit heightChanged(height);
    }
}

} // namespace platform::comctl
