#pragma once

#include <QMenuBar>
#include <QString>
#include <memory>
#include <vector>

class QAction;

namespace platform::comctl {

class PopupMenu;

// One title of a MenuStrip, owned by it. It keeps its own enabled state while hidden, so a
// title shown later comes back as it was set.
class MenuTitle {
public:
    MenuTitle(const MenuTitle&) = delete;
    MenuTitle& operator=(const MenuTitle&) = delete;

    int index() const { return index_; }
    QString key() const { return key_; }
    bool isVisible() const;
    void setVisible(bool on);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    // The menu bar's action of the title (its text, its menu), for tests.
    QAction* action() const { return action_; }

private:
    friend class MenuStrip;
    MenuTitle(int index, const QString& key, QAction* action) : index_(index), key_(key), action_(action) {}
    int index_;
    QString key_;
    QAction* action_;
    bool enabled_ = true;
};

// The desktop's own menu bar showing a popup-menu tree: one title per top-level entry, keyed
// like the entry and dropping the entry's submenu, so the keyboard (Alt and the access letter,
// Left and Right between open menus, Escape) and the look are those of any menu bar here.
// A title starts shown as its entry is; from then on it is shown and enabled on its own (the
// entry itself can stay hidden in the tree). menuDropDown comes just before a menu drops, so
// its entries can be brought up to date.
class MenuStrip : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuStrip(QWidget* parent = nullptr);
    ~MenuStrip() override;

    // Adds a title for every top-level entry of `menu`, in the order of the tree.
    void build(PopupMenu* menu);

    int titleCount() const { return int(titles_.size()); }
    // The title by number (from 0) or by key (letter case ignored); nullptr when there is none.
    MenuTitle* title(int index) const;
    MenuTitle* title(const QString& key) const;

signals:
    void menuDropDown(int index);

private:
    std::vector<std::unique_ptr<MenuTitle>> titles_;
};

} // namespace platform::comctl
