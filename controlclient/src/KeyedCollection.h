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
        items_.clear();
        if (clearResponse) response_.clear();
        responseAtBegin_ = response_;
    }

    // Fills the collection from the reply of the list command. makeItem(QStringView line) returns
    // the item of one data line, or null to pass over the line (a line with fewer fields than
    // the collection reads, or one the collection does not keep). The first line with a key
    // wins; later lines with the same key (letter case aside) are dropped. False when the reply
    // failed: it is then in Response and Refreshed keeps its value. A list read in several
    // passes passes lastPart false for all but the last, so a later pass that fails leaves
    // Refreshed as it was.
    template <class MakeItem> bool ReadList(const QString& reply, MakeItem&& makeItem, bool lastPart = true) {
        if (objectmodel::ReplyFailed(reply)) {
            response_ = reply;
            return false;
        }
        // Room for every line at once: the set never grows (and rehashes) on the way.
        items_.reserve(objectmodel::CountLineFeeds(reply));
        objectmodel::ForEachListLine(reply, [&](QStringView line) {
            ItemImplPtr item = makeItem(line);
            if (item) {
                QString key = KeyOf(*item);
                items_.insertIfAbsent(std::move(key), std::move(item));
            }
        });
        if (lastPart) refreshed_ = true;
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
    bool CommandsBusy() const {
        const auto* own = dynamic_cast<const Commands*>(this->GetCommands().get());
        return own && own->Comm().Busy();
    }

    ItemSet<ItemIface, ItemImpl> items_;
    bool refreshed_ = false;
    QString response_;
    QString responseAtBegin_; // what Response is when the refresh under way succeeds
};

} // namespace cvcomm121
