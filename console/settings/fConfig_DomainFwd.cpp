/*
 * Edits one domain's forwarding entry, with the list rows as the only store of the mail exchangers
 * while the dialog is open. GetDomainForward decodes the relay text into rows, runs the dialog
 * modally and encodes the rows again; in between, OrderedList's signals drive the New, Edit and
 * Remove handlers. New and Edit get their values from AskServer, which opens the sub-dialog of the
 * edition. The edition fixed at construction picks the columns, the sub-dialog and the codec form,
 * so reading, showing and writing agree.
 */
#include "fConfig_DomainFwd.h"

#include "ServerTable.h"
#include "fConfig_ServerEdit.h"
#include "fConfig_ServerEditTLS.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/RelayListCodec.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;

namespace {

// Each codec call here gets its form from this mapping, so a list is not read in one form and
// written in the other.
RelayListCodec::Form formOf(fConfig_DomainFwd::Edition edition) {
    return edition == fConfig_DomainFwd::Edition::Newer ? RelayListCodec::Form::Newer
                                                        : RelayListCodec::Form::Older;
}

} // namespace

fConfig_DomainFwd::fConfig_DomainFwd(Edition edition, QWidget* parent)
    : EntryDialog(FormName(edition), QStringLiteral("Domain Forwarding"),
                  QStringLiteral("Messages for the specified domain are sent through the provided list of "
                                 "mail exchangers.  The mail exchangers will be tried in order unless you "
                                 "choose the random sequence option."),
                  parent),
      edition_(edition) {
    txtDomain_ = DialogKit::LineEdit(this, "txtDomain");
    txtDomain_->setMaxLength(255);
    lblDomain_ = DialogKit::Label(this, "lblDomain", QStringLiteral("&Domain:"), txtDomain_);

    OrderedList::Parts parts;
    parts.list = QStringLiteral("lvMXServer");
    parts.columns = {{QStringLiteral("Server"), 1440}, {QStringLiteral("Port"), 1440}};
    // The extra columns are added at the end, so Port stays at index 1 in both editions, which
    // cmdMXServerEdit_Click relies on.
    if (newer())
        parts.columns += {{QStringLiteral("Connection"), 1440}, {QStringLiteral("Outbound IP"), 1440}};
    parts.addName = QStringLiteral("cmdMXServerNew");
    parts.addCaption = QStringLiteral("&New");
    parts.editName = QStringLiteral("cmdMXServerEdit");
    parts.editCaption = QStringLiteral("&Edit");
    parts.removeName = QStringLiteral("cmdMXServerRemove");
    parts.removeCaption = QStringLiteral("&Remove");
    parts.upName = QStringLiteral("cmdMXServerUp");
    parts.downName = QStringLiteral("cmdMXServerDown");
    // The menu keeps the domain gateway dialog's captions.
    parts.menu = QStringLiteral("mnuMXServer");
    parts.menuRoot = QStringLiteral("_MnuGateway");
    parts.menuNewCaption = QStringLiteral("&New Domain Gateway...");
    parts.menuRemoveName = QStringLiteral("Remove");
    parts.menuEditName = QStringLiteral("Edit");
    servers_ = new OrderedList(parts, this);

    chkRandom_ = new QCheckBox(QStringLiteral("Randomly choose sequence when sending."), this);
    chkRandom_->setObjectName(QStringLiteral("chkRandom"));

    auto* fields = new QVBoxLayout;
    fields->addWidget(lblDomain_);
    fields->addWidget(txtDomain_);
    fields->addWidget(
        DialogKit::Label(this, "lblMXServer", QStringLiteral("&Mail Exchangers:"), lvMXServer()));
    fields->addWidget(servers_, 1);
    fields->addWidget(chkRandom_);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(newer() ? 580 : 420, 400);

    connect(servers_, &OrderedList::newRequested, this, &fConfig_DomainFwd::cmdMXServerNew_Click);
    connect(servers_, &OrderedList::editRequested, this, &fConfig_DomainFwd::cmdMXServerEdit_Click);
    connect(servers_, &OrderedList::removeRequested, this, &fConfig_DomainFwd::cmdMXServerRemove_Click);
}

QString fConfig_DomainFwd::FormName(Edition edition) {
    return edition == Edition::Newer ? IDomainForward::WindowName124 : IDomainForward::WindowName;
}

platform::comctl::ListView* fConfig_DomainFwd::lvMXServer() const {
    return servers_->list();
}

bool fConfig_DomainFwd::GetDomainForward(QString& Domain, QString& Relays) {
    const bool adding = Domain.isEmpty();
    ShowLocked(txtDomain_, !adding);
    lblDomain_->setEnabled(adding);
    cmdUpdate_->setText(adding ? QStringLiteral("&Add") : QStringLiteral("&Update"));
    lvMXServer()->clear();
    chkRandom_->setChecked(false);
    if (!adding) {
        txtDomain_->setText(Domain);
        // Rows are keyed by host: the first entry of a host wins. Hosts keep their case.
        RelayListCodec::Options options;
        options.skipShortEntries = true;
        options.skipRepeatedHosts = true;
        options.checkOlderPorts = true;
        const RelayList list = RelayListCodec::Read(Relays, formOf(edition_), options);
        chkRandom_->setChecked(list.random);
        // The list is tested again although the reader was told to skip repeats, because rows are
        // found by key and two rows under one key could not be told apart. With "mx1" listed
        // twice, the second entry is dropped.
        for (const RelayList::Entry& entry : list.entries)
            if (!lvMXServer()->contains(entry.host))
                ShowRow(lvMXServer()->addItem(entry.host, entry.host), entry);
    }
    if (!RunModal()) return false;
    // Rebuilt from the rows in their current order, so moves made with the up and down buttons
    // become the order in the written text.
    RelayList list;
    list.random = chkRandom_->isChecked();
    for (int i = 0; i < lvMXServer()->count(); ++i)
        list.entries << EntryOf(lvMXServer()->item(i));
    Relays = RelayListCodec::Write(list, formOf(edition_));
    // The domain the check accepted: blanks around it would never match at the server.
    Domain = txtDomain_->text().trimmed();
    return true;
}

void fConfig_DomainFwd::ShowRow(ListItem* item, const RelayList::Entry& entry) {
    RelayListCodec::ShowRow(*item, entry, formOf(edition_));
}

// The inverse of ShowRow: what a row does not hold cannot come back, as no entry is kept beside
// the list.
RelayList::Entry fConfig_DomainFwd::EntryOf(const ListItem* item) const {
    return RelayListCodec::EntryOf(*item, formOf(edition_));
}

// An entry holds its port as text while the dialogs take a number, so the values are edited in
// locals and copied back. That happens after a cancel too, so callers must drop the entry when
// this returns false. Once the dialog has closed, only locals and the caller's entry are touched,
// not members, because the guard is tested last.
bool fConfig_DomainFwd::AskServer(RelayList::Entry& entry) {
    qint32 port = ServerTable::WholeNumber(entry.port);
    auto NeedTLS = qint16(entry.NeedTLS);
    const platform::ui::FormGuard guard(this);
    bool confirmed = false;
    if (newer()) {
        // The QPointer turns null if the dialog is deleted while it is open; unload is then
        // skipped instead of being given a dangling pointer.
        QPointer<fConfig_ServerEditTLS> dialog = new fConfig_ServerEditTLS(false);
        confirmed = dialog->EditRelay(entry.host, port, NeedTLS, entry.OutBind);
        if (dialog) platform::ui::unload(dialog);
    } else {
        QPointer<fConfig_ServerEdit> dialog = new fConfig_ServerEdit(false);
        confirmed = dialog->EditRelay(entry.host, port);
        if (dialog) platform::ui::unload(dialog);
    }
    entry.port = QString::number(port);
    entry.NeedTLS = NeedTLS;
    return guard && confirmed;
}

void fConfig_DomainFwd::cmdMXServerNew_Click() {
    RelayList::Entry entry;
    entry.port = QStringLiteral("0");
    if (!AskServer(entry)) return;
    // Can be checked only now that the host is known; a duplicate is refused and the answer
    // discarded.
    if (lvMXServer()->contains(entry.host)) {
        platform::ui::warning(QStringLiteral("The server already exists in the list."));
        return;
    }
    ShowRow(lvMXServer()->addItem(entry.host, entry.host), entry);
}

void fConfig_DomainFwd::cmdMXServerEdit_Click() {
    ListItem* item = lvMXServer()->selectedItem();
    if (!item || modListView::HasMultipleSelected(*lvMXServer())) return;
    // Key and port text are copied before the dialog opens, because the row may be gone or changed
    // when it closes.
    const QString host = item->key();
    const QString portText = item->text(1);
    RelayList::Entry entry = EntryOf(item);
    if (!AskServer(entry)) return;
    // Looked up again by the old key instead of reusing the earlier pointer; if the row is gone,
    // the edit ends without a message.
    ListItem* edited = lvMXServer()->item(host);
    if (!edited) return;
    if (entry.host != host) {
        // The list's keys ignore letter case: the row being edited does not count as taken, so
        // a host can change its case.
        const ListItem* taken = lvMXServer()->item(entry.host);
        if (taken && taken != edited) {
            platform::ui::warning(QStringLiteral("The server already exists."));
            return;
        }
        // The key has to follow the host, or later duplicate checks would still find this row
        // under its old name.
        edited->setKey(entry.host);
    } else if (!newer() && entry.port == portText) {
        // The port is compared as decimal text: a row showing "25" and an answer of 25 match. The
        // newer edition goes on to redraw the row, since TLS use or the outbound address may have
        // changed.
        return; // the older edition changes a row only when host or port changed
    }
    ShowRow(edited, entry);
}

void fConfig_DomainFwd::cmdMXServerRemove_Click() {
    servers_->RemoveSelected();
}

// An enabled domain box means that an entry is being added, so only a domain typed now is checked.
// The row test runs either way: an update cannot be confirmed after the last mail exchanger was
// removed.
bool fConfig_DomainFwd::Accept() {
    if (txtDomain_->isEnabled()) {
        QString domain = txtDomain_->text();
        if (!modGeneral::IsValidUserName(domain, true)) {
            platform::ui::warning(QStringLiteral("Invalid domain name or wildcard."));
            return false;
        }
    }
    if (lvMXServer()->count() == 0) {
        platform::ui::warning(QStringLiteral("You must have one or more domain gateways specified."));
        return false;
    }
    return true;
}
