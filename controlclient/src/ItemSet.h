#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <memory>
#include <utility>

namespace cvcomm121 {

// The items of one collection: an ordered list (the server's order, which enumeration keeps)
// beside a hash index by key, so a list of any length is filled in linear time and a key is
// found in constant time. Keys compare without regard to letter case.
//
// The list holds the items as their published interface, so an enumeration hands out a copy of
// it that costs nothing until the set changes.
template <class ItemIface, class ItemImpl> class ItemSet {
public:
    using IfacePtr = std::shared_ptr<ItemIface>;
    using ImplPtr = std::shared_ptr<ItemImpl>;

    qsizetype size() const { return order_.size(); }
    const QList<IfacePtr>& items() const { return order_; }

    ImplPtr find(const QString& key) const { return index_.value(fold(key)); }
    bool contains(const QString& key) const { return index_.contains(fold(key)); }

    // Adds the item under key unless the key is held; false when it was held (the set is unchanged).
    bool insertIfAbsent(QString key, ImplPtr item) {
        // One look-up: a new slot holds no item yet (items are never null).
        ImplPtr& slot = index_[fold(std::move(key))];
        if (slot) return false;
        slot = item;
        order_.append(std::move(item));
        return true;
    }

    // Adds the item under key; an item held under the key is replaced in its place.
    void insertOrReplace(const QString& key, ImplPtr item) {
        const QString folded = fold(key);
        if (auto it = index_.find(folded); it != index_.end()) {
            order_[positionOf(it.value().get())] = item;
            it.value() = std::move(item);
            return;
        }
        index_.insert(folded, item);
        order_.append(std::move(item));
    }

    // Drops the item under key; false when none is held.
    bool remove(const QString& key) {
        const auto it = index_.constFind(fold(key));
        if (it == index_.cend()) return false;
        order_.removeAt(positionOf(it.value().get()));
        index_.erase(it);
        return true;
    }

    // The item at position i, or null past the end.
    ImplPtr atOrNull(qsizetype i) const {
        if (i >= order_.size()) return nullptr;
        return std::static_pointer_cast<ItemImpl>(order_.at(i));
    }

    // The position after the item, looked for near `from` (a list read again mostly moves an
    // entry by the few entries added or removed before it); `from` when it is not found there.
    qsizetype positionAfter(const ImplPtr& item, qsizetype from) const {
        constexpr qsizetype reach = 64;
        const ItemIface* wanted = item.get();
        for (qsizetype i = from; i < order_.size() && i < from + reach; ++i)
            if (order_[i].get() == wanted) return i + 1;
        for (qsizetype i = std::min(from, order_.size()) - 1; i >= 0 && i >= from - reach; --i)
            if (order_[i].get() == wanted) return i + 1;
        return from;
    }

    // The item at position i as the library's class.
    ImplPtr at(qsizetype i) const { return std::static_pointer_cast<ItemImpl>(order_.at(i)); }

    void clear() {
        order_.clear();
        index_.clear();
    }

    void reserve(qsizetype n) {
        order_.reserve(n);
        index_.reserve(n);
    }

private:
    // Most keys are plain lower-case ASCII and fold to themselves: that case shares the text
    // instead of running the full Unicode folding.
    static QString fold(QString key) {
        for (const QChar c : std::as_const(key))
            if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z')) return std::move(key).toCaseFolded();
        return key;
    }

    qsizetype positionOf(const ItemImpl* item) const {
        const ItemIface* wanted = item;
        for (qsizetype i = 0; i < order_.size(); ++i)
            if (order_[i].get() == wanted) return i;
        Q_UNREACHABLE();
        return -1;
    }

    QList<IfacePtr> order_;
    QHash<QString, ImplPtr> index_;
};

} // namespace cvcomm121
