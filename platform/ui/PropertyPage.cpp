/*
 * Keeps a page's selection as guarded pointers, so controls deleted meanwhile drop out when it is
 * read, and leaves loading and writing properties to the subclass's hooks.
 */
#include "PropertyPage.h"

namespace platform::ui {

PropertyPage::PropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {}

void PropertyPage::setSelectedControls(const QList<QWidget*>& controls) {
    selected_.clear();
    for (QWidget* w : controls)
        selected_ << w;
    selectionChanged();
}

QList<QWidget*> PropertyPage::selectedControls() const {
    QList<QWidget*> out;
    for (const auto& p : selected_)
        if (p) out << p.data();
    return out;
}

void PropertyPage::setChanged(bool changed) {
    if (changed_ == changed) return;
    changed_ = changed;
    emit changedChanged(changed);
}

void PropertyPage::apply() {
    // The mark is cleared last, so a setChanged(true) made during applyChanges() does not outlive
    // it.
    applyChanges();
    setChanged(false);
}

} // namespace platform::ui
