#include "fUser_List.h"

#include "MailboxRows.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/ServerCall.h"

#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/OleColor.h"

#include <QLabel>
#include <QPointer>
#include <optional>

namespace {

bool ExtraWanted() {
    return modStartup::Preferences && modStartup::Preferences->DisplayExtraMailbox();
}

qint32 SecurityMode() {
    return modStartup::AccessSecurity ? modStartup::AccessSecurity->CurrentMode() : Security::NotConfigured;
}

bool Banned(const QString& keyword, qint32 check) {
    return modStartup::AccessSecurity && modStartup::AccessSecurity->IsBanned(keyword, check);
}

// A variable's value, or nothing when the account does not have it.
std::optional<QString> Variable(const cvcomm121::IUserVars& vars, const char* name) {
    QString key = QString::fromLatin1(name);
    if (!vars.Exists(key)) return std::nullopt;
    return vars.Item(key)->VarValue();
}

} // namespace

fUser_List::fUser_List(QWidget* parent)
    : MailboxView(ViewWindow::Mailboxes, QStringLiteral("mnuActMbx_"), QStringLiteral("mnuActMbx_NewMailbox"),
                  parent) {
    const int style = modStartup::Preferences ? modStartup::Preferences->WindowMailboxStyle() : 1;
    SetUp({{"Mailbox", 1890.14},
           {"Full Name", 3509.85},
           {"Mailbox Size", 1094.74},
           {"Password", 1440},
           {"Account Type", 1500.09}},
          style, {lvUsers()});
    setDomain(QString());
}

void fUser_List::setDomain(const QString& domain) {
    Domain_ = domain;
    const QString name = modGeneral::FromListKey(domain);
    setWindowTitle(name);
    const QString lower = name.toLower();
    setBannerText(lower.left(1).toUpper() + lower.mid(1) + QStringLiteral(" Mailbox List"),
                  QStringLiteral("This is a list of all mailboxes underneath the domain ") + lower);
    lvUsers()->clear();
}

bool fUser_List::DomainExists() const {
    if (!ServerConnection::Current().Server()) return false;
    QString key = Domain_;
    return ServerConnection::Current().Server()->Domains()->Exists(key);
}

void fUser_List::RefreshList(bool bRefreshServer) {
    platform::comctl::ListView* list = lvUsers();
    const qint32 mode = SecurityMode();
    if (ServerConnection::Current().IsBusy()) {
        // A refresh while a call runs (this list's own load among them) leaves the rows to the
        // work under way, which ends with them whole; only rows listed under another security
        // mode that this one hides go.
        if (mode != rowsMode_) HideWhatSecurityHides();
        return;
    }
    list->clear();
    if (!ServerConnection::Current().Server()) return;
    if (!DomainExists()) {
        GoneEntry::TellDomainGone(Domain_);
        return;
    }
    const platform::ui::FormGuard guard(this);
    const bool extra = ExtraWanted();
    // The extra information costs a call per account: work that stops between two accounts once
    // asked, by Cancel in its window or by the main window before it shuts down. What was
    // gathered stays.
    bool stop = false;
    const auto stopLoad = [&stop] { stop = true; };
    std::optional<ServerWait> work;
    if (extra) work.emplace(QString(), stopLoad, ServerWait::Window::None);
    // Every exit from here on leaves the list drawn and the waiting window gone.
    const auto finish = [this, list] {
        list->setRedraw(true);
        list->update();
        CloseLongTask();
    };
    // The two lists of the domain, each fetched when it never was or when asked to.
    const auto fetch = [&](bool needed, auto call) {
        if (!needed) return ServerResult::Done;
        if (extra) OpenLongTask();
        const ServerResult result = ServerCall().Run(call).result;
        if (result == ServerResult::Lost) CloseLongTask();
        return result;
    };
    auto domain = ServerConnection::Current().Server()->Domains()->Item(Domain_);
    const bool askUsers = !domain->Users()->Refreshed() || bRefreshServer;
    ServerResult result = fetch(askUsers, [&](ICommands& c) { return c.UserList(Domain_); });
    if (result == ServerResult::Lost || !guard) return;
    if (result != ServerResult::Done) return finish();
    if (!DomainExists()) {
        finish();
        GoneEntry::TellDomainGone(Domain_);
        return;
    }
    domain = ServerConnection::Current().Server()->Domains()->Item(Domain_);
    const bool askCustom = !domain->CmdAliases()->Refreshed() || bRefreshServer;
    result = fetch(askCustom, [&](ICommands& c) { return c.CmdAliasList(Domain_); });
    if (result == ServerResult::Lost || !guard) return;
    if (result != ServerResult::Done || !DomainExists()) return finish();

    domain = ServerConnection::Current().Server()->Domains()->Item(Domain_);
    // A domain removed on the server meanwhile is listed as empty: an empty domain is looked
    // for in the domain list, and one no longer there closes this view.
    if ((askUsers || askCustom) && domain->Users()->Count() == 0 && domain->CmdAliases()->Count() == 0) {
        finish();
        if (GoneEntry::DomainGone(Domain_) || !guard || !DomainExists()) return;
        domain = ServerConnection::Current().Server()->Domains()->Item(Domain_);
    }
    list->setRedraw(false);
    for (const auto& user : domain->Users()->NewEnum()) {
        const bool hidden = Banned(user->Password(), 2);
        if (hidden || Banned(user->UserName(), 1)) continue;
        MailboxRows::AddUser(*list, user->UserName(), user->UserType(), user->Password());
    }
    for (const auto& alias : domain->CmdAliases()->NewEnum()) {
        if (Banned(alias->UserName(), 1)) continue;
        MailboxRows::AddCustom(*list, alias->UserName());
    }
    rowsMode_ = mode;
    // A load of the extra information stopped partway (Cancel, a failed call) is not begun again
    // when the view is shown again; F5 does that.
    extraFilled_ = extra;
    if (extra) {
        const int total = list->count();
        if (bRefreshServer || NeedsServer(*list)) OpenLongTask();
        const QPointer<QWidget> window = waitWindow_;
        const bool shown = LongTask() != nullptr;
        // By key: a row may go while the load waits (hidden by a security lock meanwhile).
        QStringList keys;
        for (int row = 0; row < total; ++row)
            keys << list->item(row)->key();
        for (int row = 0; row < total; ++row) {
            // The window gone ends the load as its Cancel does.
            if (stop || (shown && !platform::ui::isFormLoaded(window))) break;
            ILongTask* task = shown ? LongTask() : nullptr;
            if (task && task->Cancelled()) break;
            if (task) task->ShowCount(row, total);
            if (!list->item(keys.at(row))) continue;
            // A refresh from the server reads the extra information again too: the accounts
            // listed again keep the variables read before.
            const ServerResult outcome = Extra(keys.at(row), false, bRefreshServer);
            if (outcome == ServerResult::Lost || !guard) return;
            if (outcome == ServerResult::Failed) break;
        }
    }
    list->sort();
    SelectFirstRow();
    // Only a finished fill counts as made under this mode.
    securityContext_ = mode;
    finish();
}

void fUser_List::HideWhatSecurityHides() {
    platform::comctl::ListView* list = lvUsers();
    const bool masked = SecurityMode() != Security::Unlocked;
    const auto users =
        DomainExists() ? ServerConnection::Current().Server()->Domains()->Item(Domain_)->Users() : nullptr;
    QStringList hidden;
    for (int i = 0; i < list->count(); ++i) {
        const platform::comctl::ListItem* row = list->item(i);
        const QString key = row->key();
        if (row->tag().startsWith(QLatin1Char('C'))) {
            if (Banned(key.mid(1), 1)) hidden << key;
            continue;
        }
        QString name = key;
        const bool known = users && users->Exists(name);
        if (Banned(key, 1) || (known && Banned(users->Item(name)->Password(), 2))) hidden << key;
    }
    for (const QString& key : hidden)
        list->removeItem(key);
    if (!masked) return;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setText(3, MailboxRows::PasswordMask);
}

bool fUser_List::FollowsPreferences() const {
    return extraFilled_ == ExtraWanted();
}

bool fUser_List::ShowExtra(const QString& sKey, bool LVRefresh) {
    return Extra(sKey, LVRefresh) == ServerResult::Done;
}

ServerResult fUser_List::Extra(const QString& sKey, bool LVRefresh, bool fetchAgain) {
    platform::comctl::ListView* list = lvUsers();
    platform::comctl::ListItem* row = list->item(sKey);
    if (!row) return ServerResult::Failed;
    if (row->tag().startsWith(QLatin1Char('C'))) {
        row->setText(1, QStringLiteral("N/A"));
        row->setText(2, QStringLiteral("N/A"));
        row->setTag(QStringLiteral("C+"));
        return ServerResult::Done;
    }
    // The account as the server object holds it now; a refresh elsewhere may have taken it.
    const auto account = [this, &sKey]() -> std::shared_ptr<cvcomm121::IUser> {
        if (!DomainExists()) return nullptr;
        const auto users = ServerConnection::Current().Server()->Domains()->Item(Domain_)->Users();
        QString key = sKey;
        return users->Exists(key) ? users->Item(key) : nullptr;
    };
    auto user = account();
    if (!user) return ServerResult::Failed;
    if (fetchAgain || !user->UserVars()->Refreshed()) {
        const CallAnswer answer =
            ServerCall(this).Run([&](ICommands& c) { return c.UserVarsRefresh(Domain_, sKey); });
        // Removed on the server meanwhile, as the user has been told: its row goes, here and in
        // every other list.
        if (answer.Gone() && !answer.windowGone) GoneEntry::DropAccount(Domain_, sKey);
        if (!answer.Done()) {
            if (ExtraWanted()) CloseLongTask();
            return answer.Lost() ? ServerResult::Lost : ServerResult::Failed;
        }
        if (answer.windowGone) return ServerResult::Lost;
        user = account();
        row = list->item(sKey);
        if (!user || !row) return ServerResult::Failed;
    }
    row->setTag(row->tag().left(1) + QLatin1Char('+'));
    const auto vars = user->UserVars();
    row->setText(1, Variable(*vars, "RealName").value_or(QString()));
    QString size = Variable(*vars, "MaxMBSize").value_or(QStringLiteral("Unlimited"));
    if (size == QLatin1String("0") && ServerConnection::Current().Server()->ServerVersionNumeric() > 120)
        size = QStringLiteral("Unlimited");
    row->setText(2, size);
    if (user->UserType() == QLatin1String("U")) {
        for (const char* flag : {"PopEnable", "ReceiveEnable"}) {
            if (Variable(*vars, flag) != QStringLiteral("0")) continue;
            const int icon = modGeneral::IconIndex(QStringLiteral("MAILBOXDISABLED"));
            row->setIcon(icon);
            row->setSmallIcon(icon);
            row->setForeColor(platform::ui::toQColor(platform::ui::syscolor::GrayText));
        }
    }
    if (LVRefresh) list->update();
    return ServerResult::Done;
}

void fUser_List::DeleteSelected() {
    platform::comctl::ListView* list = lvUsers();
    platform::comctl::ListItem* row = list->selectedItem();
    if (!row) return;
    const QString key = row->key();
    const QChar kind = row->tag().isEmpty() ? QChar() : row->tag().at(0);
    const bool custom = kind == u'C';
    if (!custom && kind != u'U' && kind != u'M') return;
    const QString name = custom ? key.mid(1) : key;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer = DeleteMailbox(name, custom);
    if (answer.Stop() || !guard) return;
    // Removed here, or by another administrator meanwhile (the user has been told): a mailbox or
    // mailing list leaves the search and the domain's count too; a custom mailbox is only here.
    if (answer.Done() || answer.Gone()) {
        if (custom)
            list->removeItem(key);
        else
            GoneEntry::DropAccount(Domain_, name);
    }
    if (answer.Done()) {
        platform::ui::information(QStringLiteral("Mailbox successfully removed."));
        if (!guard) return;
        if (list->count() > 0) list->setFocus();
    }
    list->update();
}

CallAnswer fUser_List::DeleteMailbox(const QString& name, bool custom) {
    if (ServerConnection::Current().IsBusy()) return ServerResult::Failed;
    const QString question = QStringLiteral("WARNING!  You are about to permanently delete the mailbox '") +
                             modGeneral::FromListKey(name) + QLatin1Char('@') +
                             modGeneral::FromListKey(Domain_) +
                             QStringLiteral("'.  Do you wish to continue?");
    const platform::ui::FormGuard guard(this);
    if (platform::ui::msgBox(question, platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
        return ServerResult::Failed;
    if (!guard) return ServerResult::Failed;
    return ServerCall(this).Run([&](ICommands& c) {
        QString sent = name;
        return custom ? c.CmdAliasDelete(Domain_, sent) : c.UserDelete(Domain_, sent);
    });
}

void fUser_List::ViewSelected() {
    platform::comctl::ListView* list = lvUsers();
    if (list->count() == 0 || ServerConnection::Current().IsBusy()) return;
    platform::comctl::ListItem* row = list->selectedItem();
    if (!row) return;
    const QString name = modGeneral::ToListKey(row->text(0));
    const QString tag = row->tag();
    if (tag.startsWith(QLatin1Char('U')))
        OpenAccount(name, false);
    else if (tag.startsWith(QLatin1Char('M')))
        OpenAccount(name, true);
    else if (tag.startsWith(QLatin1Char('C')))
        OpenCustomMailbox(name);
}

void fUser_List::OpenAccount(const QString& name, bool mailingList) {
    const platform::ui::FormGuard guard(this);
    // The row shows what was last read: an account the console no longer holds is looked for on
    // the server before its window opens. (Without its domain, the window's first read tells the
    // domain gone.)
    const auto held = [&] { return GoneEntry::AccountHeld(Domain_, name); };
    if (DomainExists() && !held() &&
        (GoneEntry::AccountGone(Domain_, name, mailingList) || !guard || !held()))
        return;
    // Deleted there, or removed on the server meanwhile (the window has said so): the account has
    // left every list, and with its domain this view has closed.
    ViewUserIn(mailingList, name, Domain_);
    if (!guard || !held()) return;
    // The row shows the account as the console last read it: the window read its variables
    // (another administrator may have changed them), whether or not it changed them itself.
    ReAddRow(name);
    if (!guard) return;
    lvUsers()->update();
    // The search shows its password too.
    if (auto* search = dynamic_cast<IMailboxSearch*>(platform::ui::loadedForm(ViewWindow::MailboxSearch)))
        search->ShowAccount(Domain_, name);
}

void fUser_List::ShowAccount(const QString& name) {
    // Only a row the view shows: the view is not filled by it.
    if (!lvUsers()->item(name)) return;
    const platform::ui::FormGuard guard(this);
    ReAddRow(name, false);
    if (guard) lvUsers()->update();
}

void fUser_List::ReAddRow(const QString& name, bool select) {
    platform::comctl::ListView* list = lvUsers();
    const platform::comctl::ListItem* shown = list->item(name);
    select = select || (shown && shown->isSelected());
    list->removeItem(name);
    if (!DomainExists()) return;
    const auto users = ServerConnection::Current().Server()->Domains()->Item(Domain_)->Users();
    QString key = name;
    if (!users->Exists(key)) return;
    const auto user = users->Item(key);
    if (Banned(user->Password(), 2) || Banned(user->UserName(), 1)) return;
    if (!MailboxRows::AddUser(*list, user->UserName(), user->UserType(), user->Password())) return;
    const platform::ui::FormGuard guard(this);
    if (ExtraWanted() && Extra(user->UserName(), false) == ServerResult::Lost) return;
    if (!guard) return;
    // The row goes to its place in the order the header shows.
    list->sort();
    platform::comctl::ListItem* row = list->item(user->UserName());
    if (row && select) {
        row->ensureVisible();
        row->setSelected(true);
    }
}

void fUser_List::OpenCustomMailbox(const QString& name) {
    const platform::ui::FormGuard guard(this);
    const QPointer<QWidget> form = platform::ui::createForm(ICustomMailbox::WindowName);
    if (!form) return;
    bool changed = false;
    bool gone = false;
    if (auto* window = dynamic_cast<ICustomMailbox*>(form.data())) {
        window->setDomain(Domain_);
        window->setUsername(name);
        changed = window->EditCustom();
        gone = form && window->Gone();
    }
    if (changed && guard) {
        QString key = name;
        const bool kept =
            DomainExists() &&
            ServerConnection::Current().Server()->Domains()->Item(Domain_)->CmdAliases()->Exists(key);
        if (!kept) lvUsers()->removeItem(QLatin1Char(':') + name);
    } else if (gone && guard) {
        // Removed on the server meanwhile: the editor has said so, and the row goes.
        lvUsers()->removeItem(QLatin1Char(':') + name);
    }
    if (form) platform::ui::unload(form);
}

void fUser_List::UpdateActionMenu() {
    platform::comctl::ListItem* row = lvUsers()->selectedItem();
    for (const char* item : {"Sep2", "ShowExtra", "Delete", "Sep4", "Properties"})
        setMenuItem(QString::fromLatin1(item), row != nullptr);
    if (row) setMenuItem(QStringLiteral("ShowExtra"), true, row->tag().endsWith(QLatin1Char('-')));
}

ILongTask* fUser_List::LongTask() const {
    return waitWindow_ && platform::ui::isFormLoaded(waitWindow_)
               ? dynamic_cast<ILongTask*>(waitWindow_.data())
               : nullptr;
}

bool fUser_List::NeedsServer(const platform::comctl::ListView& list) const {
    if (!DomainExists()) return false;
    const auto users = ServerConnection::Current().Server()->Domains()->Item(Domain_)->Users();
    for (int row = 0; row < list.count(); ++row) {
        QString key = list.item(row)->key();
        if (list.item(row)->tag().startsWith(QLatin1Char('C')) || !users->Exists(key)) continue;
        if (!users->Item(key)->UserVars()->Refreshed()) return true;
    }
    return false;
}

void fUser_List::OpenLongTask() {
    if (LongTask()) return; // already up for this fill
    QWidget* window = platform::ui::createForm(ILongTask::WindowName);
    auto* task = dynamic_cast<ILongTask*>(window);
    if (!task) {
        if (window) platform::ui::unload(window);
        return;
    }
    waitWindow_ = window;
    task->setIsOnTop(true);
    task->setTask(QStringLiteral("Please wait, this may take several moments..."));
    task->setFormCaption(QStringLiteral("Loading Mailbox List"));
    // The load can be stopped between two accounts; the window takes the focus, so Escape does it.
    task->ShowCancel();
    window->show();
    window->activateWindow();
}

void fUser_List::CloseLongTask() {
    ILongTask* task = LongTask();
    if (!task) return;
    QWidget& window = task->Window();
    window.hide();
    task->setIsOnTop(false);
    platform::ui::unload(&window);
}
