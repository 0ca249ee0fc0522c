#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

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

// The parts a control owns in order (buttons, panels, titles), by number from 0 and by key:
// nullptr for a number out of range, an empty key or a key no part has; of two parts with the
// key, the first.
template <typename T> T* partAt(const std::vector<std::unique_ptr<T>>& parts, int index) {
    return index >= 0 && index < int(parts.size()) ? parts[index].get() : nullptr;
}
template <typename T> T* partByKey(const std::vector<std::unique_ptr<T>>& parts, const QString& key) {
    if (key.isEmpty()) return nullptr;
    for (const auto& part : parts)
        if (sameKey(part->key(), key)) return part.get();
    return nullptr;
}

// A key that hashes and compares as foldKey folds it, without making a folded copy: a list of
// many thousand keys in mixed case would otherwise allocate one per look-up. The hash is made
// once, with the key: the table compares it first, so the keys it probes past on the way to a
// free slot cost no comparison of their texts.
struct FoldedKey {
    explicit FoldedKey(const QString& key) : text(key), hash(hashOf(key)) {}

    QString text;
    size_t hash;

    // Folding keeps every UTF-16 unit a unit, so keys of different lengths never match.
    friend bool operator==(const FoldedKey& a, const FoldedKey& b) {
        return a.hash == b.hash && sameText(a.text, b.text);
    }
    // Two texts that fold alike.
    static bool sameText(const QString& a, const QString& b) {
        return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
    }
    friend size_t qHash(const FoldedKey& key, size_t seed) noexcept { return key.hash ^ seed; }

    // The hash of the folded text: keys that match have the same.
    static size_t hashOf(const QString& s) {
        size_t h = 0xcbf29ce484222325ull;
        for (qsizetype i = 0; i < s.size(); ++i) {
            char32_t c = s[i].unicode();
            if (c < 0x80) {
                if (c >= u'A' && c <= u'Z') c += u'a' - u'A'; // the common case, without the tables
            } else {
                if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
                    c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
                c = QChar::toCaseFolded(c);
            }
            h = (h ^ c) * 0x100000001b3ull;
        }
        return h;
    }
};

// The keys of one list, for the controls that find items by key among many: each key at most
// once, without regard to letter case. An empty key is no key: it is never stored or found.
template <typename T> class KeyedList {
public:
    bool contains(const QString& key) const { return !key.isEmpty() && items_.contains(FoldedKey{key}); }
    // `none` when no item has the key.
    T find(const QString& key, T none) const {
        return key.isEmpty() ? none : items_.value(FoldedKey{key}, none);
    }
    void insert(const QString& key, T item) {
        if (!key.isEmpty()) items_.insert(FoldedKey{key}, item);
    }
    // Adds make() under the key unless the key is held; `none` when it is (make is not called).
    // An empty key stores nothing.
    template <typename Make> T insertNew(const QString& key, Make make, T none) {
        if (key.isEmpty()) return make();
        const FoldedKey folded{key};
        if (items_.contains(folded)) return none;
        T item = make();
        items_.insert(folded, item);
        return item;
    }
    // Adds the item under the key in one look-up unless the key is held; false when it is, and
    // nothing changed. An empty key stores nothing and counts as added.
    bool add(const QString& key, T item) {
        if (key.isEmpty()) return true;
        const qsizetype before = items_.size();
        T& slot = items_[FoldedKey{key}];
        if (items_.size() == before) return false;
        slot = item;
        return true;
    }
    // Forgets the key only while it still names `item`.
    void remove(const QString& key, T item) {
        const auto it = items_.constFind(FoldedKey{key});
        if (!key.isEmpty() && it != items_.constEnd() && *it == item) items_.erase(it);
    }
    void clear() { items_.clear(); }
    void reserve(qsizetype size) { items_.reserve(size); }

private:
    QHash<FoldedKey, T> items_;
};

} // namespace platform::comctl
