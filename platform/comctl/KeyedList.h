#pragma once

#include <QHash>
#include <QString>

namespace platform::comctl {

// Every keyed look-up of the common controls (list items and columns, tree nodes, images,
// toolbar buttons, status panels, bands, tabs, menu entries) folds letter case here, so that
// "Inbox" finds "INBOX" in each of them alike.
inline QString foldKey(const QString& key) {
    return key.toCaseFolded();
}

inline bool sameKey(const QString& a, const QString& b) {
    return foldKey(a) == foldKey(b);
}

// The keys of one list, for the controls that find items by key among many: each key at most
// once, without regard to letter case. An empty key is no key: it is never stored or found.
template <typename T> class KeyedList {
public:
    bool contains(const QString& key) const { return !key.isEmpty() && items_.contains(foldKey(key)); }
    // `none` when no item has the key.
    T find(const QString& key, T none) const {
        return key.isEmpty() ? none : items_.value(foldKey(key), none);
    }
    void insert(const QString& key, T item) {
        if (!key.isEmpty()) items_.insert(foldKey(key), item);
    }
    // Adds make() under the key unless the key is held: one folding of the key for both steps.
    // `none` when the key is held (make is not called); an empty key stores nothing.
    template <typename Make> T insertNew(const QString& key, Make make, T none) {
        if (key.isEmpty()) return make();
        const QString folded = foldKey(key);
        if (items_.contains(folded)) return none;
        T item = make();
        items_.insert(folded, item);
        return item;
    }
    // Forgets the key only while it still names `item`.
    void remove(const QString& key, T item) {
        const auto it = items_.constFind(foldKey(key));
        if (!key.isEmpty() && it != items_.constEnd() && *it == item) items_.erase(it);
    }
    void clear() { items_.clear(); }
    void reserve(qsizetype size) { items_.reserve(size); }

private:
    QHash<QString, T> items_;
};

} // namespace platform::comctl
