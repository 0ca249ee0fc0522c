#pragma once

#include "platform/com/Object.h"

#include <QList>
#include <QString>
#include <memory>

namespace cvcomm121 {

// The members that every collection of the object model shares.
//
// A collection mirrors one list that the server keeps. It is filled only by RefreshList, which
// makes its items the server's list; every change is one command sent at once. Forget drops an
// entry the server was found no longer to hold. Items keep the
// order of the server's list and are keyed by their name in key form ("{2006}" for a numeric
// name); keys compare without regard to letter case. Where an item has child collections or
// texts fetched for it (domains, accounts, custom domains, frozen messages), an entry listed
// again stays the same object, with what was read into it and below it.
//
// Server failures never raise: the failing reply is stored whole in Response (the status line
// with its CR LF). Errors are raised only for keys: Item with a key that is not held (5), and
// Remove with a key that is not held where the collection looks the item up first (5).
template <class TItem> class ICollection : public virtual platform::com::Object {
public:
    using ItemType = TItem;
    using ItemPtr = std::shared_ptr<TItem>;

    // Number of items.
    virtual qint32 Count() const = 0;
    // The item under IndexKey exactly as given: callers pass the key form ("{123}", not "123").
    // Raises error 5 for a key that is not held; nothing is sent to the server.
    virtual ItemPtr Item(const QString& IndexKey) const = 0;
    // The items in list order, as they are now; later changes do not touch the returned list.
    virtual QList<ItemPtr> NewEnum() const = 0;
    // True once a RefreshList has succeeded; it never turns false again.
    virtual bool Refreshed() const = 0;
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line. Every call that talks to the server empties it first, unless the collection says
    // it keeps an earlier failure through its refreshes.
    virtual QString Response() const = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
    // Replaces the items with the server's list; a failed read leaves none.
    virtual void RefreshList() = 0;
    // Asks the server to delete the entry under IndexKey (put in key form and written back where
    // the collection says so) and drops it from the collection once the server has accepted.
    virtual void Remove(QString& IndexKey) = 0;
    // Drops the entry under IndexKey (as Item takes it, or in key form) from the collection
    // without asking the server: for an entry the server answered that it no longer has, so the
    // collection mirrors its list until the next RefreshList. Nothing when none is held.
    virtual void Forget(const QString& IndexKey) = 0;
};

} // namespace cvcomm121
