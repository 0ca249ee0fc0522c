/*
 * Edits one domain's chain of gateways, stored as comma-separated names with "@" in front.
 * GetRouting turns the text into rows, runs the dialog modally and joins the rows again in list
 * order, so a row's position is its place in the chain. In between, OrderedList's signals drive
 * the New, Edit and Remove handlers, and the first two get a name from AskGateway, which goes
 * through pInputBox. Accept holds the dialog back while the list is empty.
 */
#include "fConfig_DomainGW.h"

#include "fConfig_InputBox.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;

namespace {

const QString kGatewayExists = QStringLiteral("Domain Gateway already exists.");

} // namespace

fConfig_DomainGW::fConfig_DomainGW(QWidget* parent)
    : EntryDialog(IDomainRouting::WindowName, QStringLiteral("Explicit Domain Routing"),
                  QStringLiteral("Messages for the specified domain are sent through each listed domain "
                                 "gateways.  Messages pass through each gateway in order before reaching "
                                 "their final destination."),
                  parent) {
    txtDomain_ = DialogKit::LineEdit(this, "txtDomain");
    txtDomain_->setMaxLength(255);
    lblDomain_ = DialogKit::Label(this, "lblDomain", QStringLiteral("&Domain:"), txtDomain_);

    OrderedList::Parts parts;
    parts.list = QStringLiteral("lvGateway");
    parts.columns = {{QStringLiteral("Gateway"), 1440}};
    parts.addName = QStringLiteral("cmdGatewayNew");
    parts.addCaption = QStringLiteral("&New");
    parts.editName = QStringLiteral("cmdGatewayEdit");
    parts.editCaption = QStringLiteral("&Edit");
    parts.removeName = QStringLiteral("cmdGatewayRemove");
    parts.removeCaption = QStringLiteral("&Remove");
    parts.upName = QStringLiteral("cmdGatewayUp");
    parts.downName = QStringLiteral("cmdGatewayDown");
    parts.menu = QStringLiteral("mnuGateway");
    parts.menuRoot = QStringLiteral("_MnuGateway");
    parts.menuNewCaption = QStringLiteral("&New Domain Gateway...");
    parts.menuRemoveName = QStringLiteral("Remove");
    parts.menuEditName = QStringLiteral("Edit");
    // Created before the label and layout lines below, because lvGateway() reads gateways_.
    gateways_ = new OrderedList(parts, this);

    auto* fields = new QVBoxLayout;
    fields->addWidget(lblDomain_);
    fields->addWidget(txtDomain_);
    fields->addWidget(DialogKit::Label(this, "lblGateway", QStringLiteral("Domain &Gateways:"), lvGateway()));
    fields->addWidget(gateways_, 1);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(400, 360);

    connect(gateways_, &OrderedList::newRequested, this, &fConfig_DomainGW::cmdGatewayNew_Click);
    connect(gateways_, &OrderedList::editRequested, this, &fConfig_DomainGW::cmdGatewayEdit_Click);
    connect(gateways_, &OrderedList::removeRequested, this, &fConfig_DomainGW::cmdGatewayRemove_Click);
}

platform::comctl::ListView* fConfig_DomainGW::lvGateway() const {
    return gateways_->list();
}

bool fConfig_DomainGW::GetRouting(QString& Domain, QString& Gateways) {
    const bool adding = Domain.isEmpty();
    ShowLocked(txtDomain_, !adding);
    lblDomain_->setEnabled(adding);
    cmdUpdate_->setText(adding ? QStringLiteral("&Add") : QStringLiteral("&Update"));
    lvGateway()->clear();
    if (!adding) {
        txtDomain_->setText(Domain);
        // Names read from the file are lower-cased; what is not "@" and a name is dropped.
        for (const QString& part : Gateways.split(QLatin1Char(','))) {
            // With "@GW1,@gw1,gw2,@" the first part gives the row "gw1", the second is a repeat,
            // "gw2" lacks the "@" and the last has no name, so one row remains.
            if (part.size() <= 1 || !part.startsWith(QLatin1Char('@'))) continue;
            const QString name = part.mid(1).toLower();
            if (!lvGateway()->contains(name)) lvGateway()->addItem(name, name);
        }
    }
    if (!RunModal()) return false;
    // The "@" removed on reading is put back here. Rows are written as they stand, without
    // lower-casing: a row showing "GW1" is saved as "@GW1" and becomes "gw1" when the entry is
    // next read.
    QStringList names;
    for (int i = 0; i < lvGateway()->count(); ++i)
        names << QLatin1Char('@') + lvGateway()->item(i)->text();
    Gateways = names.join(QLatin1Char(','));
    // The domain the check accepted: blanks around it would never match at the server.
    Domain = txtDomain_->text().trimmed();
    return true;
}

// Makes a new box for each question and unloads it before returning. If the box was deleted while
// open, the QPointer is null and there is nothing left to unload.
bool fConfig_DomainGW::pInputBox(const QString& description, const QString& title, const QString& initial,
                                 qint32 mode, qint32 flags, const QString& valueName, QString& value) {
    QPointer<fConfig_InputBox> box = new fConfig_InputBox;
    const bool confirmed = box->GetValue(description, title, initial, mode, flags, valueName, value);
    if (box) platform::ui::unload(box);
    return confirmed;
}

// Shared by New and Edit so that both apply the same input checks, combined as bit flags; the two
// differ only in the start text and the mode.
bool fConfig_DomainGW::AskGateway(const QString& initial, qint32 mode, QString& name) {
    return pInputBox(
        QStringLiteral("Enter the domain gateway Corvane should use as a gateway when sending messages."),
        QStringLiteral("Domain Gateway"), initial, mode,
        fConfig_InputBox::NotBlank | fConfig_InputBox::Wildcards | fConfig_InputBox::UserName,
        QStringLiteral("Domain Gateway"), name);
}

void fConfig_DomainGW::cmdGatewayNew_Click() {
    QString name;
    const platform::ui::FormGuard guard(this);
    // The operands are evaluated left to right, so the guard is read only after the input dialog
    // has closed, and the list is not touched when it is false.
    if (!AskGateway(QString(), 2, name) || !guard) return;
    if (lvGateway()->contains(name)) {
        platform::ui::warning(kGatewayExists);
        return;
    }
    lvGateway()->addItem(name, name);
}

void fConfig_DomainGW::cmdGatewayEdit_Click() {
    ListItem* item = lvGateway()->selectedItem();
    if (!item || modListView::HasMultipleSelected(*lvGateway())) return;
    // Copied now, as the row may be gone once the dialog closes; from here on the edit finds its
    // row by this key.
    const QString old = item->key();
    QString name;
    const platform::ui::FormGuard guard(this);
    if (!AskGateway(old, 1, name) || !guard || name == old) return;
    // The list's keys ignore letter case: the row being edited does not count as taken, so a
    // name can change its case.
    const ListItem* taken = lvGateway()->item(name);
    // Renaming "gw1" to "GW1" finds the row itself, whose key is still "gw1", and goes on;
    // renaming it to an existing "gw2" finds another row and is refused.
    if (taken && taken->key() != old) {
        platform::ui::warning(kGatewayExists);
        return;
    }
    if (ListItem* edited = lvGateway()->item(old)) {
        // Text and key must change together: GetRouting saves the text, while the duplicate checks
        // search by key.
        edited->setText(name);
        edited->setKey(name);
    }
}

void fConfig_DomainGW::cmdGatewayRemove_Click() {
    gateways_->RemoveSelected();
}

// The domain is checked only while its box is enabled, which is when an entry is being added. One
// problem is reported at a time, the domain first.
bool fConfig_DomainGW::Accept() {
    if (txtDomain_->isEnabled()) {
        QString domain = txtDomain_->text();
        if (!modGeneral::IsValidUserName(domain, true)) {
            platform::ui::warning(QStringLiteral("Invalid domain name or wildcard."));
            return false;
        }
    }
    if (lvGateway()->count() == 0) {
        platform::ui::warning(QStringLiteral("You must have one or more domain gateways specified."));
        return false;
    }
    return true;
}
