/*
 * Fills five list pages of the settings editor from the server's tables, turns their rows back
 * into records, and runs the New and Edit commands on them. Register wires a reader and a row
 * writer to each page's file, while the constructor gives the pages of one window their commands.
 * The state lives in the list rows: a reader builds each row under a key, the commands change rows
 * and mark the page modified, and the writers rebuild the fields from the cell texts. Cell texts
 * and keys must therefore keep the exact form that both directions expect.
 */
#include "RoutingPages.h"

#include "IDomainForward.h"
#include "IDomainRouting.h"
#include "SettingsFiles.h"
#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "SettingsListTraits.h"
#include "SettingsPageKit.h"
#include "SettingsPages.h"
#include "fConfig_HNWhiteList.h"
#include "fConfig_Main125.h"
#include "fConfig_SMTPRelay.h"
#include "fConfig_WhiteList.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using platform::comctl::ListItem;
using platform::comctl::ListView;

using namespace SettingsPageKit;

namespace {

// The constructor and Register both find a page by these names, so a page's commands and its file
// handlers meet on the same list.
const QString kGw = QStringLiteral("SMTPGw");
const QString kFwd = QStringLiteral("SMTPFwd");
const QString kRelay = QStringLiteral("SMTPRelay");
const QString kNetworks = QStringLiteral("SMTPIPProp");
const QString kHostnames = QStringLiteral("SMTPHNProp");

// The three option columns, in writing order ("IP Checks", "Ease SSL", "RDNS Check"). Two of
// them name a check that the entry waives: they read "No" when the option is set, so that a row
// says what its dialog says ("Ignore all IP address checks..." ticked: no IP checks). The easing
// reads "Yes" when set.
constexpr bool kNamesCheck[3] = {true, false, true};

// The cell is "Yes" exactly when `on` differs from the column's flag. Option 0 set gives true !=
// true, so "No"; option 1 set gives true != false, so "Yes".
QString OptionCell(int option, bool on) {
    return on != kNamesCheck[option] ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Whether the option of a column is set: only its exact text for a set option counts.
bool OptionSet(const ListItem* row, int first, int option) {
    // The cell text is the only place where a row holds its option, so OptionCell must give
    // different texts for on and off. An empty cell counts as not set.
    return row->text(first + option) == OptionCell(option, true);
}

// The three options of a whitelist record: fields 2 and later, unquoted and upper-cased by the
// caller, in any order; anything else is ignored.
struct Options {
    // The member order is the column order and also the order in OptionTexts. OptionsOfRow fills
    // the struct by position, so a reordered member would silently swap two options.
    bool whiteList = false, easeTLS = false, rdns = false;
    // The readers skip a record for which this is false, so a whitelist row read from a file has
    // at least one option set.
    bool Any() const { return whiteList || easeTLS || rdns; }
};

Options OptionsOf(const QStringList& fields) {
    Options o;
    // Field 0 is the host name or network, so the scan starts after it. The whole field must
    // match: "WhiteList=1" sets the option, while "WhiteList=0" leaves it at false. Repeated
    // fields do no harm, as nothing here clears an option.
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString f = fields.at(i).toUpper();
        if (f == QLatin1String("WHITELIST=1"))
            o.whiteList = true;
        else if (f == QLatin1String("EASETLS=1"))
            o.easeTLS = true;
        else if (f == QLatin1String("SENDERDOMAINCHECK=0"))
            o.rdns = true;
    }
    return o;
}

// Sets the three option columns from `first`.
void SetOptions(ListItem* row, int first, const Options& o) {
    row->setText(first, OptionCell(0, o.whiteList));
    row->setText(first + 1, OptionCell(1, o.easeTLS));
    row->setText(first + 2, OptionCell(2, o.rdns));
}

// The inverse of SetOptions. `first` has to be the same column in both: 1 for host names, which
// have one column before the options, and 2 for networks, which have address and mask.
Options OptionsOfRow(const ListItem* row, int first) {
    return {OptionSet(row, first, 0), OptionSet(row, first, 1), OptionSet(row, first, 2)};
}

// The options a row's columns show set, in writing order.
QStringList OptionFields(const ListItem* row, int first) {
    // Only set options are written. Cells "No", "No", "Yes" mean option 0 set, option 1 not set
    // and option 2 not set, which gives just "WhiteList=1".
    QStringList out;
    for (int i = 0; i < 3; ++i)
        if (OptionSet(row, first, i)) out << RoutingPages::OptionTexts().at(i);
    return out;
}

// The editions up to 1.23 have the older dialogs and an address whitelist without options.
bool Older(const SettingsListPage& page) {
    return IsOlderEdition(page.Window().Edition());
}

// The list sorted again by its current sort column and order, and redrawn.
void Resort(ListView* list) {
    list->sort();
    list->update();
}

} // namespace

RoutingPages::RoutingPages(fConfig_Main125& window) {
    // The helper itself runs only inside the constructor and may hold the window by reference. The
    // commands it stores run later, so they copy the page pointer and the functions.
    const auto set = [&window](const QString& name, std::function<void(SettingsListPage&)> add,
                               std::function<void(SettingsListPage&)> edit) {
        SettingsListPage* page = PageOf(window, name);
        if (!page) return;
        // The third command stays empty; these pages supply only New and Edit.
        page->setCommands({[page, add] { add(*page); }, [page, edit] { edit(*page); }, {}});
    };
    set(
        kGw, [](SettingsListPage& p) { DomainNew(p, false); },
        [](SettingsListPage& p) { DomainEdit(p, false); });
    set(
        kFwd, [](SettingsListPage& p) { DomainNew(p, true); },
        [](SettingsListPage& p) { DomainEdit(p, true); });
    set(kRelay, RelayNew, RelayEdit);
    set(kNetworks, NetworkNew, NetworkEdit);
    set(kHostnames, HostnameNew, HostnameEdit);
}

void RoutingPages::Register() {
    SettingsPages::RegisterPart(QStringLiteral("routing"), [](fConfig_Main125& window) {
        return std::make_unique<RoutingPages>(window);
    });
    // The handlers stay registered after this function returns, so they capture the list name and
    // functions by value. They look the page up again on each call because the window is known
    // only then.
    const auto add = [](const QString& list, std::function<void(SettingsListPage&, ServerTable&)> read,
                        std::function<QList<ServerTable::Row>(const SettingsListPage&)> rows,
                        ServerTable::WhenEmpty whenEmpty) {
        SettingsFileHandlers handlers;
        handlers.read = [list, read](fConfig_Main125& window, ServerTable& table) {
            if (SettingsListPage* page = PageOf(window, list)) read(*page, table);
        };
        handlers.rows = [list, rows](fConfig_Main125& window) {
            const SettingsListPage* page = PageOf(window, list);
            // A window without the page yields an empty list of rows instead of a null
            // dereference.
            return page ? rows(*page) : QList<ServerTable::Row>();
        };
        handlers.whenEmpty = whenEmpty;
        // The entry is dereferenced at once, so every name passed to `add` must be in
        // SettingsListTable.
        SettingsFiles::Register(SettingsListTable::Find(list)->file, handlers);
    };
    const auto byDomain = [](SettingsListPage& p, ServerTable& t) { ReadPairs(p, t, false); };
    add(kGw, byDomain, PairRows, ServerTable::WhenEmpty::Blank);
    add(kFwd, byDomain, PairRows, ServerTable::WhenEmpty::Blank);
    add(
        kRelay, [](SettingsListPage& p, ServerTable& t) { ReadPairs(p, t, true); }, PairRows,
        ServerTable::WhenEmpty::Blank);
    // An empty host name file makes the server remove it.
    add(kHostnames, ReadHostnames, HostnameRows, ServerTable::WhenEmpty::Nothing);
    // Which pair of functions serves the networks file depends on the edition of the page's
    // window, so it is chosen at each read or write and not at registration.
    add(
        kNetworks,
        [](SettingsListPage& p, ServerTable& t) {
            Older(p) ? ReadWhiteListNetworks(p, t) : ReadNetworks(p, t);
        },
        [](const SettingsListPage& p) { return Older(p) ? WhiteListNetworkRows(p) : NetworkRows(p); },
        ServerTable::WhenEmpty::Blank);
}

const QStringList& RoutingPages::OptionTexts() {
    static const QStringList texts = {QStringLiteral("WhiteList=1"), QStringLiteral("EaseTLS=1"),
                                      QStringLiteral("SenderDomainCheck=0")};
    return texts;
}

// --- Files ---------------------------------------------------------------------------------------

void RoutingPages::ReadPairs(SettingsListPage& page, ServerTable& table, bool keyedByMask) {
    ListView* list = page.list();
    list->setRedraw(false);
    for (const ServerTable::Record& r : table.Records()) {
        // Exactly two fields make a row. A record with one or three is passed over here and gets
        // no row.
        if (r.fields.size() != 2) continue;
        const QString& first = r.fields.at(0);
        const QString& second = r.fields.at(1);
        const QString key = keyedByMask ? first + QLatin1Char(':') + second : first;
        ReadKeyed(page, table, r, key, [&](ListView& into) { into.addItem(key, first)->setText(1, second); });
    }
    list->sort();
    list->setRedraw(true);
}

QList<ServerTable::Row> RoutingPages::PairRows(const SettingsListPage& page) {
    QList<ServerTable::Row> rows;
    const QList<SettingsListPage::FileRow> written = page.RowsToWrite();
    rows.reserve(written.size());
    // The read key travels with its row into the table's row, next to the two cell texts. It is
    // separate from the row's current key, which an Edit may have replaced.
    for (const auto& [row, readKey] : written)
        rows << ServerTable::Row{readKey, {row->text(0), row->text(1)}};
    return rows;
}

void RoutingPages::ReadHostnames(SettingsListPage& page, ServerTable& table) {
    ListView* list = page.list();
    list->setRedraw(false);
    for (const ServerTable::Record& r : table.Records()) {
        if (r.fields.size() < 2) continue;
        QStringList fields;
        for (const QString& f : r.fields)
            fields << f.toUpper();
        const Options o = OptionsOf(fields);
        if (!o.Any()) continue;
        // The name was upper-cased with the other fields and is lowered again for both key and
        // cell, so "Mail.Example.COM" and "mail.example.com" collide as one host.
        const QString host = fields.at(0).toLower();
        ReadKeyed(page, table, r, host, [&](ListView& into) { SetOptions(into.addItem(host, host), 1, o); });
    }
    list->setRedraw(true);
}

QList<ServerTable::Row> RoutingPages::HostnameRows(const SettingsListPage& page) {
    QList<ServerTable::Row> rows;
    for (const auto& [row, readKey] : page.RowsToWrite())
        rows << ServerTable::Row{readKey, QStringList{row->text(0)} + OptionFields(row, 1)};
    return rows;
}

bool RoutingPages::SplitNetwork(const QString& field, QString& address, qint32& prefix) {
    const qsizetype slash = field.indexOf(QLatin1Char('/'));
    // Rejects a missing "/" (-1) as well as one in front (0), since neither leaves an address. On
    // false both output arguments are untouched.
    if (slash < 1) return false;
    address = field.left(slash);
    // The prefix is what follows the first "/". "/0" becomes 1, "/40" becomes 32 and "/24.5"
    // becomes 24. Limiting the value before the conversion also keeps a huge number from
    // overflowing qint32.
    const double value = ServerTable::LeadingValue(field.mid(slash + 1));
    // Held to 1..32 before the rounding, halves to even.
    prefix = value < 1 ? 1 : value > 32 ? 32 : qint32(std::nearbyint(value));
    return true;
}

QString RoutingPages::NetworkKey(const QString& address, qint32 prefix) {
    return address + QLatin1Char('/') + QString::number(prefix);
}

void RoutingPages::ReadNetworks(SettingsListPage& page, ServerTable& table) {
    ListView* list = page.list();
    list->setRedraw(false);
    for (const ServerTable::Record& r : table.Records()) {
        if (r.fields.size() < 2) continue;
        QStringList fields;
        for (const QString& f : r.fields)
            fields << f.toUpper();
        QString address;
        qint32 prefix = 0;
        if (!SplitNetwork(fields.at(0), address, prefix)) continue;
        const Options o = OptionsOf(fields);
        if (!o.Any()) continue;
        // Keyed as the commands key a network, so "/40" read and "/32" typed are one network.
        const QString key = NetworkKey(address, prefix);
        ReadKeyed(page, table, r, key, [&](ListView& into) {
            ListItem* row = into.addItem(key, address);
            // The list shows a mask where the file has a prefix. NetworkRows and NetworkEdit turn
            // the mask back, so the conversion has to work in both directions for every prefix
            // from 1 to 32.
            row->setText(1, modGeneral::PrefixToMask(prefix));
            SetOptions(row, 2, o);
        });
    }
    list->setRedraw(true);
}

QList<ServerTable::Row> RoutingPages::NetworkRows(const SettingsListPage& page) {
    QList<ServerTable::Row> rows;
    for (const auto& [row, readKey] : page.RowsToWrite()) {
        // The prefix comes from the mask cell and not from the text once read, so a record read as
        // "/40" is given here as "/32".
        const QString network =
            row->text(0) + QLatin1Char('/') + QString::number(modGeneral::MaskToPrefix(row->text(1)));
        rows << ServerTable::Row{readKey, QStringList{network} + OptionFields(row, 2)};
    }
    return rows;
}

void RoutingPages::ReadWhiteListNetworks(SettingsListPage& page, ServerTable& table) {
    ListView* list = page.list();
    list->setRedraw(false);
    for (const ServerTable::Record& r : table.Records()) {
        if (r.fields.size() < 2) continue;
        const QString& field = r.fields.at(0);
        bool whiteList = false;
        for (qsizetype i = 1; i < r.fields.size() && !whiteList; ++i)
            whiteList = r.fields.at(i).toUpper() == QLatin1String("WHITELIST=1");
        // The "/" stands after the first character and before the last.
        if (!whiteList || field.indexOf(QLatin1Char('/')) >= field.size() - 1) continue;
        QString address;
        qint32 prefix = 0;
        if (!SplitNetwork(field, address, prefix)) continue;
        const QString key = NetworkKey(address, prefix);
        ReadKeyed(page, table, r, key, [&](ListView& into) {
            into.addItem(key, address)->setText(1, modGeneral::PrefixToMask(prefix));
        });
    }
    list->setRedraw(true);
}

QList<ServerTable::Row> RoutingPages::WhiteListNetworkRows(const SettingsListPage& page) {
    QList<ServerTable::Row> rows;
    for (const auto& [row, readKey] : page.RowsToWrite()) {
        // These rows have no option columns to read, so each one gets the fixed text
        // "WhiteList=1", the option ReadWhiteListNetworks demands before it makes a row.
        rows << ServerTable::Row{
            readKey,
            {row->text(0) + QLatin1Char('/') + QString::number(modGeneral::MaskToPrefix(row->text(1))),
             OptionTexts().at(0)}};
    }
    return rows;
}

// --- Commands ------------------------------------------------------------------------------------

namespace {

// `domain` and `second` carry the starting values into the dialog and the answers back. New passes
// them empty, Edit passes the row's cells. The result tells the caller whether to go on.
bool AskDomain(const SettingsListPage& page, bool forwarding, QString& domain, QString& second) {
    if (forwarding)
        return AskNewForm<IDomainForward>(
            Older(page) ? IDomainForward::WindowName : IDomainForward::WindowName124,
            [&](IDomainForward& d) { return d.GetDomainForward(domain, second); });
    return AskNewForm<IDomainRouting>(IDomainRouting::WindowName,
                                      [&](IDomainRouting& d) { return d.GetRouting(domain, second); });
}

bool AskRelay(QString& address, QString& mask) {
    return AskNewForm<fConfig_SMTPRelay>(fConfig_SMTPRelay::WindowName,
                                         [&](fConfig_SMTPRelay& d) { return d.GetAddress(address, mask); });
}

bool AskNetwork(const SettingsListPage& page, QString& address, qint32& prefix, Options& o) {
    // The older form has no options to fill in, so `o` comes back unchanged and the callers must
    // not copy it into the row.
    if (Older(page))
        return AskNewForm<fConfig_WhiteList>(fConfig_WhiteList::FormName(false), [&](fConfig_WhiteList& d) {
            return d.GetAddress(address, prefix);
        });
    return AskNewForm<fConfig_WhiteList>(fConfig_WhiteList::FormName(true), [&](fConfig_WhiteList& d) {
        return d.GetAddress(address, prefix, o.whiteList, o.easeTLS, o.rdns);
    });
}

bool AskHostname(QString& host, Options& o) {
    return AskNewForm<fConfig_HNWhiteList>(fConfig_HNWhiteList::WindowName, [&](fConfig_HNWhiteList& d) {
        return d.GetHostname(host, o.whiteList, o.easeTLS, o.rdns);
    });
}

} // namespace

void RoutingPages::DomainNew(SettingsListPage& page, bool forwarding) {
    QString domain, second;
    if (!Asked(&page, [&] { return AskDomain(page, forwarding, domain, second); })) return;
    // The key is checked before the row is added, so a domain already listed ends the command with
    // the list and its modified state as they were.
    if (!KeyFree(page, domain, "The domain already exists.")) return;
    page.list()->addItem(domain, domain)->setText(1, second);
    page.MarkModified();
}

void RoutingPages::DomainEdit(SettingsListPage& page, bool forwarding) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    QString domain = edit.selected()->text(0), second = edit.selected()->text(1);
    // The domain is locked in the dialog.
    ListItem* row = edit.Ask(&page, [&] { return AskDomain(page, forwarding, domain, second); });
    // From here on the row returned by Ask is used, not the earlier selection, and null means
    // there is nothing to change. An unchanged second column leaves the page unmodified.
    if (!row || second == row->text(1)) return;
    row->setText(1, second);
    page.MarkModified();
}

void RoutingPages::RelayNew(SettingsListPage& page) {
    QString address, mask;
    if (!Asked(&page, [&] { return AskRelay(address, mask); })) return;
    const QString key = address + QLatin1Char(':') + mask;
    if (!KeyFree(page, key, "The IP address already exists.")) return;
    page.list()->addItem(key, address)->setText(1, mask);
    page.MarkModified();
}

void RoutingPages::RelayEdit(SettingsListPage& page) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    QString address = edit.selected()->text(0), mask = edit.selected()->text(1);
    ListItem* row = edit.Ask(&page, [&] { return AskRelay(address, mask); });
    if (!row) return;
    const QString key = address + QLatin1Char(':') + mask;
    // Both columns are part of the key, so an equal key means nothing was changed. All checks come
    // before the first setText, so a refused edit leaves the row whole.
    if (key == row->key() || !KeyFree(page, key, "The IP address already exists.", row)) return;
    row->setText(0, address);
    row->setText(1, mask);
    // The key must follow the cells. With the old one left in place, later duplicate checks would
    // still find the former address and mask and miss the new pair.
    row->setKey(key);
    page.MarkModified();
}

void RoutingPages::NetworkNew(SettingsListPage& page) {
    QString address;
    qint32 prefix = 0;
    Options o;
    if (!Asked(&page, [&] { return AskNetwork(page, address, prefix, o); })) return;
    const QString key = NetworkKey(address, prefix);
    if (!KeyFree(page, key, "The IP address already exists.")) return;
    ListItem* row = page.list()->addItem(key, address);
    row->setText(1, modGeneral::PrefixToMask(prefix));
    // The option columns are filled only for editions that have them; an older row ends with the
    // mask.
    if (!Older(page)) SetOptions(row, 2, o);
    page.MarkModified();
    Resort(page.list());
}

void RoutingPages::NetworkEdit(SettingsListPage& page) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    QString address = edit.selected()->text(0);
    qint32 prefix = modGeneral::MaskToPrefix(edit.selected()->text(1));
    const bool older = Older(page);
    Options o = older ? Options{} : OptionsOfRow(edit.selected(), 2);
    ListItem* row = edit.Ask(&page, [&] { return AskNetwork(page, address, prefix, o); });
    if (!row) return;
    const QString key = NetworkKey(address, prefix);
    // Without options an entry is its address and prefix alone.
    if (older && key == row->key()) return;
    // An unchanged key skips the duplicate check, because editing only the options must not
    // collide with the row itself.
    if (key != row->key() && !KeyFree(page, key, "The IP address already exists.", row)) return;
    // A confirmed Edit always counts as a change, also with nothing changed.
    row->setText(0, address);
    row->setText(1, modGeneral::PrefixToMask(prefix));
    if (!older) SetOptions(row, 2, o);
    row->setKey(key);
    page.MarkModified();
    // Sorting comes last, when the cells and the key have their final values; an earlier sort
    // would place the row by its old texts.
    Resort(page.list());
}

void RoutingPages::HostnameNew(SettingsListPage& page) {
    QString host;
    Options o;
    if (!Asked(&page, [&] { return AskHostname(host, o); })) return;
    if (!KeyFree(page, host, "The hostname already exists.")) return;
    // The host name serves as key and as first cell, as in ReadHostnames, so a name loaded from
    // the file and one entered here are compared by the same key.
    SetOptions(page.list()->addItem(host, host), 1, o);
    page.MarkModified();
    Resort(page.list());
}

void RoutingPages::HostnameEdit(SettingsListPage& page) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    QString host = edit.selected()->text(0);
    Options o = OptionsOfRow(edit.selected(), 1);
    ListItem* row = edit.Ask(&page, [&] { return AskHostname(host, o); });
    // The name is locked in the dialog, so it comes back as the row's key.
    if (!row || host != row->key()) return;
    row->setText(0, host);
    SetOptions(row, 1, o);
    page.MarkModified();
    Resort(page.list());
}
