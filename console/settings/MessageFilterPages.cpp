/*
 * Runs the message filter list and the two lists of rules that name a filter for a sender and
 * recipient. The filter list joins two sources, the file names in the server's filters folder and
 * the descriptions in filterinfo.tab, so it registers load and save handlers, while the rule lists
 * register read and rows handlers for one table. LoadFilterList keeps the parsed descriptions in
 * filterInfo_ and SaveFilterList writes through that same table, so loading comes first. Adding,
 * editing or removing a filter reaches its file on the server at once; descriptions and rules wait
 * for saving.
 */
#include "MessageFilterPages.h"

#include "SettingsIo.h"
#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "SettingsListTraits.h"
#include "SettingsPageKit.h"
#include "SettingsPages.h"
#include "fConfig_Main125.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/IFilterRuleEditor.h"
#include "console/foundation/IMessageFilterEditor.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

using namespace SettingsPageKit;

namespace {

const QString kFilters = QStringLiteral("Filters");
const char* const kRuleLists[] = {"FiltersIn", "FiltersOut"};
const QString kFilterInfo = QStringLiteral("filterinfo.tab");

// The row key of a message filter: its file name in lower case.
QString FilterKey(const QString& name) {
    // "Spam " gives "spam.tab", the same form LoadFilterList makes from a listed file name, so a
    // new filter finds the row of one already listed.
    return name.trimmed().toLower() + QStringLiteral(".tab");
}

bool AskFilter(QString& fileName, QString& description) {
    return AskNewForm<IMessageFilterEditor>(
        IMessageFilterEditor::WindowName,
        [&](IMessageFilterEditor& editor) { return editor.GetFilter(fileName, description); });
}

// The five texts of a rule, in the order the rule editor takes them.
struct Rule {
    // Rule is filled by position, and the local address comes before the remote one here, while
    // the list columns and the file have the remote one first. Texts in the wrong order would
    // still compile.
    QString filter, sender, recipient, localAddress, remoteAddress;
};

bool AskRule(Rule& r) {
    return AskNewForm<IFilterRuleEditor>(IFilterRuleEditor::WindowName, [&](IFilterRuleEditor& editor) {
        return editor.GetRule(r.filter, r.sender, r.recipient, r.localAddress, r.remoteAddress);
    });
}

// The columns: "Filter", "Sender", "Recipient", "Remote Address", "Local Address".
void ShowRule(platform::comctl::ListItem& row, const Rule& r) {
    row.setText(0, r.filter);
    row.setText(1, r.sender);
    row.setText(2, r.recipient);
    row.setText(3, r.remoteAddress);
    row.setText(4, r.localAddress);
}

} // namespace

MessageFilterPages::MessageFilterPages(fConfig_Main125& window) : window_(window) {
    // The commands hold a pointer to this part, so it must live as long as the page can run them.
    if (SettingsListPage* page = PageOf(window, kFilters))
        page->setCommands({[this, page] { NewFilter(*page); }, [this, page] { EditFilter(*page); },
                           [this, page] { RemoveFilters(*page); }});
    for (const char* name : kRuleLists) {
        SettingsListPage* page = PageOf(window, QLatin1String(name));
        if (!page) continue;
        page->setCommands({[this, page] { NewRule(*page); }, [this, page] { EditRule(*page); }, {}});
    }
}

void MessageFilterPages::Register() {
    SettingsPages::RegisterPart(QStringLiteral("message filters"), [](fConfig_Main125& window) {
        return std::make_unique<MessageFilterPages>(window);
    });
    SettingsFileHandlers list;
    // The handlers belong to no window and look the part up at each call; without it the load
    // reports NotRead and the save reports false.
    list.load = [](fConfig_Main125& window, SettingsIo& io) {
        MessageFilterPages* part = window.Part<MessageFilterPages>();
        return part ? part->LoadFilterList(io) : ReadState::NotRead;
    };
    list.save = [](fConfig_Main125& window, SettingsIo& io) {
        MessageFilterPages* part = window.Part<MessageFilterPages>();
        return part && part->SaveFilterList(io);
    };
    SettingsFiles::Register(SettingsListTable::Find(kFilters)->file, list);

    for (const char* name : kRuleLists) {
        const QString listName = QLatin1String(name);
        SettingsFileHandlers rules;
        rules.read = [listName](fConfig_Main125& window, ServerTable& table) {
            MessageFilterPages* part = window.Part<MessageFilterPages>();
            SettingsListPage* page = PageOf(window, listName);
            if (part && page) part->ReadRules(*page, table);
        };
        rules.rows = [listName](fConfig_Main125& window) {
            const MessageFilterPages* part = window.Part<MessageFilterPages>();
            const SettingsListPage* page = PageOf(window, listName);
            return part && page ? part->RuleRows(*page) : QList<ServerTable::Row>();
        };
        SettingsFiles::Register(SettingsListTable::Find(listName)->file, rules);
    }
}

// --- The filter list -----------------------------------------------------------------------------

ReadState MessageFilterPages::LoadFilterList(SettingsIo& io) {
    using Outcome = SettingsIo::Outcome;
    SettingsListPage* page = PageOf(window_, kFilters);
    if (!page) return ReadState::NotRead;
    // A server without the folder has no message filters yet.
    QList<cvcomm121::DirectoryList> listed;
    // The server calls all come before the first change to the list, so a failure in one of them
    // leaves the rows and filterInfo_ as they were.
    if (io.List(QStringLiteral("*.tab"), QStringLiteral("\\filters"), listed, true) != Outcome::Done)
        return ReadState::NotRead;
    bool exists = false;
    if (io.Exists(kFilterInfo, QString(), exists) != Outcome::Done) return ReadState::NotRead;
    QString text;
    // Without filterinfo.tab the text stays empty, and the filters are listed without
    // descriptions.
    if (exists && io.Read(kFilterInfo, QString(), text) != Outcome::Done) return ReadState::NotRead;

    platform::comctl::ListView* view = page->list();
    view->setRedraw(false);
    // Element 0 of a listing is empty. A folder on a server whose file names differ in case
    // only may list two names of one key; the first stays.
    for (qsizetype i = 1; i < listed.size(); ++i) {
        const QString name = listed[i].FileName;
        if (page->KeyTaken(name.toLower())) continue;
        // The key keeps the extension and column 0 drops its four characters: "Spam.tab" is keyed
        // "spam.tab" and shown as "Spam".
        view->addItem(name.toLower(), name.left(name.size() - 4))->setText(1, QString());
    }
    // The last description of a file wins. A description of a file the folder does not hold is
    // dropped: it would be given to a later filter of that name.
    ServerTable table = ServerTable::Parse(text);
    QHash<QString, ServerTable::Record> described;
    for (const ServerTable::Record& record : table.Records()) {
        if (record.fields.size() != 2) continue;
        const QString key = record.fields[0].toLower();
        platform::comctl::ListItem* row = view->item(key);
        if (!row) {
            table.Drop(record);
            continue;
        }
        // `described` remembers the record last taken for a key so that a later one can replace
        // it: with "old" and then "new" for spam.tab, the record of "old" is dropped here and the
        // row shows "new".
        if (const auto earlier = described.constFind(key); earlier != described.constEnd())
            table.Drop(*earlier);
        row->setText(1, record.fields[1]);
        TakeRow(*page, table, record, *row);
        described.insert(key, record);
    }
    filterInfo_ = std::move(table);
    view->sort();
    view->setRedraw(true);
    return ReadState::Loaded;
}

bool MessageFilterPages::SaveFilterList(SettingsIo& io) {
    const SettingsListPage* page = PageOf(window_, kFilters);
    if (!page) return false;
    QList<ServerTable::Row> rows;
    // The first field is the row's key, so names are written in lower case with their extension;
    // the shown name is not written.
    for (const auto& [row, readKey] : page->RowsToWrite())
        rows << ServerTable::Row{readKey, {row->key(), row->text(1)}};
    const QString text = filterInfo_.Write(rows, ServerTable::WhenEmpty::Nothing);
    return io.Write(kFilterInfo, QString(), text) == SettingsIo::Outcome::Done;
}

void MessageFilterPages::NewFilter(SettingsListPage& page) {
    QString fileName, description;
    if (!Asked(&window_, [&] { return AskFilter(fileName, description); })) return;
    // The editor has written the filter's file. A row of that key (a listed name in another
    // letter case) becomes the new filter's.
    const QString key = FilterKey(fileName);
    platform::comctl::ListView* view = page.list();
    platform::comctl::ListItem* row = view->item(key);
    if (row)
        row->setText(0, fileName);
    else
        row = view->addItem(key, fileName);
    row->setText(1, description);
    row->ensureVisible();
    view->update();
    page.MarkModified();
}

void MessageFilterPages::EditFilter(SettingsListPage& page) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    QString fileName = edit.key(), description = edit.selected()->text(1);
    // The editor has rewritten the file; only a changed description is the list's.
    platform::comctl::ListItem* row = edit.Ask(&window_, [&] { return AskFilter(fileName, description); });
    if (!row || row->text(1) == description) return;
    row->setText(1, description);
    page.MarkModified();
}

void MessageFilterPages::RemoveFilters(SettingsListPage& page) {
    using platform::ui::Answer;
    using platform::ui::Buttons;
    using platform::ui::Icon;
    platform::comctl::ListView* view = page.list();
    // The keys are copied before the question is asked, so nothing afterwards depends on row
    // pointers, and the loop can remove rows while it works through the copy.
    QStringList keys;
    for (const platform::comctl::ListItem* row : view->selectedItems())
        keys << row->key();
    // Nothing is sent while another server operation runs.
    if (keys.isEmpty() || ServerConnection::Current().IsBusy()) return;
    const platform::ui::FormGuard guard(&window_);
    // The guard is tested after the answer, since the window can go while the question is open; a
    // Yes then removes nothing.
    if (platform::ui::msgBox(
            QStringLiteral("Are you sure you want to remove the selected message filter(s)?\r\n"
                           "This change is permanent and can not be undone."),
            Buttons::YesNo, Icon::Exclamation, QString(), 2) != Answer::Yes ||
        !guard)
        return;
    for (const QString& key : std::as_const(keys)) {
        const CallAnswer answer = ServerCall(&window_).Run(
            [&](ICommands& c) { return c.FileDelete(key, QStringLiteral("/filters")); });
        // This test comes first: with the window gone, neither the view nor this part may be
        // touched.
        if (answer.windowGone) return;
        if (answer.Lost()) {
            // The console has disconnected: the window goes without writing anything.
            if (SettingsListPages* pages = window_.Part<SettingsListPages>()) pages->ConnectionLost();
            return;
        }
        // A deletion that was not done leaves its row in the list, and the loop goes on with the
        // next key.
        if (answer.Done()) view->removeItem(key);
    }
    // The deletions have already taken effect; the mark is for filterinfo.tab, which
    // SaveFilterList rewrites.
    page.MarkModified();
    view->update();
}

// --- The rule lists ------------------------------------------------------------------------------

bool MessageFilterPages::IsRule(const QStringList& fields) {
    // The fields are sender, recipient, remote address, local address and filter. The filter must
    // pass as a user name or an email address and the first two as address masks; the two in
    // between may hold any text.
    if (fields.size() != 5) return false;
    // The user name check gets a copy, so the email check sees the field as it was read, whatever
    // the first check does to its argument.
    QString filter = fields[4];
    return (modGeneral::IsValidUserName(filter, false) ||
            modGeneral::IsValidEmailAddress(fields[4], false)) &&
           modGeneral::IsValidAddressMask(fields[0]) && modGeneral::IsValidAddressMask(fields[1]);
}

void MessageFilterPages::ReadRules(SettingsListPage& page, ServerTable& table) {
    platform::comctl::ListView* view = page.list();
    view->setRedraw(false);
    // A record refused here stays in the file in its place.
    for (const ServerTable::Record& record : table.Records()) {
        if (!IsRule(record.fields)) continue;
        const QStringList& f = record.fields;
        // Two rules may have the same texts, so a row gets a new key from the window instead of
        // one made from them.
        platform::comctl::ListItem* row = view->addItem(window_.pNewItemKey(), f[4]);
        // f[3] is the local address and f[2] the remote one, so they change places to fit the
        // order of Rule.
        ShowRule(*row, Rule{f[4], f[0], f[1], f[3], f[2]});
        TakeRow(page, table, record, *row);
    }
    view->sort();
    view->setRedraw(true);
}

QList<ServerTable::Row> MessageFilterPages::RuleRows(const SettingsListPage& page) const {
    QList<ServerTable::Row> rows;
    // The columns go back into file order: the filter, shown first, is written last, and the two
    // addresses keep the column order, remote before local.
    for (const auto& [row, readKey] : page.RowsToWrite())
        rows << ServerTable::Row{readKey,
                                 {row->text(1), row->text(2), row->text(3), row->text(4), row->text(0)}};
    return rows;
}

void MessageFilterPages::NewRule(SettingsListPage& page) {
    Rule rule;
    if (!Asked(&window_, [&] { return AskRule(rule); })) return;
    const QString key = window_.pNewItemKey();
    platform::comctl::ListView* view = page.list();
    platform::comctl::ListItem* row = view->addItem(key, rule.filter);
    ShowRule(*row, rule);
    ShowWritten(page, *row);
}

void MessageFilterPages::EditRule(SettingsListPage& page) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    const platform::comctl::ListItem& selected = *edit.selected();
    // Columns 3 and 4 change places here, undoing the order ShowRule writes: column 4 is the local
    // address.
    Rule rule{selected.text(0), selected.text(1), selected.text(2), selected.text(4), selected.text(3)};
    platform::comctl::ListItem* row = edit.Ask(&window_, [&] { return AskRule(rule); });
    if (!row) return;
    ShowRule(*row, rule);
    ShowWritten(page, *row);
}
