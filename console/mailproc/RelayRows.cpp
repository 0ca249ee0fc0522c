/*
 * Shows a relay list as editable rows and turns those rows back into a list or its written text.
 * The rows themselves are the only store: Load fills them, while List, Text and Edit read entries
 * back out of the row items through RelayListCodec. The codec is given the form derived from the
 * edition each time, so showing, reading and writing agree with each other. Button requests come
 * in as signals from the OrderedList, and Add and Edit both go through one modal server dialog
 * before a row changes.
 */
#include "RelayRows.h"

#include "fMailProc_Relay.h"

#include "console/foundation/OrderedList.h"
#include "console/foundation/RelayListCodec.h"
#include "console/foundation/modListView.h"
#include "platform/comctl/ListView.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QPointer>
#include <QVBoxLayout>

using platform::comctl::ListItem;

RelayRows::RelayRows(Edition edition, bool editOneOnly, bool moveOneOnly, QWidget* parent)
    : QWidget(parent), edition_(edition), editOneOnly_(editOneOnly) {
    OrderedList::Parts parts;
    parts.list = QStringLiteral("lvRelay");
    parts.columns = {{QStringLiteral("Server"), 2250}, {QStringLiteral("Port"), 750}};
    // The column set follows the edition: two columns for the older one, four for the newer. It
    // has to stay in step with form(), which picks the codec form used to fill and read the same
    // rows.
    if (newer())
        parts.columns += {{QStringLiteral("Connection"), 1440}, {QStringLiteral("Outbound IP"), 1440}};
    parts.addName = QStringLiteral("cmdRelayAdd");
    parts.addCaption = QStringLiteral("&Add...");
    parts.editName = QStringLiteral("cmdRelayEdit");
    parts.editCaption = QStringLiteral("&Edit...");
    parts.removeName = QStringLiteral("cmdRelayDel");
    parts.removeCaption = QStringLiteral("&Remove");
    parts.upName = QStringLiteral("cmdRelayUp");
    parts.downName = QStringLiteral("cmdRelayDown");
    parts.menu = QStringLiteral("mnuServer");
    parts.menuNewCaption = QStringLiteral("&New SMTP Server...");
    parts.menuNewIcon = QStringLiteral("RELAY");
    parts.moveOneOnly = moveOneOnly;
    relays_ = new OrderedList(parts, this);

    chkRelayRandom_ = new QCheckBox(QStringLiteral("Randomly choose sequence when sending."), this);
    chkRelayRandom_->setObjectName(QStringLiteral("chkRelayRandom"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(relays_, 1);
    layout->addWidget(chkRelayRandom_);

    connect(relays_, &OrderedList::newRequested, this, &RelayRows::Add);
    connect(relays_, &OrderedList::editRequested, this, &RelayRows::Edit);
    connect(relays_, &OrderedList::removeRequested, this, &RelayRows::Remove);
}

platform::comctl::ListView* RelayRows::list() const {
    return relays_->list();
}

void RelayRows::Load(const RelayList& relayList) {
    list()->clear();
    chkRelayRandom_->setChecked(relayList.random);
    for (const RelayList::Entry& entry : relayList.entries)
        AddRow(entry);
}

RelayList RelayRows::List() const {
    RelayList out;
    out.random = chkRelayRandom_->isChecked();
    for (int i = 0; i < list()->count(); ++i)
        out.entries << RelayListCodec::EntryOf(*list()->item(i), form());
    return out;
}

QString RelayRows::Text() const {
    // With no rows the text is empty even when the random box is checked, so the random choice is
    // written only together with at least one server.
    if (list()->count() == 0) return QString();
    return RelayListCodec::Write(List(), form());
}

void RelayRows::AddRow(const RelayList::Entry& entry) {
    ShowRow(list()->addItem(relays_->NextKey(), entry.host), entry);
}

void RelayRows::ShowRow(ListItem* item, const RelayList::Entry& entry) {
    RelayListCodec::ShowRow(*item, entry, form());
}

bool RelayRows::AskServer(RelayList::Entry& entry) {
    qint32 port = LeadingNumber(entry.port);
    qint16 NeedTLS = qint16(entry.NeedTLS);
    // The dialog is modal and this widget may be destroyed while it is open. The guard reports
    // that afterwards, and the QPointer becomes null if the dialog itself was deleted, which keeps
    // unload away from a dead object.
    const platform::ui::FormGuard guard(this);
    QPointer<fMailProc_Relay> dialog =
        new fMailProc_Relay(newer() ? fMailProc_Relay::Edition::Newer : fMailProc_Relay::Edition::Older);
    const bool confirmed = newer() ? dialog->EditRelay(entry.host, port, NeedTLS, entry.OutBind)
                                   : dialog->EditRelay(entry.host, port);
    if (dialog) platform::ui::unload(dialog);
    // The entry is written back after a cancel too, so callers may use it only when the result is
    // true. A port handed back as 587 is stored as the text "587".
    entry.port = QString::number(port);
    entry.NeedTLS = NeedTLS;
    return guard && confirmed;
}

void RelayRows::Add() {
    RelayList::Entry entry;
    if (AskServer(entry)) AddRow(entry);
}

void RelayRows::Edit() {
    if (list()->count() == 0) return;
    ListItem* item = list()->selectedItem();
    if (!item) return;
    if (editOneOnly_ && modListView::HasMultipleSelected(*list())) return;
    RelayList::Entry entry = RelayListCodec::EntryOf(*item, form());
    const QString key = item->key(); // the row is found again by it after the dialog
    if (!AskServer(entry)) return;
    // The row is looked up afresh because it may have gone while the dialog was open; in that case
    // the edit is dropped.
    if (ListItem* edited = list()->item(key)) ShowRow(edited, entry);
}

void RelayRows::Remove() {
    relays_->RemoveSelected();
}
