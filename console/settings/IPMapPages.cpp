/*
 * Moves address restriction rules between four server files and four list pages, and lets the user
 * add or change them. On reading, Records picks out the rules, the quicksort orders them by
 * precedence and Read turns them into rows. From then on the rows hold the rules: Rows rebuilds
 * the file's fields from the column texts and takes the precedence from the row's position. New
 * and Edit share the dialog and the key check, and mark the page modified after a change.
 */
#include "IPMapPages.h"

#include "SettingsFiles.h"
#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "SettingsListTraits.h"
#include "SettingsPageKit.h"
#include "SettingsPages.h"
#include "fConfig_IPMap.h"
#include "fConfig_Main125.h"

#include "console/foundation/modListView.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <utility>

using namespace SettingsPageKit;

namespace {

const char* const kLists[] = {"SMTPIPMap", "POP3IPMap", "FingerIPMap", "AdminIPMap"};

QString Access(bool allow) {
    return allow ? QStringLiteral("Allow") : QStringLiteral("Deny");
}

// Column 0, the address, is left to the caller. Rows and Edit read the action back by comparing
// column 2 with "Allow", so the word must be the same in all these places.
void setRow(platform::comctl::ListItem* row, const QString& mask, bool allow) {
    row->setText(1, mask);
    row->setText(2, Access(allow));
}

// Asks the address restriction dialog; an empty address adds.
bool Ask(QString& address, QString& mask, bool& allow) {
    // The form is held by a QPointer because it may be destroyed while the dialog is open; it is
    // unloaded only if it is still there. A form of another class counts as not confirmed.
    const QPointer<QWidget> form = platform::ui::createForm(fConfig_IPMap::WindowName);
    bool confirmed = false;
    if (auto* dialog = qobject_cast<fConfig_IPMap*>(form.data()))
        confirmed = dialog->GetAddress(address, mask, allow);
    if (form) platform::ui::unload(form);
    return confirmed;
}

const char* const kTaken = "The IP address restriction already exists.";

} // namespace

IPMapPages::IPMapPages(fConfig_Main125& window) {
    for (const char* name : kLists) {
        SettingsListPage* page = PageOf(window, QLatin1String(name));
        if (!page) continue;
        page->setCommands({[page] { New(*page); }, [page] { Edit(*page); }, {}});
    }
}

void IPMapPages::Register() {
    SettingsPages::RegisterPart(QStringLiteral("ipmap"),
                                [](fConfig_Main125& window) { return std::make_unique<IPMapPages>(window); });
    for (const char* name : kLists) {
        // The handlers outlive this loop, so they capture their own copy of the list name and look
        // the page up in the window they are called with.
        const QString list = QLatin1String(name);
        SettingsFileHandlers handlers;
        handlers.read = [list](fConfig_Main125& window, ServerTable& table) {
            if (SettingsListPage* page = PageOf(window, list)) Read(*page, table);
        };
        handlers.rows = [list](fConfig_Main125& window) {
            const SettingsListPage* page = PageOf(window, list);
            return page ? Rows(*page) : QList<ServerTable::Row>();
        };
        SettingsFiles::Register(SettingsListTable::Find(list)->file, handlers);
    }
}

// The action is part of the key, so one address and mask may be listed twice, once allowing and
// once denying.
QString IPMapPages::RowKey(const QString& address, const QString& mask, bool allow) {
    return address + QLatin1Char(':') + mask + QLatin1Char(':') +
           (allow ? QLatin1Char('1') : QLatin1Char('0'));
}

QList<IPMapRecord> IPMapPages::Records(const ServerTable& table) {
    QList<IPMapRecord> records;
    for (const ServerTable::Record& record : table.Records()) {
        if (record.fields.size() != 4) continue;
        records << IPMapRecord{record.fields[0], record.fields[1],
                               record.fields[2].toUpper() == QLatin1String("ALLOW"),
                               ServerTable::WholeNumber(record.fields[3]), record};
    }
    return records;
}

void IPMapPages::Read(SettingsListPage& page, ServerTable& table) {
    QList<IPMapRecord> records = Records(table);
    // Sorting comes before the rows are made, so that of two rules with one key the one that sorts
    // first is kept.
    if (!records.isEmpty()) pQuickSortIPMap(records, int(records.size()) - 1, false);
    for (const IPMapRecord& r : std::as_const(records)) {
        const QString key = RowKey(r.address, r.mask, r.allow);
        ReadKeyed(page, table, r.source, key, [&](platform::comctl::ListView& into) {
            setRow(into.addItem(key, r.address), r.mask, r.allow);
        });
    }
}

QList<ServerTable::Row> IPMapPages::Rows(const SettingsListPage& page) {
    QList<ServerTable::Row> rows;
    const platform::comctl::ListView* list = page.list();
    for (int i = 0; i < list->count(); ++i) {
        const platform::comctl::ListItem* row = list->item(i);
        const bool allow = row->text(2) == QLatin1String("Allow");
        // The numbers read from the file are not kept: rules read with 10, 20 and 30 are written
        // with 1, 2 and 3.
        rows << ServerTable::Row{row->key(),
                                 {row->text(0), row->text(1),
                                  allow ? QStringLiteral("ALLOW") : QStringLiteral("DENY"),
                                  QString::number(i + 1)}};
    }
    // An emptied list lets every address in rather than lock the service.
    if (rows.isEmpty())
        rows << ServerTable::Row{RowKey(QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0"), true),
                                 {QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0"),
                                  QStringLiteral("ALLOW"), QStringLiteral("1")}};
    return rows;
}

void IPMapPages::pQuickSortIPMap(QList<IPMapRecord>& records, int last, bool descending) {
    if (last == -1) last = int(records.size()) - 1;
    const auto before = [descending](qint32 a, qint32 b) { return descending ? a > b : a < b; };
    // The bounds of the ranges still to sort; entry 0 is never used and entry 1 holds the whole
    // range, whose taking ends the sort. The larger part is pushed, so 32 entries suffice.
    qsizetype lower[33] = {}, upper[33] = {};
    int pointer = 1;
    qsizetype lo = 0, hi = last;
    lower[1] = lo;
    upper[1] = hi;
    for (;;) {
        if (lo < hi) {
            const qint32 pivot = records[hi].precedence;
            qsizetype i = lo - 1, j = hi;
            do {
                // This scan needs no bound, since it stops at hi at the latest, where the pivot
                // itself is. Both scans also stop at records equal to the pivot, so a list of just
                // two records with equal precedence comes out reversed.
                do
                    ++i;
                while (before(records[i].precedence, pivot));
                do
                    --j;
                while (j > lo && before(pivot, records[j].precedence));
                records.swapItemsAt(i, j);
            } while (j > i);
            // Undo the last exchange and put the pivot at i.
            IPMapRecord copy = records[j];
            // The loop's last swap ran with the scans already met or crossed. For 3, 1, 2 with
            // pivot 2 it leaves 3, 1, 2 with i at 1 and j at 0, and these moves give 1, 2, 3.
            records[j] = records[i];
            records[i] = records[hi];
            records[hi] = std::move(copy);
            ++pointer;
            // The range sorted next is at most half of the one just split, so the number of
            // waiting entries grows with the logarithm of the size.
            if (hi - i < i - lo) {
                lower[pointer] = lo;
                upper[pointer] = i - 1;
                lo = i + 1;
            } else {
                lower[pointer] = i + 1;
                upper[pointer] = hi;
                hi = i - 1;
            }
        } else {
            lo = lower[pointer];
            hi = upper[pointer];
            if (pointer-- == 1) return;
        }
    }
}

void IPMapPages::New(SettingsListPage& page) {
    QString address, mask;
    bool allow = false;
    if (!Asked(&page, [&] { return Ask(address, mask, allow); })) return;
    const QString key = RowKey(address, mask, allow);
    if (!KeyFree(page, key, kTaken)) return;
    setRow(page.list()->addItem(key, address), mask, allow);
    page.MarkModified();
}

void IPMapPages::Edit(SettingsListPage& page) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    QString address = edit.selected()->text(0), mask = edit.selected()->text(1);
    bool allow = edit.selected()->text(2) == QLatin1String("Allow");
    platform::comctl::ListItem* row = edit.Ask(&page, [&] { return Ask(address, mask, allow); });
    if (!row) return;
    const QString key = RowKey(address, mask, allow);
    // The key holds all three values, so an equal key means that nothing was changed and the page
    // is not marked.
    if (key == row->key() || !KeyFree(page, key, kTaken, row)) return;
    row->setText(0, address);
    setRow(row, mask, allow);
    row->setKey(key);
    page.MarkModified();
}
