/*
 * Fills, edits and writes back the lists of SMTP filter lines in a settings editor window. What
 * Register sets up serves every window: a maker for this part, and for each list's file the
 * handlers that find the part of the window at hand and call its Load or Save. Load keeps the
 * parsed file in files_ and gives each entry a row under the same key, and New adds to both. Save
 * joins the two by those keys, taking the lines from the row tags and leaving the arrangement to
 * FilterLineFile.
 */
#include "SmtpFilterPages.h"

#include "SettingsIo.h"
#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "SettingsListTraits.h"
#include "SettingsPageKit.h"
#include "SettingsPages.h"
#include "fConfig_Main125.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/FilterLine.h"
#include "console/foundation/IFilterLineEditor.h"
#include "console/foundation/modListView.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

using namespace SettingsPageKit;

namespace {

const char* const kLists[] = {"FiltersPreData", "FiltersPostData", "FiltersPostRCPT"};

// Asks the filter line editor, which offers the white-list flag only to servers from 1.23 on.
bool Ask(QString& sAction, QString& sDisplay, bool bWLEX) {
    return AskNewForm<IFilterLineEditor>(IFilterLineEditor::WindowName, [&](IFilterLineEditor& editor) {
        return editor.GetFilter(sAction, sDisplay, bWLEX);
    });
}

// The columns of a row the editor returned: its command is the editor's display name.
void ShowEdited(platform::comctl::ListItem& row, const QString& line, const QString& display, bool older) {
    // ShowLine fills all three columns, so the display name has to be set after it or it would be
    // overwritten.
    SmtpFilterPages::ShowLine(row, line, older);
    row.setText(0, display);
}

} // namespace

SmtpFilterPages::SmtpFilterPages(fConfig_Main125& window)
    : window_(window), older_(window.Edition() == ServerTabEdition::Main) {
    for (const char* name : kLists) {
        SettingsListPage* page = PageOf(window, QLatin1String(name));
        // A window without this page is passed over, and the other lists still get their commands.
        if (!page) continue;
        page->setCommands(
            {[this, page] { New(*page); }, [this, page] { Edit(*page); }, [this, page] { Remove(*page); }});
    }
}

void SmtpFilterPages::Register() {
    SettingsPages::RegisterPart(QStringLiteral("smtp filters"), [](fConfig_Main125& window) {
        return std::make_unique<SmtpFilterPages>(window);
    });
    for (const char* name : kLists) {
        const QString list = QLatin1String(name);
        SettingsFileHandlers handlers;
        handlers.load = [list](fConfig_Main125& window, SettingsIo& io) {
            SmtpFilterPages* part = window.Part<SmtpFilterPages>();
            return part ? part->Load(list, io) : ReadState::NotRead;
        };
        handlers.save = [list](fConfig_Main125& window, SettingsIo& io) {
            SmtpFilterPages* part = window.Part<SmtpFilterPages>();
            return part && part->Save(list, io);
        };
        // The result of Find is used unchecked, so each name in kLists needs an entry in
        // SettingsListTable.
        SettingsFiles::Register(SettingsListTable::Find(list)->file, handlers);
    }
}

void SmtpFilterPages::ShowLine(platform::comctl::ListItem& row, const QString& line, bool older) {
    const FilterLine::Row shown = older ? FilterLine::PresentOlder(line) : FilterLine::Present(line);
    row.setText(0, shown.command);
    row.setText(1, shown.arguments);
    row.setText(2, shown.ignore);
}

ReadState SmtpFilterPages::Load(const QString& list, SettingsIo& io) {
    SettingsListPage* page = PageOf(window_, list);
    if (!page) return ReadState::NotRead;
    const QString tag = page->Traits().file;
    bool exists = false;
    // A failed check or read returns before the list and files_ are touched, while a missing file
    // goes on with empty text.
    if (io.Exists(tag, QString(), exists) != SettingsIo::Outcome::Done) return ReadState::NotRead;
    QString text;
    if (exists && io.Read(tag, QString(), text) != SettingsIo::Outcome::Done) return ReadState::NotRead;

    FilterLineFile file = FilterLineFile::Parse(text, [this] { return window_.pNewItemKey(); });
    platform::comctl::ListView* view = page->list();
    view->setRedraw(false);
    view->clear();
    for (const FilterLineFile::Entry& entry : file.Entries()) {
        platform::comctl::ListItem* row = view->addItem(entry.key, QString());
        row->setTag(entry.line);
        ShowLine(*row, entry.line, older_);
    }
    view->sort();
    view->setRedraw(true);
    // The move has to follow the loop, which still reads the entries of file.
    files_.insert(list, std::move(file));
    return ReadState::Loaded;
}

bool SmtpFilterPages::Save(const QString& list, SettingsIo& io) {
    SettingsListPage* page = PageOf(window_, list);
    if (!page) return false;
    QHash<QString, QString> lines;
    const platform::comctl::ListView* view = page->list();
    for (int i = 0; i < view->count(); ++i)
        lines.insert(view->item(i)->key(), view->item(i)->tag());
    // A removed row shows only by its key being absent from lines, as Remove does not touch
    // files_. For a list that was never loaded, value gives a default FilterLineFile.
    return io.Write(page->Traits().file, QString(), files_.value(list).Write(lines)) ==
           SettingsIo::Outcome::Done;
}

void SmtpFilterPages::New(SettingsListPage& page) {
    QString sAction, sDisplay;
    if (!Asked(&window_, [&] { return Ask(sAction, sDisplay, !older_); })) return;
    const QString key = window_.pNewItemKey();
    platform::comctl::ListView* view = page.list();
    platform::comctl::ListItem* row = view->addItem(key, sDisplay);
    row->setTag(sAction);
    ShowEdited(*row, sAction, sDisplay, older_);
    // Without this the FilterLineFile that Save writes through would not know the new row's key.
    // The name in the traits must be the one Load stored the file under.
    files_[page.Traits().name].Append(key);
    ShowWritten(page, *row);
}

void SmtpFilterPages::Edit(SettingsListPage& page) {
    RowEdit edit(page);
    if (!edit.selected()) return;
    // The editor starts from the tag, which is the line itself; the columns hold only a reading of
    // it.
    QString sAction = edit.selected()->tag(), sDisplay = edit.selected()->text(0);
    platform::comctl::ListItem* row = edit.Ask(&window_, [&] { return Ask(sAction, sDisplay, !older_); });
    if (!row) return;
    row->setTag(sAction);
    ShowEdited(*row, sAction, sDisplay, older_);
    ShowWritten(page, *row);
}

void SmtpFilterPages::Remove(SettingsListPage& page) {
    using platform::ui::Answer;
    using platform::ui::Buttons;
    using platform::ui::Icon;
    platform::comctl::ListView* view = page.list();
    if (!view->selectedItem()) {
        platform::ui::msgBox(QStringLiteral("There are no Corvane filters selected."), Buttons::OK,
                             Icon::Information);
        return;
    }
    // The guard is made before the question because a message box runs its own event loop, in
    // which the window can close. If it did, the page must not be used even after a Yes.
    const platform::ui::FormGuard guard(&window_);
    if (platform::ui::msgBox(
            QStringLiteral("Are you sure you want to delete the selected Corvane filter(s)?"), Buttons::YesNo,
            Icon::None) != Answer::Yes ||
        !guard)
        return;
    page.RemoveSelected();
}
