/*
 * Edits a message filter, which is a server file holding one filter line per row. GetFilter either
 * starts blank or loads the existing file into the list, and then runs the window modally. Each
 * row keeps its complete line in its tag, and the tags in row order are what the update handler
 * writes back. Before writing, that handler checks that a new name is still free or that an
 * existing file still matches the content kept in loaded_. Server calls and nested dialogs can
 * outlive the window, so a form guard or the call's answer is checked before members are touched
 * again.
 */
#include "fConfig_MsgFilter.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/FilterLine.h"
#include "console/foundation/IFilterLineEditor.h"
#include "console/foundation/IMessageFilterEditor.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerFileCheck.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/LongWords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;

namespace {

// The filters folder as it is read and as it is written.
const QString kReadFolder = QStringLiteral("\\filters");
const QString kWriteFolder = QStringLiteral("/filters");

// A name passes if it is valid either as a user name or as an e-mail address. Trimming works on a
// copy, so callers have to trim the name they go on to use.
bool IsValidFilterName(QString name) {
    name = name.trimmed();
    return modGeneral::IsValidUserName(name, false) || modGeneral::IsValidEmailAddress(name, false);
}

// Opens the line editor on a line; true on OK with the new line and its command.
bool EditLine(QString& line, QString& command) {
    // The last argument tells the line editor that this list offers no white-list flag. The box is
    // then disabled there, and a line that carried the flag comes back without it once confirmed.
    return AskNewForm<IFilterLineEditor>(IFilterLineEditor::WindowName, [&](IFilterLineEditor& editor) {
        return editor.GetFilter(line, command, false);
    });
}

} // namespace

fConfig_MsgFilter::fConfig_MsgFilter(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IMessageFilterEditor::WindowName);
    setWindowTitle(QStringLiteral("Message Filter"));

    auto* layout = new QVBoxLayout(this);
    DialogKit::AddHeader(
        this, layout, QStringLiteral("EXECFILTER"),
        QStringLiteral("Message Filters allow you to execute multiple Corvane filters.  This is used "
                       "improve the orginization for filters running on the server."),
        pbIcon_, lblCaption_);
    layout->addWidget(DialogKit::Line(QStringLiteral("linHeader"), this));

    txtFilterName_ = DialogKit::LineEdit(this, "txtFilterName");
    platform::ui::keepNameReadable(txtFilterName_);
    txtFilterName_->setMaxLength(255);
    txtDescription_ = DialogKit::LineEdit(this, "txtDescription");
    txtDescription_->setMaxLength(255);
    lblFilterName_ =
        DialogKit::Label(this, "lblFilterName", QStringLiteral("&Message Filter Name"), txtFilterName_);
    auto* grid = new QGridLayout;
    grid->addWidget(lblFilterName_, 0, 0);
    grid->addWidget(txtFilterName_, 0, 1);
    grid->addWidget(DialogKit::Label(this, "lblDescription", QStringLiteral("&Description"), txtDescription_),
                    1, 0);
    grid->addWidget(txtDescription_, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    OrderedList::Parts parts;
    parts.list = QStringLiteral("lvFilters");
    parts.columns = {{FilterLine::CommandHeader, 1440},
                     {FilterLine::ArgumentsHeader, 1440},
                     {FilterLine::IgnoreHeader, 2130}};
    parts.addName = QStringLiteral("cmdFilterNew");
    parts.addCaption = QStringLiteral("&New");
    parts.editName = QStringLiteral("cmdFilterEdit");
    parts.editCaption = QStringLiteral("&Edit");
    parts.removeName = QStringLiteral("cmdFilterRemove");
    parts.removeCaption = QStringLiteral("&Remove");
    parts.upName = QStringLiteral("cmdFilterUp");
    parts.downName = QStringLiteral("cmdFilterDown");
    parts.menu = QStringLiteral("mnuFilter");
    parts.menuNewCaption = QStringLiteral("&New Corvane Filter...");
    parts.keyPrefix = QStringLiteral("PARAM-");
    filters_ = new OrderedList(parts, this);
    layout->addWidget(
        DialogKit::Label(this, "lblFilters", QStringLiteral("E&xecute Filters"), filters_->list()));
    layout->addWidget(filters_, 1);

    layout->addWidget(DialogKit::Line(QStringLiteral("linButtons"), this));
    auto* buttons = new QHBoxLayout;
    DialogKit::AddUpdateCancel(this, buttons, cmdUpdate_, cmdCancel_);
    layout->addLayout(buttons);
    resize(480, 420);

    // Only new, edit and remove are handled here. Up and Down have no handler in this class, and
    // the update handler simply takes the rows in whatever order they stand.
    connect(filters_, &OrderedList::newRequested, this, &fConfig_MsgFilter::cmdFilterNew_Click);
    connect(filters_, &OrderedList::editRequested, this, &fConfig_MsgFilter::cmdFilterEdit_Click);
    connect(filters_, &OrderedList::removeRequested, this, &fConfig_MsgFilter::cmdFilterRemove_Click);
    connect(cmdUpdate_, &QPushButton::clicked, this, &fConfig_MsgFilter::cmdUpdate_Click);
    CancelBy(cmdCancel_);
}

platform::comctl::ListView* fConfig_MsgFilter::lvFilters() const {
    return filters_->list();
}

// An empty FileName asks for a new filter; any other value names an existing file, which is loaded
// before the window is shown. Both arguments change only after confirmation, when the file has
// already been written.
bool fConfig_MsgFilter::GetFilter(QString& FileName, QString& Description) {
    lvFilters()->clear();
    if (FileName.isEmpty()) {
        cmdUpdate_->setText(QStringLiteral("&Add"));
        txtFilterName_->clear();
        txtDescription_->clear();
    } else {
        cmdUpdate_->setText(QStringLiteral("&Update"));
        // An existing filter keeps its name. The disabled state of the name field is also what the
        // update handler reads later to tell an existing filter from a new one, so enabling the
        // field would change which check runs before the write.
        lblFilterName_->setEnabled(false);
        txtFilterName_->setEnabled(false);
        QPalette face = txtFilterName_->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        txtFilterName_->setPalette(face);
        // Drops the four characters of the ".tab" extension, so "spam.tab" is shown as "spam". The
        // update handler appends the extension again when it builds the file name.
        txtFilterName_->setText(FileName.left(FileName.size() - 4));
        txtDescription_->setText(Description);
        // A file that could not be read must not open as an empty list: saving it would replace
        // the whole filter with what was typed here.
        const platform::ui::FormGuard guard(this);
        if (!pLoadFilterFile(FileName) || !guard) return false;
    }
    if (!RunModal()) return false;
    Description = txtDescription_->text();
    // The name goes back trimmed and in the case it was typed, without the lower-casing and the
    // extension that the update handler applies to the file's name.
    FileName = txtFilterName_->text().trimmed();
    return true;
}

bool fConfig_MsgFilter::pLoadFilterFile(const QString& FileName) {
    if (!ServerConnection::Current().IsConnected()) return false;
    ServerFileCheck::Content content;
    const CallAnswer answer = ServerFileCheck::ReadFile(ServerCall(this), FileName, kReadFolder, content);
    if (!answer.Proceed()) return false;
    // Kept as the reference copy that the update handler compares with the server's file before it
    // overwrites it. It is set for a missing file too, so a file that has appeared since can be
    // told apart from one that was never there.
    loaded_ = content;
    if (!content) return true; // a filter whose file is gone opens empty
    const QStringList lines = content->split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        // Blank lines and lines starting with # get no row. The text "# note", CRLF, "a", CRLF
        // splits into three parts, of which only "a" becomes a row; the last part is the empty one
        // after the final CRLF. Since saving writes just the rows, skipped lines are not written
        // back.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        setRow(filters_->NextKey(), line, FilterLine::Present(line).command);
    }
    return true;
}

// Serves adding and changing alike: an unknown key creates the row, a known one is overwritten in
// place and keeps its position. The three texts are for display, while the tag holds the line that
// gets saved, so both must be set together.
void fConfig_MsgFilter::setRow(const QString& key, const QString& line, const QString& command) {
    const FilterLine::Row row = FilterLine::Present(line);
    ListItem* item = lvFilters()->item(key);
    if (!item) item = lvFilters()->addItem(key, command);
    item->setText(command);
    item->setText(1, row.arguments);
    item->setText(2, row.ignore);
    item->setTag(line);
}

void fConfig_MsgFilter::cmdFilterNew_Click() {
    // An empty line makes the line editor open blank, ready to add.
    QString line;
    QString command;
    const platform::ui::FormGuard guard(this);
    if (!EditLine(line, command) || !guard) return;
    setRow(filters_->NextKey(), line, command);
}

void fConfig_MsgFilter::cmdFilterEdit_Click() {
    const QList<ListItem*> selected = lvFilters()->selectedItems();
    // Editing needs exactly one selected row; with none or several the request is ignored without
    // a message.
    if (selected.size() != 1) return;
    const QString key = selected.front()->key(); // the row is found again by it afterwards
    QString line = selected.front()->tag();
    QString command = selected.front()->text();
    const platform::ui::FormGuard guard(this);
    // The guard is tested before the list because lvFilters() reads a member of this window, which
    // may be gone by then. The lookup by key comes last and drops the edit if the row has
    // disappeared, as setRow would otherwise add it again.
    if (!EditLine(line, command) || !guard || !lvFilters()->item(key)) return;
    setRow(key, line, command);
}

void fConfig_MsgFilter::cmdFilterRemove_Click() {
    if (lvFilters()->selectedItems().isEmpty()) {
        platform::ui::information(QStringLiteral("There are no Corvane filters selected."));
        return;
    }
    const platform::ui::FormGuard guard(this);
    const auto answer = platform::ui::msgBox(
        QStringLiteral("Are you sure you want to delete the selected Corvane filter(s)?"),
        platform::ui::Buttons::YesNo, platform::ui::Icon::None);
    // The guard comes first here as well, since the window may have closed while the question was
    // open.
    if (guard && answer == platform::ui::Answer::Yes) filters_->RemoveSelected();
}

ServerResult fConfig_MsgFilter::FileExistsForWrite(const QString& fileName, bool& exists) {
    // Listed the way the existence test lists, but a server without the filters folder has no
    // such file yet: the first message filter creates the folder.
    QList<cvcomm121::DirectoryList> listed;
    const ServerResult result = ServerCall()
                                    .Run([&](ICommands& c) {
                                        // Cleared inside the call so that each run of it starts
                                        // from an empty list and the count below reflects that run
                                        // alone.
                                        listed.clear();
                                        return c.FileList(fileName, kWriteFolder, listed, true);
                                    })
                                    .result;
    // The first entry of a listing does not stand for a match, so one entry means the file is
    // absent and two mean it exists. The value counts only when the result is Done; the caller
    // checks that first.
    exists = listed.size() > 1;
    return result;
}

// Runs the local checks on name, description and rows first, so that bad input costs no server
// call. Then it makes sure the write will not overwrite something unexpected, writes the file, and
// closes the window only if the write is done. Each earlier return leaves the window open with its
// rows unchanged.
void fConfig_MsgFilter::cmdUpdate_Click() {
    // Once a call has reported the connection lost, lost_ stays set and this button does nothing
    // more in this window. The busy test ignores a click that arrives while another server call is
    // still running.
    if (lost_ || ServerConnection::Current().IsBusy()) return;
    const QString name = txtFilterName_->text().trimmed();
    if (!IsValidFilterName(name)) {
        platform::ui::warning(QStringLiteral("Invalid filter name."));
        txtFilterName_->setFocus();
        txtFilterName_->end(false);
        return;
    }
    if (!modGeneral::IsPlainText(txtDescription_->text(), true, false)) {
        platform::ui::warning(QStringLiteral("The description contains invalid characters."));
        txtDescription_->setFocus();
        txtDescription_->end(false);
        return;
    }
    if (lvFilters()->count() == 0) {
        platform::ui::warning(QStringLiteral("The message filter must contain at least one Corvane filter."));
        return;
    }
    if (!ServerConnection::Current().IsConnected()) return;
    // File names are lower case, so "Spam" is written to "spam.tab", and names differing only in
    // case lead to the same file.
    const QString fileName = name.toLower() + QStringLiteral(".tab");
    const platform::ui::FormGuard guard(this);
    // An enabled name field means a new filter, which must not replace a file of the same name.
    if (txtFilterName_->isEnabled()) {
        bool exists = false;
        const ServerResult result = FileExistsForWrite(fileName, exists);
        // This must precede the assignment to lost_, which would otherwise write into a destroyed
        // window.
        if (!guard) return;
        if (result == ServerResult::Lost) lost_ = true;
        if (result != ServerResult::Done) return;
        if (exists) {
            platform::ui::warning(QStringLiteral("The filter already exists on the server."));
            if (!guard) return;
            txtFilterName_->setFocus();
            txtFilterName_->end(false);
            return;
        }
    } else {
        // The filter's file may have been changed on the server since it was read here.
        const StaleEntry::Verdict verdict = ServerFileCheck::BeforeWrite(
            {{QStringLiteral("The message filter file ") + fileName, loaded_,
              [&](ServerFileCheck::Content& content) {
                  return ServerFileCheck::ReadFile(ServerCall(), fileName, kReadFolder, content);
              }}});
        if (!guard) return;
        if (verdict == StaleEntry::Verdict::Lost) lost_ = true;
        // Any verdict other than Act ends the update before anything is written.
        if (verdict != StaleEntry::Verdict::Act) return;
    }
    // Every line is closed with CRLF, the last one included: rows "a" and "b" give "a", CRLF, "b",
    // CRLF. The reader splits on the same separator and skips the empty part at the end.
    QString text;
    for (int i = 0; i < lvFilters()->count(); ++i)
        text += lvFilters()->item(i)->tag() + QStringLiteral("\r\n");
    const CallAnswer answer =
        ServerCall(this).Run([&](ICommands& c) { return c.FileWrite(fileName, kWriteFolder, text); });
    // Tested before anything else because the lines below touch members of the window.
    if (answer.windowGone) return;
    if (answer.Lost()) lost_ = true;
    if (!answer.Done()) return;
    CloseAsConfirmed();
}
