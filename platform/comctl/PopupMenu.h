#pragma once

#include "platform/comctl/ImageList.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QShortcut;
class QWidget;

namespace platform::comctl {

class PopupMenu;

// One entry of a PopupMenu, owned by the menu.
class MenuItem {
public:
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    int index() const { return index_; }
    QString key() const { return key_; }
    int parentIndex() const { return parent_; }
    bool isSeparator() const { return caption_ == QLatin1String("-"); }

    // "&" before the access letter, then optionally a TAB and the shortcut text.
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    int icon() const { return icon_; }
    void setIcon(int index);
    // Shown in the status line while the entry is highlighted; the number is the caller's own.
    QString helpText() const { return helpText_; }
    qint32 itemData() const { return itemData_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isVisible() const { return visible_; }
    void setVisible(bool on);
    bool isTicked() const { return ticked_; }
    void setTicked(bool on);
    // The second mark: a bullet in place of the tick (the current view, the current style).
    bool isMarked() const { return marked_; }
    void setMarked(bool on);

    // Chooses the entry as a click would: the menu's itemClick, when the entry is shown and enabled.
    void click();

private:
    friend class PopupMenu;
    MenuItem(PopupMenu* menu, int index, int parent, const QString& key, const QString& caption)
        : menu_(menu), index_(index), parent_(parent), key_(key), caption_(caption) {}
    void update();

    PopupMenu* menu_;
    int index_;
    int parent_;
    QString key_;
    QString caption_;
    QString helpText_;
    qint32 itemData_ = 0;
    int icon_ = -1;
    bool enabled_ = true;
    bool visible_ = true;
    bool ticked_ = false;
    bool marked_ = false;
    QAction* action_ = nullptr;
    QMenu* submenu_ = nullptr;
    QActionGroup* markGroup_ = nullptr;
};

// A tree of menu entries addressed by index (handed out by add, from 0) and by key (unique,
// letter case ignored). Any entry's children form a submenu; popup() shows the level that
// holds an entry, so a menu whose top entry is "_MnuX" pops up by the index of its first
// child. Choosing an entry raises itemClick with its index. The owner widget owns the menu and
// deletes it with itself.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* owner = nullptr);
    ~PopupMenu() override;

    void setOwner(QWidget* owner) { owner_ = owner; }
    QWidget* owner() const { return owner_; }
    // Kept for the console's settings; the desktop's style draws the menus.
    void setThemed(bool on) { themed_ = on; }
    bool themed() const { return themed_; }
    void setImageList(ImageList* list);
    ImageList* imageList() const { return images_; }

    // Adds an entry under `parent` (-1: the top level) and returns its index. A key another
    // entry holds raises error 457.
    int add(const QString& caption, int parent = -1, int icon = -1, const QString& key = QString(),
            bool ticked = false, bool enabled = true, const QString& helpText = QString(),
            qint32 itemData = 0);

    int count() const { return int(items_.size()); }
    MenuItem* item(int index) const;
    MenuItem* item(const QString& key) const;
    int indexOf(const QString& key) const; // -1 when missing
    QString keyOf(int index) const;

    // Pops up, at a screen point in pixels, the level that holds the entry; returns the index
    // of the chosen entry (after itemClick was raised) or -1.
    int popup(int itemIndex, QPoint screenPos);
    int popup(const QString& key, QPoint screenPos) { return popup(indexOf(key), screenPos); }

    // The submenu of an entry, made on first use (a menu bar drops these).
    QMenu* submenu(int index);

    // Makes the shortcut texts of the entries ("Ctrl+C", "F5", "Alt+Left Arrow") keyboard
    // shortcuts of `window`. A key chooses the first entry with that shortcut that can be
    // reached now: it and every entry above it visible and enabled. A focused text box keeps
    // the keys it uses itself (Ctrl+C, Ctrl+X, ...). Entries added later are bound too.
    void bindShortcuts(QWidget* window);
    // The key sequence of a shortcut text; empty when the text names no key.
    static QKeySequence shortcutOf(const QString& caption);

signals:
    void itemClick(int index);

private:
    friend class MenuItem;
    QMenu* levelMenu(int parent);
    void chosen(MenuItem* item);
    bool reachable(const MenuItem* item) const;
    void bindShortcut(const MenuItem* item);
    void shortcutPressed(const QKeySequence& keys);

    QPointer<QWidget> owner_;
    bool themed_ = false;
    QPointer<ImageList> images_;
    std::vector<std::unique_ptr<MenuItem>> items_;
    QMenu* root_;
    bool inPopup_ = false;
    QPointer<QWidget> shortcutWindow_;
    QList<QPointer<QShortcut>> shortcuts_; // children of the window
};

} // namespace platform::comctl
