#pragma once

#include "CComm.h"
#include "Commands.h"
#include "ItemSet.h"
#include "ObjectModel.h"
#include "OwnerLink.h"
#include "controlclient/shared/modCVComm.h"
#include "platform/com/ComError.h"

#include <QString>
#include <memory>
#include <type_traits>
#include <utility>

namespace cvcomm121 {

// The behaviour that every collection of the object model shares, written once.
//
// Iface is the collection's published interface (derived from ICollection<item interface>),
// ItemImpl the library's item class. A collection supplies KeyOf and its own RefreshList, Add,
// Remove and Exists from the steps below:
//
//   RefreshList: BeginRefresh(); reply = commands()->...; ReadList(reply, makeItem);
//   Add:         ResetResponse(); key form of the name; reply = commands()->...;
//                return FinishAdd(reply, makeItem);
//   Remove:      ResetResponse(); ToKey(IndexKey); [ItemOrRaise]; reply = commands()->...;
//                FinishRemove(reply, IndexKey);
//   Exists:      return ExistsKey(sName);
//
// The Commands calls wait in the event loop, so other code of the caller runs meanwhile; the
// caller holds its reference to the collection for the length of the call.
template <class Iface, class ItemImpl> class KeyedCollection : public OwnerLink<Iface> {
public:
    using ItemIface = typename Iface::ItemType;
    using ItemIfacePtr = std::shared_ptr<ItemIface>;
    using ItemImplPtr = std::shared_ptr<ItemImpl>;

    qint32 Count() const override { return static_cast<qint32>(items_.size()); }

    ItemIfacePtr Item(const QString& IndexKey) const override { return ItemOrRaise(IndexKey); }

    QList<ItemIfacePtr> NewEnum() const override { return items_.items(); }

    bool Refreshed() const override { return refreshed_; }

    void Forget(const QString& IndexKey) override {
        if (!items_.remove(IndexKey)) items_.remove(objectmodel::CallerKeyForm(IndexKey));
    }
    QString Response() const override { return response_; }
    void ResetResponse() override { response_.clear(); }

    // Library-internal.
    void SetResponse(const QString& response) { response_ = response; }

    // The item held under key, compared without regard to case; null when none is held.
    ItemImplPtr Find(const QString& key) const { return items_.find(key); }

protected:
    // className names the collection in raised errors ("Domains.Item").
    explicit KeyedCollection(const char* className) : OwnerLink<Iface>(className) {}

    // The key under which an item is held.
    virtual QString KeyOf(const ItemImpl& item) const = 0;

    // The start of a refresh: a new, empty item set; Response cleared unless the collection
    // keeps an earlier failure through its refreshes.
    // A refresh started from an event while another call on the same connection waits is
    // refused before anything is sent: it leaves the items alone, and the refresh that waits
    // ends with its own outcome, not the refusal.
    void BeginRefresh(bool clearResponse = true) {
        if (CommandsBusy()) return;
        // The items go aside until the reply is read (see ReadList); the collection holds none
        // from here on.
        previous_ = std::move(items_);
        items_.clear();
        unchanged_ = 0;
        cursor_ = 0;
        if (clearResponse) response_.clear();
        responseAtBegin_ = response_;
    }

    // Fills the collection from the reply of the list command. makeItem returns the item of one
    // data line, or null to pass over the line (a line with fewer fields than the collection
    // reads, or one the collection does not keep). The first line with a key wins; later lines
    // with the same key (letter case aside) are dropped. False when the reply failed: it is then
    // in Response and Refreshed keeps its value. A list read in several passes passes lastPart
    // false for all but the last, so a later pass that fails leaves Refreshed as it was.
    //
    // makeItem(QStringView line) makes a new item for each line. makeItem(QStringView line,
    // const ItemImplPtr& earlier) keeps the items of the refresh before: it is also handed the
    // item the refresh before held, first the one at the line's place, and when the line makes
    // a new item instead, the one held under the new item's key, wherever it stood. makeItem
    // returns `earlier` when the line names it, after setting what the line says on it; what was
    // read or set on the item beyond the line (its child collections, a fetched text, its
    // Response) stays. So an entry the server lists again is the same item as before, whoever
    // holds it, and what a caller read below it survives a refresh of the list above it; an
    // unchanged list is read without making or freeing an item.
    template <class MakeItem> bool ReadList(const QString& reply, MakeItem&& makeItem, bool lastPart = true) {
        if (objectmodel::ReplyFailed(reply)) {
            response_ = reply;
            EndReuse();
            return false;
        }
        constexpr bool takesOver = std::is_invocable_v<MakeItem&, QStringView, const ItemImplPtr&>;
        // A collection that makes every item anew lets go of the earlier ones first.
        if constexpr (!takesOver) previous_.clear();
        bool reserved = false;
        // Room for every line at once, taken with the first item: the set never grows (and
        // rehashes) on the way. An unchanged list never gets here and needs no room.
        const auto reserveOnce = [&] {
            if (reserved) return;
            items_.reserve(items_.size() + unchanged_ + objectmodel::CountLineFeeds(reply));
            reserved = true;
        };
        if (previous_.size() == 0) {
            // Nothing held before (a first fill, a refresh after a failed one, a collection that
            // makes every item anew): each line makes a new item, and there is nothing to
            // compare it with or look up for the refresh's sake.
            objectmodel::ForEachListLine(reply, [&](QStringView line) {
                ItemImplPtr item;
                if constexpr (takesOver)
                    item = makeItem(line, ItemImplPtr());
                else
                    item = makeItem(line);
                if (!item) return;
                reserveOnce();
                QString key = KeyOf(*item);
                items_.insertIfAbsent(std::move(key), std::move(item));
            });
        } else if constexpr (takesOver) {
            objectmodel::ForEachListLine(reply, [&](QStringView line) {
                ItemImplPtr spare = previous_.atOrNull(cursor_);
                // Past the unchanged start the item at this place may already be in the new set
                // (the list moved it up); a line repeating its key must not change it.
                if (spare && items_.size() > 0 && items_.contains(KeyOf(*spare))) spare = nullptr;
                ItemImplPtr item = makeItem(line, spare);
                if (!item) return;
                if (item == spare) {
                    ++cursor_;
                    // So far the list is the one before, item for item: the items stay where
                    // they are (see EndReuse).
                    if (items_.size() == 0 && unchanged_ + 1 == cursor_) {
                        ++unchanged_;
                        return;
                    }
                } else {
                    TakeUnchanged();
                    // An entry the list moved: its earlier item, unless an earlier line of this
                    // list took it already.
                    const QString key = KeyOf(*item);
                    if (items_.contains(key)) return;
                    if (const ItemImplPtr moved = previous_.find(key); moved && moved != spare) {
                        if (ItemImplPtr again = makeItem(line, moved); again == moved) {
                            item = std::move(again);
                            cursor_ = previous_.positionAfter(moved, cursor_);
                        }
                    }
                }
                if (!item) return;
                reserveOnce();
                TakeUnchanged();
                QString key = KeyOf(*item);
                items_.insertIfAbsent(std::move(key), std::move(item));
            });
        }
        if (lastPart) {
            EndReuse();
            refreshed_ = true;
        }
        response_ = responseAtBegin_;
        return true;
    }

    // The end of an add: on exactly "+00000 OK" the item made by makeItem() goes under its key
    // and is returned. The server holds the entry now, so an item held under the same key
    // (letter case aside) is replaced in its place rather than the success turned into an
    // error. Any other reply goes to Response and nothing is returned.
    template <class MakeItem> ItemIfacePtr FinishAdd(const QString& reply, MakeItem&& makeItem) {
        if (!objectmodel::WriteAccepted(reply)) {
            response_ = reply;
            return nullptr;
        }
        ItemImplPtr item = makeItem();
        items_.insertOrReplace(KeyOf(*item), item);
        return item;
    }

    // The end of a remove: once the server has accepted the deletion the key is dropped; a key that
    // is not held is no error then, the entry is gone either way. Otherwise the reply goes to
    // Response and the item stays.
    void FinishRemove(const QString& reply, const QString& key) {
        FinishRemove(objectmodel::WriteAccepted(reply), reply, key);
    }
    // The same for the few deletions that count any reply not beginning with "-" as accepted.
    void FinishRemove(bool accepted, const QString& reply, const QString& key) {
        if (accepted)
            items_.remove(key);
        else
            response_ = reply;
    }

    // The item under key, which the caller passes in key form; error 5 when none is held.
    ItemImplPtr ItemOrRaise(const QString& key, const char* member = "Item") const {
        ItemImplPtr item = items_.find(key);
        if (!item) platform::com::RaiseRuntimeError(platform::com::err::InvalidCall, this->source(member));
        return item;
    }

    // Exists: key form written back into the caller's text, then the look-up; sends nothing.
    bool ExistsKey(QString& key) const {
        ToKey(key);
        return items_.contains(key);
    }

    // The caller's text in key form, written back (see objectmodel::CallerKeyForm).
    static void ToKey(QString& text) { text = objectmodel::CallerKeyForm(text); }

private:
    // The items of the unchanged start of the list so far go into the item set.
    void TakeUnchanged() {
        for (qsizetype i = 0; i < unchanged_; ++i) {
            ItemImplPtr item = previous_.at(i);
            QString key = KeyOf(*item);
            items_.insertIfAbsent(std::move(key), std::move(item));
        }
        unchanged_ = 0;
    }

    // The end of reading a list: a list that was the one before item for item keeps that item
    // set whole; otherwise the unchanged start goes into the new set. What is left of the
    // earlier items is let go.
    void EndReuse() {
        if (unchanged_ > 0 && unchanged_ == previous_.size() && items_.size() == 0) {
            std::swap(items_, previous_);
            unchanged_ = 0;
        }
        TakeUnchanged();
        previous_.clear();
    }

    bool CommandsBusy() const {
        const auto* own = dynamic_cast<const Commands*>(this->GetCommands().get());
        return own && own->Comm().Busy();
    }

    ItemSet<ItemIface, ItemImpl> items_;
    // During a refresh: the items of the refresh before, and how many lines from the start
    // have read as them so far (those are not yet in items_).
    ItemSet<ItemIface, ItemImpl> previous_;
    qsizetype unchanged_ = 0;
    // The place in previous_ of the item the next line is first compared with.
    qsizetype cursor_ = 0;
    bool refreshed_ = false;
    QString response_;
    QString responseAtBegin_; // what Response is when the refresh under way succeeds
};

} // namespace cvcomm121
