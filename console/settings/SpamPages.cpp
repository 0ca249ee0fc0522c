/*
 * Moves three tables between their files and list pages, and runs the New and Edit commands of
 * those pages. Register ties each file to a reader that turns records into keyed rows and to a
 * writer that turns the rows back into records, both finding the window's part and page at the
 * time of the call. The commands are static and work on the page alone: they ask in a dialog,
 * refuse a key already taken, change the row and mark the page modified. Only the networks need
 * state beyond the list, networksRead_, which lets NetworkRows tell an untouched network from a
 * changed one.
 */
#include "SpamPages.h"

#include "SettingsFiles.h"
#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "SettingsListTraits.h"
#include "SettingsPageKit.h"
#include "SettingsPages.h"
#include "fConfig_InputBox.h"
#include "fConfig_Main125.h"
#include "fConfig_Spammers.h"
#include "fConfig_UserDef.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "platform/comctl/ListView.h"
#include "platform/numbers/DottedNumbers.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

using platform::comctl::ListItem;
using platform::comctl::ListView;

using namespace SettingsPageKit;

namespace {

const QString kSpammers = QStringLiteral("Spammers");
const QString kAddresses = QStringLiteral("SpamAddress");
const QString kProperties = QStringLiteral("UserDef");
const QString kAddressName = QStringLiteral("Email Address");

// A code's number as the tag and the file hold it: plain decimal, no exponent.
QString CodeText(double value) {
    // A whole value goes through qint64 so that -30 becomes "-30", while 2.5 takes the next line
    // and stays "2.5". CodeOf has checked the range before it calls this, so the conversion cannot
    // overflow.
    if (value == std::floor(value)) return QString::number(qint64(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

qint32 CodeValue(const QString& text) {
    return ServerTable::WholeNumber(text);
}

// The "/" stands after the first character and before the last.
bool HasInnerSlash(const QString& field) {
    const qsizetype slash = field.indexOf(QLatin1Char('/'));
    return slash >= 1 && slash < field.size() - 1;
}

// Four plain decimal parts of 0..255, what nearly every record holds, are accepted without the
// full address test, which takes the rest.
bool IsAddress(const QString& text) {
    return DottedAddress(text).has_value() || fConfig_Main125::pIsValidIPAddress(text);
}

// The tag keeps the code as text for comparing and writing, and column 2 is only worded from it.
// Both are set here together so that they cannot drift apart.
void SetNetworkRow(ListItem* row, const QString& mask, const QString& code) {
    row->setText(1, mask);
    row->setText(2, SpamPages::pRejectionText(CodeValue(code)));
    row->setTag(code);
}

bool AskNetwork(QString& address, QString& mask, qint32& code) {
    return AskNewForm<fConfig_Spammers>(
        fConfig_Spammers::WindowName, [&](fConfig_Spammers& d) { return d.GetNetwork(address, mask, code); });
}

bool AskAddress(const QString& initial, bool adding, QString& value) {
    return SpamPages::pInputBox(SpamPages::AddressDescription(), kAddressName, initial, adding ? 2 : 1,
                                fConfig_InputBox::EmailAddress | fConfig_InputBox::NotBlank |
                                    fConfig_InputBox::Wildcards,
                                kAddressName, value);
}

bool AskProperty(QString& name, QString& value) {
    return AskNewForm<fConfig_UserDef>(fConfig_UserDef::WindowName,
                                       [&](fConfig_UserDef& d) { return d.GetVariable(name, value); });
}

// The list sorted again by its current sort column and order, `row` scrolled into view, and the
// list redrawn.
void ResortTo(ListView* list, ListItem* row) {
    // The sort can move the row, so scrolling to it has to wait until afterwards.
    list->sort();
    if (row) row->ensureVisible();
    list->update();
}

} // namespace

SpamPages::SpamPages(fConfig_Main125& window) {
    // The commands capture the page but not this part, which works because the methods passed in
    // are static. The third command, the place of removal on the filter pages, is left empty here.
    const auto set = [&window](const QString& name, void (*add)(SettingsListPage&),
                               void (*edit)(SettingsListPage&)) {
        SettingsListPage* page = PageOf(window, name);
        if (!page) return;
        page->setCommands({[page, add] { add(*page); }, [page, edit] { edit(*page); }, {}});
    };
    set(kSpammers, NetworkNew, NetworkEdit);
    set(kAddresses, AddressNew, AddressEdit);
    set(kProperties, PropertyNew, PropertyEdit);
}

void SpamPages::Register() {
    SettingsPages::RegisterPart(QStringLiteral("spam"),
                                [](fConfig_Main125& window) { return std::make_unique<SpamPages>(window); });
    // The member pointers let one pair of handlers serve all three lists. The list name is
    // captured by value because the handlers outlive this call.
    const auto add = [](const QString& list, void (SpamPages::*read)(SettingsListPage&, ServerTable&),
                        QList<ServerTable::Row> (SpamPages::*rows)(const SettingsListPage&) const) {
        SettingsFileHandlers handlers;
        handlers.read = [list, read](fConfig_Main125& window, ServerTable& table) {
            SpamPages* part = window.Part<SpamPages>();
            SettingsListPage* page = PageOf(window, list);
            // Without the part or the page the table is left unread, and the writer below answers
            // with an empty list of rows.
            if (part && page) (part->*read)(*page, table);
        };
        handlers.rows = [list, rows](fConfig_Main125& window) {
            const SpamPages* part = window.Part<SpamPages>();
            const SettingsListPage* page = PageOf(window, list);
            return part && page ? (part->*rows)(*page) : QList<ServerTable::Row>();
        };
        SettingsFiles::Register(SettingsListTable::Find(list)->file, handlers);
    };
    add(kSpammers, &SpamPages::ReadNetworks, &SpamPages::NetworkRows);
    add(kAddresses, &SpamPages::ReadAddresses, &SpamPages::AddressRows);
    add(kProperties, &SpamPages::ReadProperties, &SpamPages::PropertyRows);
}

QString SpamPages::pRejectionText(qint32 code) {
    if (code > 0) return QStringLiteral("Disconnect");
    if (code == 0) return QStringLiteral("Require Authentication");
    // Negating in 64 bits keeps the lowest qint32 right: -2147483648 becomes 2147483648, which 32
    // bits cannot hold. A code of -30 gives "30 second delay".
    return QString::number(-qint64(code)) + QStringLiteral(" second delay");
}

bool SpamPages::pInputBox(const QString& description, const QString& title, const QString& initial,
                          qint32 mode, qint32 flags, const QString& valueName, QString& value) {
    return AskNewForm<fConfig_InputBox>(fConfig_InputBox::WindowName, [&](fConfig_InputBox& d) {
        return d.GetValue(description, title, initial, mode, flags, valueName, value);
    });
}

QString SpamPages::AddressDescription() {
    return QStringLiteral("Enter the email address you want to identify as a known spammer. "
                          "Wildcard email addresses are allowed (e.g. *@example.com).");
}

// --- Files ---------------------------------------------------------------------------------------

bool SpamPages::IsCodeNumber(const QString& text) {
    const std::optional<double> number = WholeValue(text, NumberAmidBlanks);
    if (!number) return false;
    // The range is tested after rounding, so 2147483647.4 still passes as 2147483647, while
    // 2147483647.6 rounds to 2147483648 and fails.
    const double value = std::nearbyint(*number);
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

QString SpamPages::CodeOf(const QString& field) {
    // The server takes a code only after "code=" in lower case; a field spelled in any other way
    // gives it no code, so the network is disconnected at once, and the row shows that.
    const QString code = field.trimmed();
    // The length test asks for at least one character after the five of "code=". So "code=-30"
    // gives "-30", while "code=" alone falls through to "1".
    if (code.size() > 5 && code.startsWith(QLatin1String("code="))) {
        const QString rest = code.mid(5);
        if (IsCodeNumber(rest)) return CodeText(ServerTable::LeadingValue(rest));
    }
    return QStringLiteral("1");
}

bool SpamPages::ParseNetwork(const QStringList& fields, Network& n) {
    const auto fromPrefix = [&n](const QString& field) {
        const qsizetype slash = field.indexOf(QLatin1Char('/'));
        n.address = field.left(slash);
        n.mask = modGeneral::PrefixToMask(ServerTable::WholeNumber(field.mid(slash + 1)));
    };
    // ReadNetworks passes the same object for each record, so what the last one left is cleared
    // first.
    n = Network{};
    if (fields.size() == 1) {
        if (!HasInnerSlash(fields.at(0))) return false;
        fromPrefix(fields.at(0));
        n.code = QStringLiteral("1");
    } else if (fields.size() == 2) {
        if (fields.at(0).isEmpty() || fields.at(1).isEmpty()) return false;
        if (HasInnerSlash(fields.at(0))) {
            fromPrefix(fields.at(0));
            n.code = CodeOf(fields.at(1));
        } else {
            n.address = fields.at(0);
            n.mask = fields.at(1);
            n.code = QStringLiteral("1");
        }
    } else {
        n.address = fields.at(0);
        n.mask = fields.at(1);
        n.code = CodeOf(fields.at(2));
    }
    // This also tests a mask made from a prefix, so a prefix for which PrefixToMask gives no valid
    // mask drops the record.
    return IsAddress(n.address) && IsAddress(n.mask);
}

void SpamPages::ReadNetworks(SettingsListPage& page, ServerTable& table) {
    ListView* list = page.list();
    list->setRedraw(false);
    // Codes from an earlier reading must go, or NetworkRows could take a row for unchanged by
    // comparing it with an outdated code.
    networksRead_.clear();
    Network n;
    for (const ServerTable::Record& r : table.Records()) {
        if (!ParseNetwork(r.fields, n)) continue;
        const QString key = n.address + QLatin1Char(':') + n.mask;
        // The code is noted in the same callback that adds the row, so networksRead_ gains an
        // entry only together with a row.
        ReadKeyed(page, table, r, key, [&](ListView& into) {
            SetNetworkRow(into.addItem(key, n.address), n.mask, n.code);
            networksRead_.insert(key, n.code);
        });
    }
    list->sort();
    // An empty list has no item 0 to scroll to.
    if (list->count()) list->item(0)->ensureVisible();
    list->setRedraw(true);
}

QList<ServerTable::Row> SpamPages::NetworkRows(const SettingsListPage& page) const {
    QList<ServerTable::Row> rows;
    const QList<SettingsListPage::FileRow> written = page.RowsToWrite();
    rows.reserve(written.size());
    for (const auto& [row, readKey] : written) {
        // A network nobody changed keeps its line as it was written, whatever its form.
        const auto read = networksRead_.constFind(readKey);
        // The key stands for address and mask, and the tag for the code, so together they cover
        // the whole network. A code changed from 5 to 6 and back to 5 counts as unchanged again.
        if (read != networksRead_.constEnd() && row->key() == readKey && *read == row->tag()) {
            rows << ServerTable::Row{readKey, {}, true};
            continue;
        }
        QStringList fields;
        const qint32 prefix = modGeneral::MaskToPrefix(row->text(1));
        if (prefix > 0)
            fields << row->text(0) + QLatin1Char('/') + QString::number(prefix);
        else
            fields << row->text(0) << row->text(1);
        // The server takes the code only from a field spelled in lower case.
        if (ServerTable::LeadingValue(row->tag()) != 1) fields << QStringLiteral("code=") + row->tag();
        rows << ServerTable::Row{readKey, fields};
    }
    return rows;
}

void SpamPages::ReadAddresses(SettingsListPage& page, ServerTable& table) {
    ListView* list = page.list();
    list->setRedraw(false);
    for (const ServerTable::Record& r : table.Records()) {
        if (r.fields.size() != 1) continue;
        const QString& address = r.fields.at(0);
        const qsizetype at = address.indexOf(QLatin1Char('@'));
        // At least one character must stand on each side of the first "@". "*@example.com" passes,
        // while "@example.com", "user@" and text without "@" give no row.
        if (at < 1 || at >= address.size() - 1) continue;
        ReadKeyed(page, table, r, address, [&](ListView& into) { into.addItem(address, address); });
    }
    list->sort();
    if (list->count()) list->item(0)->ensureVisible();
    list->setRedraw(true);
}

QList<ServerTable::Row> SpamPages::AddressRows(const SettingsListPage& page) const {
    QList<ServerTable::Row> rows;
    const QList<SettingsListPage::FileRow> written = page.RowsToWrite();
    rows.reserve(written.size());
    // Each address is written from its column, with no test for unchanged rows as the networks
    // have. The key it was read under goes along, as it may differ from the text after an edit.
    for (const auto& [row, readKey] : written)
        rows << ServerTable::Row{readKey, {row->text(0)}};
    return rows;
}

void SpamPages::ReadProperties(SettingsListPage& page, ServerTable& table) {
    ListView* list = page.list();
    list->setRedraw(false);
    for (const ServerTable::Record& r : table.Records()) {
        if (r.fields.size() != 2) continue;
        const QString& name = r.fields.at(0);
        ReadKeyed(page, table, r, name,
                  [&](ListView& into) { into.addItem(name, name)->setText(1, r.fields.at(1)); });
    }
    // There is no sort before the redraw, unlike in the two readers above, so reading leaves the
    // rows in the order they were added.
    list->setRedraw(true);
}

QList<ServerTable::Row> SpamPages::PropertyRows(const SettingsListPage& page) const {
    QList<ServerTable::Row> rows;
    for (const auto& [row, readKey] : page.RowsToWrite())
        rows << ServerTable::Row{readKey, {row->text(0), row->text(1)}};
    return rows;
}

// --- Commands ------------------------------------------------------------------------------------

void SpamPages::NetworkNew(SettingsListPage& page) {
    QString address, mask;
    qint32 code = 0;
    if (!Asked(&page, [&] { return AskNetwork(address, mask, code); })) return;
    const QString key = address + QLatin1Char(':') + mask;
    // The dialog does not know the list, so the duplicate test comes after it; a key already taken
    // ends the command with nothing added.
    if (!KeyFree(page, key, "The spammer network already exists.")) return;
    ListItem* row = page.list()->addItem(key, address);
    SetNetworkRow(row, mask, QString::number(code));
    ResortTo(page.list(), row);
    page.MarkModified();
}

void SpamPages::NetworkEdit(SettingsListPage& page) {
    RowEdit edit(page);
    // The columns of the selected row are read next, so there must be one.
    if (!edit.selected()) return;
    QString address = edit.selected()->text(0), mask = edit.selected()->text(1);
    qint32 code = CodeValue(edit.selected()->tag());
    ListItem* row = edit.Ask(&page, [&] { return AskNetwork(address, mask, code); });
    if (!row) return;
    const QString key = address + QLatin1Char(':') + mask;
    // A new key means that address or mask changed. The test for duplicates leaves out the row
    // itself, and text and key are then changed together because the writer compares the key and
    // writes the text. With the same key and the same code the command ends without marking the
    // page modified.
    if (key != row->key()) {
        if (!KeyFree(page, key, "The spammer network already exists.", row)) return;
        row->setText(0, address);
        row->setKey(key);
    } else if (ServerTable::LeadingValue(row->tag()) == code) {
        return;
    }
    SetNetworkRow(row, mask, QString::number(code));
    ResortTo(page.list(), row);
    page.MarkModified();
}

void SpamPages::AddressNew(SettingsListPage& page) {
    QString value;
    if (!Asked(&page, [&] { return AskAddress(QString(), true, value); })) return;
    if (!KeyFree(page, value, "Email Address already exists.")) return;
    // It stays at the end until the next sort.
    page.list()->addItem(value, value);
    page.MarkModified();
}

void SpamPages::AddressEdit(SettingsListPage& page) {
    RowEdit edit(page);
    // The old key is both the dialog's first text and what the answer is compared with, so it is
    // copied before the dialog opens.
    const QString oldKey = edit.key();
    QString value;
    ListItem* row = edit.Ask(&page, [&] { return AskAddress(oldKey, false, value); });
    if (!row || value == oldKey) return;
    // The row itself never counts: an address changed in letter case only is taken.
    if (!KeyFree(page, value, "Email Address already exists.", row)) return;
    row->setText(0, value);
    row->setKey(value);
    ResortTo(page.list(), row);
    page.MarkModified();
}

void SpamPages::PropertyNew(SettingsListPage& page) {
    QString name, value;
    if (!Asked(&page, [&] { return AskProperty(name, value); })) return;
    // The name alone is the key, so a second value for the same name is refused.
    if (!KeyFree(page, name, "Mailbox property already exists.")) return;
    ListItem* row = page.list()->addItem(name, name);
    row->setText(1, value);
    ResortTo(page.list(), row);
    page.MarkModified();
}

void SpamPages::PropertyEdit(SettingsListPage& page) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    QString name = edit.selected()->text(0), value = edit.selected()->text(1);
    ListItem* row = edit.Ask(&page, [&] { return AskProperty(name, value); });
    // The name is locked in the dialog; letter case counts in the value.
    if (!row || value == row->text(1)) return;
    row->setText(1, value);
    // Without a row to show, the list is sorted and redrawn but not scrolled.
    ResortTo(page.list(), nullptr);
    page.MarkModified();
}
