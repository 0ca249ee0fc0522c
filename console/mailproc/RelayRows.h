#pragma once

#include "console/foundation/RelayList.h"
#include "console/foundation/RelayListCodec.h"

#include <QWidget>

class OrderedList;
class QCheckBox;

namespace platform::comctl {
class ListItem;
class ListView;
} // namespace platform::comctl

// The relay servers of one relay list as rows (lvRelay) with their Add, Edit, Remove and order
// buttons, and the random-order choice (chkRelayRandom) below: the relay list editor's body
// and the custom-action wizard's relay page. The newer edition shows and writes TLS use and
// outbound address and asks through fMailProc_Relay124; the older shows server and port and asks
// through fMailProc_Relay.
class RelayRows : public QWidget {
    Q_OBJECT
public:
    enum class Edition { Older, Newer };
    // With `editOneOnly`, Edit does nothing while several rows are selected; otherwise it opens
    // the current row. With `moveOneOnly`, so do Up and Down.
    RelayRows(Edition edition, bool editOneOnly, bool moveOneOnly, QWidget* parent = nullptr);

    void Load(const RelayList& list);
    // The rows and the random choice as a list, in row order.
    RelayList List() const;
    // The list written in the edition's form; empty without rows.
    QString Text() const;

    void Add();
    void Edit();
    void Remove();

    Edition edition() const { return edition_; }
    OrderedList* relays() const { return relays_; }
    platform::comctl::ListView* list() const;
    QCheckBox* chkRelayRandom() const { return chkRelayRandom_; }

private:
    bool newer() const { return edition_ == Edition::Newer; }
    RelayListCodec::Form form() const {
        return newer() ? RelayListCodec::Form::Newer : RelayListCodec::Form::Older;
    }
    void AddRow(const RelayList::Entry& entry);
    void ShowRow(platform::comctl::ListItem* item, const RelayList::Entry& entry);
    // Opens a relay server dialog of the edition on the entry; true on OK with the entry as the
    // dialog handed it back.
    bool AskServer(RelayList::Entry& entry);

    Edition edition_;
    bool editOneOnly_;
    OrderedList* relays_;
    QCheckBox* chkRelayRandom_;
};
