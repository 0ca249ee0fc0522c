/*
 * Shows an account's POP3 links as list rows and passes adding, editing and removing on to the
 * server. A read first asks the server for the links, then builds the rows from the account object
 * the console holds, not from the call's answer. The server version taken at construction decides
 * the columns, the way the option text is parsed and the dialog's edition, so those three must
 * agree. Calls and dialogs can outlast the window or the connection, which is why a form guard is
 * tested after them before the tab is touched again.
 */
#include "Pop3LinksTab.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/IPop3LinkEditor.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QPushButton>

using platform::comctl::ListItem;
using Edition = Pop3Options::Edition;

namespace {

// The method as the oldest servers name it: only the two strings their dialog writes mean one.
QString OldestAuthentication(const QString& options) {
    const Pop3Options read = Pop3Options::Read(Edition::Oldest, options);
    // Text that does not come back unchanged from parse and write leaves the cell blank instead of
    // passing for one of the two methods. The comparison is case-sensitive, and FillRows hands in
    // upper-cased options.
    if (read.Write(Edition::Oldest) != options) return {};
    return read.authentication == 0 ? QStringLiteral("Use APOP") : QStringLiteral("Clear text");
}

// Takes options read as Edition125: there 0 means Autodetect, while OldestAuthentication shows 0
// as Use APOP.
QString Authentication(const Pop3Options& read) {
    switch (read.authentication) {
    case 0:
        return QStringLiteral("Autodetect");
    case 1:
        return QStringLiteral("Require APOP");
    default:
        return QStringLiteral("Clear text");
    }
}

QString Connection(const Pop3Options& read) {
    switch (read.security) {
    case 0:
        return QStringLiteral("Autodetect");
    case 1:
        return QStringLiteral("Require TLS");
    case 2:
        return QStringLiteral("Full TLS");
    default:
        return QStringLiteral("Unencrypted");
    }
}

QString YesNo(bool yes) {
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Without an AccessSecurity object the passwords stay masked.
bool PasswordsShown() {
    return modStartup::AccessSecurity && modStartup::AccessSecurity->CurrentMode() == Security::Unlocked;
}

} // namespace

Pop3LinksTab::Pop3LinksTab(IAccountTabHost& host, QString loadFailedText, QWidget* parent)
    : AccountTab(host, parent), loadFailedText_(std::move(loadFailedText)) {
    setObjectName(QStringLiteral("pbTabPop3Links"));
    // With no server version_ stays 0, which gives the oldest layout.
    if (ServerConnection::Current().Server())
        version_ = ServerConnection::Current().Server()->ServerVersionNumeric();

    QList<Column> columns{{QStringLiteral("Server"), 1299.96},
                          {QStringLiteral("Username"), 1299.96},
                          {QStringLiteral("Password"), 1289.76},
                          {QStringLiteral("Authentication"), 1299.96}};
    // FillRows splits at the same number: up to 123 there are five columns, from 124 on eight. A
    // column added here needs its cell at the same position there.
    if (version_ > 123) {
        columns.append({QStringLiteral("Connection"), 1299.96});
        columns.append({QStringLiteral("Leave Messages"), 1484.78});
        columns.append({QStringLiteral("Outbound IP"), 1484.78});
    }
    columns.append({QStringLiteral("Enabled"), 840.18});
    BuildPanel({.list = QStringLiteral("lvPopLnk"),
                .columns = columns,
                .newCaption = QStringLiteral("&New"),
                .newName = QStringLiteral("cmdPopLnkAdd"),
                .editCaption = QStringLiteral("&Edit"),
                .editName = QStringLiteral("cmdPopLnkEdit"),
                .removeCaption = QStringLiteral("&Remove"),
                .removeName = QStringLiteral("cmdPopLnkDel"),
                .menu = QStringLiteral("mnuPop3"),
                .menuNewCaption = QStringLiteral("&New POP3 Link..."),
                .menuNewIcon = QStringLiteral("POP3LINK")});
}

bool Pop3LinksTab::Load() {
    return Read(QString());
}

bool Pop3LinksTab::Read(const QString& selected) {
    // Returning here, or on a failed call below, leaves the old rows standing, since the list is
    // cleared only in FillRows.
    if (ServerConnection::Current().IsBusy()) return false;
    const platform::ui::FormGuard guard(this);
    const QString domain = Host().Domain(), account = Host().Account();
    const CallAnswer answer = Call(Server().WarnOnFailure(loadFailedText_),
                                   [&](ICommands& c) { return c.PopLinkList(domain, account); });
    if (!guard || !answer.Done()) return false;
    FillRows(selected);
    return true;
}

void Pop3LinksTab::FillRows(const QString& selected) {
    List()->clear();
    List()->setRedraw(false);
    QList<std::shared_ptr<cvcomm121::IPopLnk>> links;
    if (const auto account = MailboxObjects::User(Host().Domain(), Host().Account())) {
        try {
            links = account->POP3Links()->NewEnum();
        } catch (const platform::com::ComError&) {
            // An error while listing counts as no links, dropping any partial result; the list is
            // then empty.
            links.clear();
        }
    }
    const bool oldest = version_ <= 123;
    const bool passwords = PasswordsShown();
    for (const auto& link : links) {
        const QString server = modGeneral::FromListKey(link->ExternalDomain());
        const QString user = modGeneral::FromListKey(link->ExternalUserName());
        const QString key = modGeneral::ToListKey(user + u'@' + server);
        const QString options = link->AuthType().toUpper();
        // The mask has a fixed length, so it does not give away how long the password is.
        QStringList cells{user, passwords ? link->ExternalPassword() : QStringLiteral("************")};
        if (oldest) {
            cells << OldestAuthentication(options);
        } else {
            const Pop3Options read = Pop3Options::Read(Edition::Edition125, options);
            cells << Authentication(read) << Connection(read) << YesNo(read.leave)
                  << Pop3Options::Lookup(options, u"OUTBIND").value_or(QStringLiteral("(default)"));
        }
        cells << YesNo(link->Enabled());
        // The server fills column 0, so cells[0] belongs in column 1. Oldest servers give four
        // cells for columns 1 to 4, later ones seven for columns 1 to 7.
        ListItem* row = List()->addItem(key, server);
        for (int i = 0; i < cells.size(); ++i)
            row->setText(i + 1, cells[i]);
    }
    // Sorting comes before selecting, so that the fallback to the first row means the first one in
    // sorted order.
    List()->sort();
    List()->setRedraw(true);
    modListView::SelectRow(*List(), selected);
}

void Pop3LinksTab::OpenLinkDialog(const QString& key) {
    if (!StillConnected()) return;
    const platform::ui::FormGuard guard(this);
    // The window name comes from a hook that may be unset, in which case an empty name is passed
    // on.
    const QString window = IPop3LinkEditor::WindowName
                               ? IPop3LinkEditor::WindowName(Pop3Options::EditionFor(version_))
                               : QString();
    AskNewForm<IPop3LinkEditor>(
        window, [&](auto& dialog) { return dialog.UpdatePop3Link(key, Host().Account(), Host().Domain()); });
    // The dialog may have met a lost connection: then nothing more goes to the server.
    if (!guard || !StillConnected()) return;
    // Whatever came of the dialog, the list is read again: the dialog may have read the links
    // (another administrator may have changed or added one meanwhile), and the rows show what
    // the console read last. The link edited stays selected.
    Read(key);
}

void Pop3LinksTab::AddLink() {
    OpenLinkDialog(QString());
}

void Pop3LinksTab::EditLink() {
    ListItem* row = List()->selectedItem();
    // The dialog handles one link, so Edit does nothing while several rows are selected.
    if (!row || modListView::HasMultipleSelected(*List())) return;
    OpenLinkDialog(row->key());
}

bool Pop3LinksTab::DeletePop3Link(const QString& key) {
    const QString domain = Host().Domain(), account = Host().Account();
    // One removed on the server meanwhile has been told as not found: its row goes too.
    return CallOnRow(key,
                     [&](ICommands& c) {
                         // The call gets its own copy, so the caller's key stays unchanged.
                         QString linkKey = key;
                         return c.PopLinkDelete(domain, account, linkKey);
                     })
        .Done();
}

void Pop3LinksTab::RemoveLinks() {
    if (!List()->selectedItem()) {
        platform::ui::information(QStringLiteral("There are no POP3 Links selected."));
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to delete the selected POP3 "
                                            "external link(s)?"),
                             platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
        return;
    // Tested after the question, as a call may have started while the box was open.
    if (ServerConnection::Current().IsBusy()) return;
    // Keys are collected up front because rows disappear during the loop, which would leave row
    // pointers dangling.
    QStringList keys;
    for (ListItem* row : List()->selectedItems())
        keys << row->key();
    const platform::ui::FormGuard guard(this);
    for (const QString& key : keys) {
        const bool removed = DeletePop3Link(key);
        // A refused link keeps its row and the next one is tried; a lost connection ends it.
        if (!guard || Lost()) return;
        if (removed) List()->removeItem(key);
    }
}
