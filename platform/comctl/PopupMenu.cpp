/*
 * Keeps a menu tree as one flat list of entries that name their parent by index, and mirrors each
 * entry into an action of a real Qt menu. add() builds both sides; the entry setters change a
 * field and then let update() copy the state to the action. A choice leaves as itemClick whichever
 * way it came: a click in a real menu, popup(), a keyboard shortcut or click(). Entries are not
 * taken out again, so an index stays good for the life of the menu.
 */
#include "PopupMenu.h"

#include "platform/com/ComError.h"
#include "platform/comctl/KeyedList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QShortcut>

namespace platform::comctl {

PopupMenu::PopupMenu(QWidget* owner) : QObject(owner), owner_(owner), root_(new QMenu(owner)) {}

// The shortcuts hang under the bound window and the submenus under the owner widget, so neither
// goes with this object by itself. A shortcut its window has already deleted reads as null here,
// and deleting null does nothing.
PopupMenu::~PopupMenu() {
    for (const auto& s : shortcuts_)
        delete s.data();
    for (auto& it : items_)
        delete it->submenu_;
    delete root_;
}

void PopupMenu::setImageList(ImageList* list) {
    images_ = list;
    for (auto& it : items_)
        it->update();
}

int PopupMenu::add(const QString& caption, int parent, int icon, const QString& key, bool ticked,
                   bool enabled, const QString& helpText, qint32 itemData) {
    // Tested before anything is added, so a refused key leaves the tree as it was. Entries without
    // a key may repeat.
    if (!key.isEmpty() && indexOf(key) >= 0)
        platform::com::RaiseRuntimeError(platform::com::err::KeyAlreadyAssociated,
                                         QStringLiteral("PopupMenu.Add"));
    // A parent has to be in the list already, otherwise the entry lands at the top level. Parents
    // thus have lower indexes than their children, and a walk upwards ends at -1.
    if (!item(parent)) parent = -1;
    const int index = count();
    items_.push_back(std::unique_ptr<MenuItem>(new MenuItem(this, index, parent, key, caption)));
    MenuItem* it = items_.back().get();
    it->icon_ = icon;
    it->helpText_ = helpText;
    it->itemData_ = itemData;
    it->ticked_ = ticked;
    it->enabled_ = enabled;
    QMenu* level = levelMenu(parent);
    it->action_ = level->addAction(QString());
    it->action_->setData(key);
    // The entry sits behind a unique_ptr, so the captured pointer holds while the list grows.
    QObject::connect(it->action_, &QAction::triggered, this, [this, it] {
        // A real popup and the menu bar both end here; popup() reports its own choice.
        it->update(); // a click must not flip the tick
        // popup() emits for itself once the menu has closed; without the inPopup_ test one choice
        // could be raised twice.
        if (!inPopup_ && it->enabled_) emit itemClick(it->index_);
    });
    it->update();
    bindShortcut(it);
    return index;
}

QKeySequence PopupMenu::shortcutOf(const QString& caption) {
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    if (tab < 0) return QKeySequence();
    // The menus spell the arrow keys out ("Alt+Left Arrow").
    QString text = caption.mid(tab + 1).trimmed();
    text.replace(QStringLiteral(" Arrow"), QString(), Qt::CaseInsensitive);
    const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Only a single key press counts: "Ctrl+K, Ctrl+C" has a count of 2 and gives an empty
    // sequence.
    return keys.count() == 1 && keys[0].key() != Qt::Key_unknown ? keys : QKeySequence();
}

// May be called again: the old shortcuts go first. With a null window it only unbinds.
void PopupMenu::bindShortcuts(QWidget* window) {
    for (const auto& s : shortcuts_)
        delete s.data();
    shortcuts_.clear();
    shortcutWindow_ = window;
    for (const auto& it : items_)
        bindShortcut(it.get());
}

void PopupMenu::bindShortcut(const MenuItem* item) {
    if (!shortcutWindow_) return;
    const QKeySequence keys = shortcutOf(item->caption_);
    if (keys.isEmpty()) return;
    // One shortcut per key: several entries (the Refresh of each Actions menu) share F5, and
    // the one that can be reached decides.
    for (const auto& s : shortcuts_)
        if (s && s->key() == keys) return;
    // Two shortcuts with the same key in one window would be ambiguous to Qt, and activated would
    // not be sent.
    auto* shortcut = new QShortcut(keys, shortcutWindow_);
    shortcut->setContext(Qt::WindowShortcut);
    // The handler takes the key, not the entry, so the entries' state at the moment of the press
    // decides.
    connect(shortcut, &QShortcut::activated, this, [this, keys] { shortcutPressed(keys); });
    shortcuts_ << shortcut;
}

bool PopupMenu::reachable(const MenuItem* item) const {
    for (const MenuItem* at = item; at; at = this->item(at->parent_))
        if (!at->visible_ || !at->enabled_) return false;
    return !item->isSeparator();
}

void PopupMenu::shortcutPressed(const QKeySequence& keys) {
    for (const auto& it : items_) {
        if (shortcutOf(it->caption_) != keys || !reachable(it.get())) continue;
        // The loop is left right after the signal, so a handler that adds entries cannot upset it.
        emit itemClick(it->index_);
        return;
    }
}

MenuItem* PopupMenu::item(int index) const {
    return index >= 0 && index < count() ? items_[index].get() : nullptr;
}

MenuItem* PopupMenu::item(const QString& key) const {
    return item(indexOf(key));
}

int PopupMenu::indexOf(const QString& key) const {
    // Entries without a key are not found by an empty one.
    if (key.isEmpty()) return -1;
    for (const auto& it : items_)
        if (sameKey(it->key_, key)) return it->index_;
    return -1;
}

QString PopupMenu::keyOf(int index) const {
    const MenuItem* it = item(index);
    return it ? it->key_ : QString();
}

QMenu* PopupMenu::levelMenu(int parent) {
    MenuItem* p = item(parent);
    return p ? submenu(parent) : root_;
}

QMenu* PopupMenu::submenu(int index) {
    MenuItem* p = item(index);
    if (!p) return nullptr;
    if (!p->submenu_) {
        p->submenu_ = new QMenu(owner_);
        p->submenu_->setTitle(p->caption_);
        p->action_->setMenu(p->submenu_);
    }
    return p->submenu_;
}

int PopupMenu::popup(int itemIndex, QPoint screenPos) {
    const MenuItem* at = item(itemIndex);
    if (!at) return -1;
    platform::ui::PopupRequest request;
    request.menu = levelMenu(at->parent_);
    request.screenPos = screenPos;
    // The level and everything below it, in order, for the one who answers.
    std::function<void(int, int)> collect = [&](int parent, int depth) {
        // Depth first, in index order. For an entry whose parent is 4, the children of 4 get depth
        // 0 and their children depth 1. Hidden entries are listed too, with visible false.
        for (const auto& it : items_) {
            if (it->parent_ != parent) continue;
            platform::ui::PopupEntry e;
            e.key = it->key_;
            e.caption = it->caption_;
            e.depth = depth;
            e.separator = it->isSeparator();
            e.enabled = it->enabled_;
            e.visible = it->visible_;
            e.ticked = it->ticked_;
            e.marked = it->marked_;
            request.entries << e;
            collect(it->index_, depth + 1);
        }
    };
    collect(at->parent_, 0);

    inPopup_ = true;
    QString key;
    {
        // The menu runs a loop of its own: nothing beneath it is deleted meanwhile.
        const platform::ui::DeletionHold hold;
        key = platform::ui::prompter().popup(request);
    }
    inPopup_ = false;
    // The answer is a key, so an entry without one cannot be chosen here; an empty or unknown key
    // ends in -1.
    MenuItem* chosenItem = item(key);
    if (!chosenItem || !chosenItem->enabled_ || chosenItem->isSeparator()) return -1;
    emit itemClick(chosenItem->index_);
    return chosenItem->index_;
}

void MenuItem::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void MenuItem::setIcon(int index) {
    icon_ = index;
    update();
}

void MenuItem::setEnabled(bool on) {
    enabled_ = on;
    update();
}

void MenuItem::setVisible(bool on) {
    visible_ = on;
    update();
}

void MenuItem::setTicked(bool on) {
    ticked_ = on;
    update();
}

void MenuItem::setMarked(bool on) {
    marked_ = on;
    update();
}

// Looks at this entry's own flags only; a shortcut also asks for the entries above it.
void MenuItem::click() {
    if (enabled_ && visible_ && !isSeparator()) emit menu_->itemClick(index_);
}

void MenuItem::update() {
    QAction* a = action_;
    if (!a) return;
    a->setSeparator(isSeparator());
    // A separator with a text would be drawn as a heading showing the "-".
    a->setText(isSeparator() ? QString() : caption_);
    a->setStatusTip(helpText_);
    if (submenu_) submenu_->setTitle(caption_);
    ImageList* images = menu_->images_;
    a->setIcon(images && icon_ >= 0 ? images->icon(icon_) : QIcon());
    a->setEnabled(enabled_);
    a->setVisible(visible_);
    // An exclusive group of its own draws the mark as a bullet instead of a tick.
    if (marked_ && !markGroup_) {
        // The group holds this one action, so marking an entry does not unmark its neighbours.
        markGroup_ = new QActionGroup(a);
        markGroup_->setExclusive(true);
        markGroup_->addAction(a);
    } else if (!marked_ && markGroup_) {
        markGroup_->removeAction(a);
        delete markGroup_;
        markGroup_ = nullptr;
    }
    a->setCheckable(ticked_ || marked_);
    a->setChecked(ticked_ || marked_);
}

} // namespace platform::comctl
