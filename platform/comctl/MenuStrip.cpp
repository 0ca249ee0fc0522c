#include "MenuStrip.h"

#include "PopupMenu.h"

#include "platform/comctl/KeyedList.h"

#include <QAction>
#include <QMenu>

namespace platform::comctl {

MenuStrip::MenuStrip(QWidget* parent) : QMenuBar(parent) {
    // The bar stays in the window where it was put, also on desktops that move menu bars
    // into a panel of their own.
    setNativeMenuBar(false);
}

MenuStrip::~MenuStrip() = default;

void MenuStrip::build(PopupMenu* menu) {
    for (int i = 0; i < menu->count(); ++i) {
        MenuItem* top = menu->item(i);
        if (top->parentIndex() != -1) continue;
        QMenu* sub = menu->submenu(i);
        const int index = titleCount();
        titles_.push_back(std::unique_ptr<MenuTitle>(new MenuTitle(index, top->key(), addMenu(sub))));
        titles_.back()->setVisible(top->isVisible());
        connect(sub, &QMenu::aboutToShow, this, [this, index] { emit menuDropDown(index); });
    }
}

MenuTitle* MenuStrip::title(int index) const {
    return partAt(titles_, index);
}

MenuTitle* MenuStrip::title(const QString& key) const {
    return partByKey(titles_, key);
}

bool MenuTitle::isVisible() const {
    return action_->isVisible();
}

void MenuTitle::setVisible(bool on) {
    action_->setVisible(on);
    action_->setEnabled(enabled_);
}

void MenuTitle::setEnabled(bool on) {
    enabled_ = on;
    action_->setEnabled(on);
}

} // namespace platform::comctl
