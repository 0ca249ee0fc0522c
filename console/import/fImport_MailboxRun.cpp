// The mailbox import's run: the rows of the verification list created on the server.
#include "fImport_Mailbox.h"

#include "console/foundation/FacadeCall.h"
#include "console/foundation/ICommands.h"
#include "console/foundation/ITextViewer.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IUser.h"
#include "cvcomm121/IUserVars.h"
#include "cvcomm121/IUsers.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QLabel>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

namespace {

const QString kDefault = QStringLiteral("[default]");
const QString kRemove = QStringLiteral(".|rm");

// The variables a row sets, in the order they are written.
const std::array<QString, 4> kVariables = {QStringLiteral("RealName"), QStringLiteral("MaxMBSize"),
                                           QStringLiteral("Telephone"), QStringLiteral("Homepage")};

// One row of the verification list as the run sends it.
struct ImportRow {
    QString mailbox;
    QString domain;
    // The same in list-key form, as the console's collections hold them and the facade takes them.
    QString mailboxKey;
    QString domainKey;
    QString password;
    cvcomm121::CVUserType type = cvcomm121::cvUserStandard;
    std::array<QString, 4> values; // by kVariables; empty leaves the variable alone
};

// A cell of the list, "[default]" meaning nothing to set.
QString CellValue(const QString& cell) {
    const QString value = cell.trimmed();
    return value == kDefault ? QString() : value;
}

ImportRow RowValues(const platform::comctl::ListItem& item, qint32 serverVersion) {
    ImportRow row;
    row.mailbox = item.text(0).trimmed().toLower();
    row.domain = item.text(1).trimmed().toLower();
    row.mailboxKey = modGeneral::ToListKey(row.mailbox);
    row.domainKey = modGeneral::ToListKey(row.domain);
    row.password = item.tag();
    row.type = item.text(3) == QLatin1String("Mailing List") ? cvcomm121::cvUserMailingList
                                                             : cvcomm121::cvUserStandard;
    QString size = item.text(4);
    if (size == kDefault)
        size.clear();
    else if (size == QLatin1String("[unlimited]"))
        // Servers before 1.21 know no "0" for no limit: there the limit is removed.
        size = serverVersion < 121 ? kRemove : QStringLiteral("0");
    row.values = {CellValue(item.text(5)), size, CellValue(item.text(6)), CellValue(item.text(7))};
    return row;
}

// The variables the console holds for the mailbox, or nothing when it holds no such mailbox.
// Each level is looked up only after Exists: Item raises for a name it does not hold.
std::shared_ptr<cvcomm121::IUserVars> VariablesOf(const ImportRow& row) {
    const auto server = modStartup::ServerObject;
    if (!server) return nullptr;
    QString domainName = row.domainKey;
    if (!server->Domains()->Exists(domainName)) return nullptr;
    const auto users = server->Domains()->Item(domainName)->Users();
    QString mailboxName = row.mailboxKey;
    if (!users->Exists(mailboxName)) return nullptr;
    return users->Item(mailboxName)->UserVars();
}

bool DomainHeld(const QString& domain) {
    const auto server = modStartup::ServerObject;
    QString name = domain;
    return server && server->Domains()->Exists(name);
}

} // namespace

int fImport_Mailbox::ImportMailboxes() {
    const platform::ui::FormGuard guard(this);
    LockButtons();
    const int count = lvMailboxes_->count();
    pbImport_->setRange(0, count);
    lblImport_->setText(QStringLiteral("Refreshing domain list..."));

    // A lost connection ends the run at once: the wizard goes, nothing more is sent or shown.
    const auto lost = [&] {
        if (modStartup::MainWindow.Disconnect) modStartup::MainWindow.Disconnect();
        if (guard) {
            hide();
            platform::ui::unload(this);
        }
        return -1;
    };
    // A facade call repeated while the user asks to retry, its result kept in lastResult; false
    // when the run must end (the connection went, or the wizard is gone).
    int lastResult = 0;
    const auto call = [&](auto operation) -> bool {
        const auto commands = modStartup::ServerOperations;
        if (!commands) {
            lastResult = 3;
            return false;
        }
        lastResult = UntilFinal([&] { return operation(*commands); });
        return lastResult != 3 && guard;
    };

    if (!call([](ICommands& c) { return c.DomainList(); })) return lastResult == 3 ? lost() : -1;
    if (lastResult != 0) {
        // The facade has warned; no row is imported.
        UnlockButtons();
        return -1;
    }

    // The rows are read once: the list stays as it is while the run lasts.
    const qint32 serverVersion =
        modStartup::ServerObject ? modStartup::ServerObject->ServerVersionNumeric() : 0;
    std::vector<ImportRow> rows;
    rows.reserve(std::size_t(count));
    for (int r = 0; r < count; ++r)
        rows.push_back(RowValues(*lvMailboxes_->item(r), serverVersion));

    QString errors;
    const auto entry = [&errors](const QString& text) { errors += text + QStringLiteral("\r\n"); };
    int created = 0;
    for (int r = 0; r < count; ++r) {
        const ImportRow& row = rows[std::size_t(r)];
        const QString address = row.mailbox + QLatin1Char('@') + row.domain;
        pbImport_->setValue(r + 1);

        if (!DomainHeld(row.domainKey)) {
            lblImport_->setText(QStringLiteral("Adding domain ") + row.domain + QStringLiteral("..."));
            if (!call([&](ICommands& c) { return c.DomainAdd(row.domainKey); }))
                return lastResult == 3 ? lost() : -1;
            // A domain that could not be made holds no mailbox: the row ends with its entry.
            if (lastResult != 0 || !DomainHeld(row.domainKey)) {
                entry(QStringLiteral("Unable to add domain: ") + row.domain);
                continue;
            }
        }

        lblImport_->setText(QStringLiteral("Adding mailbox ") + address + QStringLiteral("..."));
        if (!call([&](ICommands& c) {
                QString name = row.mailboxKey;
                return c.UserAdd(row.domainKey, name, row.password, row.type);
            }))
            return lastResult == 3 ? lost() : -1;
        if (lastResult != 0) {
            entry(QStringLiteral("Unable to add user: ") + address);
            continue;
        }
        ++created;

        lblImport_->setText(QStringLiteral("Updating ") + address + QStringLiteral(" properties..."));
        if (!call([&](ICommands& c) { return c.UserVarsRefresh(row.domainKey, row.mailboxKey); }))
            return lastResult == 3 ? lost() : -1;
        if (lastResult != 0 || !VariablesOf(row)) {
            entry(QStringLiteral("Unable to retrieve user variables for ") + address);
            continue;
        }

        for (std::size_t v = 0; v < kVariables.size(); ++v) {
            const QString& value = row.values[v];
            if (value.isEmpty()) continue;
            const auto variables = VariablesOf(row);
            QString name = kVariables[v];
            const bool exists = variables && variables->Exists(name);
            if (!exists && value == kRemove) continue;
            QString failure;
            if (!exists) {
                failure = QStringLiteral("Unable to add '");
                if (!call([&](ICommands& c) {
                        QString variable = kVariables[v];
                        return c.UserVarsAdd(row.domainKey, row.mailboxKey, variable, value);
                    }))
                    return lastResult == 3 ? lost() : -1;
            } else if (value != kRemove) {
                failure = QStringLiteral("Unable to set '");
                if (!call([&](ICommands& c) {
                        return c.UserVarsSet(row.domainKey, row.mailboxKey, kVariables[v], value);
                    }))
                    return lastResult == 3 ? lost() : -1;
            } else {
                failure = QStringLiteral("Unable to delete '");
                if (!call([&](ICommands& c) {
                        QString variable = kVariables[v];
                        return c.UserVarsDelete(row.domainKey, row.mailboxKey, variable);
                    }))
                    return lastResult == 3 ? lost() : -1;
            }
            if (lastResult != 0) entry(failure + kVariables[v] + QStringLiteral("' for ") + address);
        }
    }

    pbImport_->setValue(count);
    platform::msgloop::DoEvents();
    if (!guard) return -1;
    // The views are rebuilt from what the console holds now; the run has asked the server for it.
    for (const char* name : {"fDomain_List", "fUser_List"}) {
        QPointer<QWidget> form = platform::ui::loadedForm(QLatin1String(name));
        if (auto* view = dynamic_cast<IViewWindow*>(form.data())) view->RefreshList(false);
        if (!guard) return -1;
    }
    UnlockButtons();

    if (!errors.isEmpty()) {
        const bool view = platform::ui::msgBox(
                              QStringLiteral("There were errors while importing the mailbox list.  Do you") +
                                  QStringLiteral("\r\n") + QStringLiteral("Want to view the errors now?"),
                              platform::ui::Buttons::YesNo) == platform::ui::Answer::Yes;
        if (!guard) return -1;
        if (view) {
            QPointer<QWidget> viewer = platform::ui::createForm(QStringLiteral("fApp_DocView"));
            if (viewer) {
                if (auto* text = dynamic_cast<ITextViewer*>(viewer.data()))
                    text->DisplayText(QStringLiteral("Import Errors"), errors);
                if (viewer) platform::ui::unload(viewer);
            }
            if (!guard) return -1;
        }
    }
    return created;
}
