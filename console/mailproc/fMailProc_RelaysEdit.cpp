#include "fMailProc_RelaysEdit.h"

#include "fMailProc_Relay.h"

#include "console/foundation/ActionLineCodec.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/RelayListCodec.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/widgets/LeadingNumber.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;

namespace {

RelayListCodec::Form formOf(fMailProc_RelaysEdit::Edition edition) {
    return edition == fMailProc_RelaysEdit::Edition::Newer ? RelayListCodec::Form::Newer
                                                           : RelayListCodec::Form::Older;
}

} // namespace

fMailProc_RelaysEdit::fMailProc_RelaysEdit(Edition edition, QWidget* parent)
    : platform::ui::Form(parent), edition_(edition) {
    setObjectName(newer() ? QStringLiteral("fMailProc_RelaysEdit124")
                          : QStringLiteral("fMailProc_RelaysEdit"));
    setWindowTitle(platform::ui::productName());

    OrderedList::Parts parts;
    parts.list = QStringLiteral("lvRelay");
    parts.columns = {{QStringLiteral("Server"), 2250}, {QStringLiteral("Port"), 750}};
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
    relays_ = new OrderedList(parts, this);

    chkRelayRandom_ = new QCheckBox(QStringLiteral("Randomly choose sequence when sending."), this);
    chkRelayRandom_->setObjectName(QStringLiteral("chkRelayRandom"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DialogKit::Banner(
        QStringLiteral("SMTP Relays"),
        QStringLiteral(
            "You can specify multiple servers that the messages should automatically be relayed through."),
        this, QStringLiteral("RELAY")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(11, 11, 11, 11);
    body->addWidget(relays_, 1);
    body->addWidget(chkRelayRandom_);
    body->addWidget(DialogKit::Line(QStringLiteral("linButtons"), this));
    auto* buttons = new QHBoxLayout;
    DialogKit::AddOkCancel(this, buttons, QStringLiteral("&OK"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(newer() ? 570 : 420, 360);

    connect(relays_, &OrderedList::newRequested, this, &fMailProc_RelaysEdit::cmdRelayAdd_Click);
    connect(relays_, &OrderedList::editRequested, this, &fMailProc_RelaysEdit::cmdRelayEdit_Click);
    connect(relays_, &OrderedList::removeRequested, this, &fMailProc_RelaysEdit::cmdRelayDel_Click);
    connect(cmdOk_, &QPushButton::clicked, this, &fMailProc_RelaysEdit::cmdOk_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        hide();
    });
}

platform::comctl::ListView* fMailProc_RelaysEdit::lvRelay() const {
    return relays_->list();
}

bool fMailProc_RelaysEdit::GetRelay(QString& sAction, QString& sDisplay) {
    cancelled_ = true;
    action_.clear();
    display_.clear();
    pLoadRelays(sAction);
    const platform::ui::FormGuard guard(this);
    showModal();
    if (!guard) return false;
    sAction = action_;
    sDisplay = display_;
    return !cancelled_;
}

void fMailProc_RelaysEdit::pLoadRelays(const QString& sAction) {
    lvRelay()->clear();
    // Fields after the list are not kept: the line is rebuilt from the rows.
    const QString field = ActionLineCodec::Fields(sAction).value(1);
    RelayListCodec::Options options;
    if (!newer())
        options.lowerCaseHosts = modStartup::Preferences && modStartup::Preferences->ForceLowerCase();
    const RelayList list = RelayListCodec::Read(field, formOf(edition_), options);
    chkRelayRandom_->setChecked(list.random);
    for (const RelayList::Entry& entry : list.entries)
        AddRow(entry);
}

void fMailProc_RelaysEdit::AddRow(const RelayList::Entry& entry) {
    ShowRow(lvRelay()->addItem(relays_->NextKey(), entry.host), entry);
}

void fMailProc_RelaysEdit::ShowRow(ListItem* item, const RelayList::Entry& entry) {
    item->setText(entry.host);
    item->setText(1, entry.port);
    if (newer()) {
        item->setText(2, RelayListCodec::ConnectionText(entry.NeedTLS));
        item->setText(3, RelayListCodec::OutboundText(entry.OutBind));
    }
}

bool fMailProc_RelaysEdit::AskServer(RelayList::Entry& entry) {
    qint32 port = LeadingNumber(entry.port);
    qint16 NeedTLS = qint16(entry.NeedTLS);
    const platform::ui::FormGuard guard(this);
    QPointer<fMailProc_Relay> dialog =
        new fMailProc_Relay(newer() ? fMailProc_Relay::Edition::Newer : fMailProc_Relay::Edition::Older);
    const bool confirmed = newer() ? dialog->EditRelay(entry.host, port, NeedTLS, entry.OutBind)
                                   : dialog->EditRelay(entry.host, port);
    if (dialog) platform::ui::unload(dialog);
    entry.port = QString::number(port);
    entry.NeedTLS = NeedTLS;
    return guard && confirmed;
}

void fMailProc_RelaysEdit::cmdRelayAdd_Click() {
    RelayList::Entry entry;
    if (AskServer(entry)) AddRow(entry);
}

void fMailProc_RelaysEdit::cmdRelayEdit_Click() {
    if (lvRelay()->count() == 0) return;
    ListItem* item = lvRelay()->selectedItem();
    if (!item) return;
    // The newer editor edits one row only; the older takes the current one.
    if (newer() && modListView::HasMultipleSelected(*lvRelay())) return;
    RelayList::Entry entry;
    entry.host = item->text();
    entry.port = item->text(1);
    entry.NeedTLS = RelayListCodec::NeedTLSOf(item->text(2));
    entry.OutBind = RelayListCodec::OutBindOf(item->text(3));
    const QString key = item->key(); // the row is found again by it after the dialog
    if (!AskServer(entry)) return;
    if (ListItem* edited = lvRelay()->item(key)) ShowRow(edited, entry);
}

void fMailProc_RelaysEdit::cmdRelayDel_Click() {
    relays_->RemoveSelected();
}

void fMailProc_RelaysEdit::cmdOk_Click() {
    if (lvRelay()->count() == 0) {
        const auto answer = platform::ui::msgBox(
            QStringLiteral(
                "You have removed all servers.  This will remove the entry from the actions list.\n"
                "Are you sure you wish to continue?"),
            platform::ui::Buttons::YesNo, platform::ui::Icon::None);
        if (answer != platform::ui::Answer::Yes) return;
        action_.clear();
        display_.clear();
    } else {
        RelayList list;
        list.random = chkRelayRandom_->isChecked();
        for (int i = 0; i < lvRelay()->count(); ++i) {
            const ListItem* item = lvRelay()->item(i);
            RelayList::Entry entry;
            entry.host = item->text();
            entry.port = item->text(1);
            if (newer()) {
                entry.NeedTLS = RelayListCodec::NeedTLSOf(item->text(2));
                entry.OutBind = RelayListCodec::OutBindOf(item->text(3));
            }
            list.entries << entry;
        }
        display_ = RelayListCodec::Write(list, formOf(edition_));
        action_ = ActionLineCodec::EditorRelayLine(display_);
    }
    cancelled_ = false;
    hide();
}
