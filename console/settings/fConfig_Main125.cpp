/*
 * Runs the server configuration window: a page tree, a panel for each page of the edition, and a
 * model of the settings files behind them. Showing a page loads its file if that has not been
 * done; handlers chosen by file tag move the data between file and controls. OK validates the
 * files that were read, then rechecks and writes the modified ones, and those that fail stay
 * marked for another try. Waiting for the server lets window messages through, so InputBlock locks
 * the window meanwhile and FormGuard tells afterwards whether the window still exists.
 */
#include "fConfig_Main125.h"

#include "SettingsIo.h"
#include "SettingsPages.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/TreeView.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::toPixels;

namespace {

// The layout numbers of this window are twips, 1440 to the inch; they are converted here, so
// callers must not pass pixels.
void Place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

// What the line of a page whose file could not be read calls the file.
QString FileNameForPeople(const QString& tag) {
    if (tag == QLatin1String("filterlist")) return QStringLiteral("The list of message filters");
    return QStringLiteral("The file ") + tag;
}

// What the record of a save calls a file.
QString ChangeNameOf(const QString& tag) {
    if (tag == QLatin1String("filterlist")) return QStringLiteral("the list of message filters");
    return tag;
}

} // namespace

// Closes the window to input while the model waits for the server, which keeps window messages
// flowing: a click on another page or a changed box would otherwise go unmarked or start a second
// server call. Disabling the window takes the focus from the control that had it (the page tree,
// when the administrator walks it with the arrow keys); it gets it back when the window opens
// again, or the keys would reach nothing.
class fConfig_Main125::InputBlock {
public:
    // Blocks can nest, and talking_ counts them: with two, it goes 0, 1, 2, 1, 0. Only the
    // outermost one disables the window and, when it ends, enables it again. The focus is noted
    // first because disabling the window clears it.
    explicit InputBlock(fConfig_Main125& w) : w_(&w) {
        if (w_->talking_++ != 0) return;
        focus_ = w_->focusWidget();
        w_->setEnabled(false);
    }
    ~InputBlock() {
        // The window can be destroyed during the wait. The pointer is then null, and there is
        // neither a count to lower nor a window to enable.
        if (!w_ || --w_->talking_ != 0) return;
        w_->setEnabled(true);
        // Only when nothing else took the focus meanwhile, and only to a control still usable.
        if (focus_ && focus_->isEnabled() && focus_->isVisible() && !w_->focusWidget())
            focus_->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<fConfig_Main125> w_;
    QPointer<QWidget> focus_;
};

fConfig_Main125::fConfig_Main125(QWidget* parent) : fConfig_Main125(ServerTabEdition::Main125, parent) {}

fConfig_Main125::fConfig_Main125(ServerTabEdition edition, QWidget* parent)
    : platform::ui::Form(parent), edition_(edition), tags_(SettingsFiles::TagsOf(VersionOf(edition))),
      pages_(SettingsPages::TreeOf(edition)) {
    setObjectName(FormNameOf(edition));
    switch (edition) {
    case ServerTabEdition::Main125:
        setWindowTitle(QStringLiteral("Corvane Server Configuration 1.25"));
        break;
    case ServerTabEdition::Main124:
        setWindowTitle(QStringLiteral("Corvane Server Configuration 1.24"));
        break;
    default:
        setWindowTitle(QStringLiteral("Corvane Server Configuration"));
        break;
    }
    BuildControls();
    for (const QString& tag : tags_)
        files_.insert(tag, FileState{});
    // One editor at a time, whatever its edition. A duplicate gets its controls but no parts, no
    // tree nodes and no file from the server.
    if (RaiseOtherEditor()) {
        duplicate_ = true;
        // The object is still being constructed, so unloading it waits for the event loop. If it
        // is shown before that, showEvent hides it.
        QTimer::singleShot(0, this, [this] { platform::ui::unload(this); });
        return;
    }
    // A maker may return null, and then adds no part. The parts are made after the controls
    // because they are given this window to work with.
    for (const SettingsPages::PartMaker& make : SettingsPages::PartMakers())
        if (auto part = make(*this)) parts_.push_back(std::move(part));
    Form_Load();
}

fConfig_Main125::~fConfig_Main125() {
    // The tree clears its selection as it goes with the window: nothing of this window may run then.
    tvOptions_->disconnect(this);
    for (const auto& part : parts_)
        part->ReleaseMenus();
}

QString fConfig_Main125::FormNameOf(ServerTabEdition edition) {
    switch (edition) {
    case ServerTabEdition::Main:
        return SettingsWindow::Main;
    case ServerTabEdition::Main123:
        return SettingsWindow::Main123;
    case ServerTabEdition::Main124:
        return SettingsWindow::Main124;
    case ServerTabEdition::Main125:
        break;
    }
    return SettingsWindow::Main125;
}

// This number selects the list of files in the constructor and the rules in
// pConfigValidate_Server. Main stands for 122 although its name carries no number; Main125 leaves
// the switch and gets 125 at the end.
qint32 fConfig_Main125::VersionOf(ServerTabEdition edition) {
    switch (edition) {
    case ServerTabEdition::Main:
        return 122;
    case ServerTabEdition::Main123:
        return 123;
    case ServerTabEdition::Main124:
        return 124;
    case ServerTabEdition::Main125:
        break;
    }
    return 125;
}

QStringList fConfig_Main125::PageKeys() const {
    QStringList keys;
    for (const SettingsPage& page : pages_)
        keys << page.key;
    return keys;
}

bool fConfig_Main125::RaiseOtherEditor() {
    for (const QLatin1String name :
         {SettingsWindow::Main, SettingsWindow::Main123, SettingsWindow::Main124, SettingsWindow::Main125}) {
        QWidget* open = platform::ui::loadedForm(name);
        // The search can find this window under its own name; counting it would make the window
        // unload itself as a duplicate.
        if (!open || open == this) continue;
        open->raise();
        open->activateWindow();
        return true;
    }
    return false;
}

void fConfig_Main125::BuildControls() {
    resize(toPixels(11130), toPixels(6330));

    tvOptions_ = new platform::comctl::TreeView(this);
    tvOptions_->setObjectName(QStringLiteral("tvOptions"));
    tvOptions_->setHeaderHidden(true);
    Place(tvOptions_, 180, 180, 3255, 5085);

    fraBorder_ = new QGroupBox(this);
    fraBorder_->setObjectName(QStringLiteral("fraBorder"));
    Place(fraBorder_, 3540, 60, 7395, 5205);

    // Only the edition's own pages get a panel: the controls, lists and menus of a page it lacks
    // are never made, so nothing of them can be read, shown or written.
    QList<bool> own(SettingsPages::PanelCount, false);
    for (const SettingsPage& page : pages_)
        own[page.panel] = true;
    // The four lists hold one entry for each panel number, null where the edition lacks the page.
    // An index therefore means the same panel in all of them and in SettingsPages::OfPanel, and
    // code that walks the lists has to test for null.
    for (int i = 0; i < SettingsPages::PanelCount; ++i) {
        if (!own.at(i)) {
            pbOption_ << nullptr;
            lblOption_ << nullptr;
            lblNotRead_ << nullptr;
            pageBody_ << nullptr;
            continue;
        }
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("pbOption%1").arg(i));
        page->setProperty("Tag", SettingsPages::OfPanel(i).file);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // This hidden label carries the page's key; ShowPageOf compares it with the key of the
        // tree node to find the panel.
        auto* key = new QLabel(SettingsPages::OfPanel(i).key, page);
        key->setObjectName(QStringLiteral("lblOption%1").arg(i));
        key->hide();
        auto* notRead = new QLabel(page);
        notRead->setObjectName(QStringLiteral("lblNotRead%1").arg(i));
        notRead->setWordWrap(true);
        notRead->hide();
        // The controls sit in a body of their own so that ShowReadState can disable them while the
        // notice above them stays enabled.
        auto* body = new QWidget(page);
        body->setObjectName(QStringLiteral("pageBody%1").arg(i));
        layout->addWidget(notRead);
        layout->addWidget(body, 1);
        page->hide();
        pbOption_ << page;
        lblOption_ << key;
        lblNotRead_ << notRead;
        pageBody_ << body;
    }

    cmdOk_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setAutoDefault(false);
    Place(cmdOk_, 8640, 5760, 1095, 375);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    Place(cmdCancel_, 9840, 5760, 1095, 375);
    setCancelButton(cmdCancel_);

    // pShowPage selects a node itself and then shows the page. Without the flag its selection
    // would also arrive here, and the page would be shown twice.
    connect(tvOptions_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!selecting_) tvOptions_NodeClick();
    });
    connect(cmdOk_, &QPushButton::clicked, this, &fConfig_Main125::cmdOk_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &fConfig_Main125::cmdCancel_Click);
}

void fConfig_Main125::Form_Load() {
    // The order matters: the parts learn the server version, make their menus and set up their
    // lists before the first page is shown at the end, because showing it reads a file into those
    // controls.
    loading_ = false;

    // Without a server object the parts are given version 0.
    const qint32 version = ServerConnection::Current().Server()
                               ? ServerConnection::Current().Server()->ServerVersionNumeric()
                               : 0;
    for (const auto& part : parts_)
        part->ApplyServerVersion(version);

    for (FileState& file : files_)
        file = FileState{};

    for (const auto& part : parts_)
        part->CreateMenus();

    const bool administrators =
        !modStartup::AccessSecurity || modStartup::AccessSecurity->ServerConfiguration() == 0;
    for (const SettingsPage& page : pages_) {
        // These two pages get a tree node only when no access restrictions are loaded or
        // ServerConfiguration is 0. Their panels exist all the same; just the way to them through
        // the tree is left out.
        if (page.file == QLatin1String("ctrlaccounts.tab") || page.file == QLatin1String("ctrl.ipmap.tab"))
            if (!administrators) continue;
        if (page.parent.isEmpty())
            tvOptions_->addNode(page.key, page.text);
        else
            tvOptions_->addNode(page.key, page.text, page.parent);
    }
    for (const char* top : {"server", "spam", "filter", "admin"})
        if (platform::comctl::TreeNode* node = tvOptions_->node(QLatin1String(top))) node->setExpanded(true);

    for (const auto& part : parts_)
        part->SetUpLists();

    for (QWidget* page : pbOption_) {
        if (!page) continue;
        Place(page, 3720, 360, 7035, 4755);
        page->raise();
    }

    pShowPage(QStringLiteral("server"));
}

// --- The file model ------------------------------------------------------------------------------

void fConfig_Main125::pConfigLoad(const QString& tag) {
    // Reads one file and records the result. A tag outside this edition has no entry in files_ and
    // is ignored.
    const QString name = tag.toLower();
    const auto file = files_.find(name);
    if (file == files_.end()) return;
    // No second call is started while one is running. The state stays as it was, so a page whose
    // file is unread shows its notice and tries again when it is next shown.
    if (ServerConnection::Current().IsBusy()) {
        ShowReadState(name);
        return;
    }
    platform::ui::FormGuard guard(this);
    const SettingsFileHandlers& handlers = SettingsFiles::Handlers(name);
    SettingsIo::Reads reads;
    SettingsIo io(&reads);
    ReadState result;
    {
        InputBlock block(*this);
        loading_ = true;
        // A file with a load handler is read by that handler; the others go through ReadTable as a
        // single table.
        result = handlers.load ? handlers.load(*this, io) : ReadTable(name, handlers, io);
        loading_ = false;
    }
    // The window may be gone after the wait, and the lines below use its members.
    if (!guard) return;
    FileState& state = files_[name];
    // A file that was not there stays so when looking again fails.
    if (!(result == ReadState::NotRead && state.state == ReadState::Absent)) state.state = result;
    // These records are what pConfigUpdate rechecks before it writes. A failed attempt must not
    // replace those of an earlier read.
    if (result != ReadState::NotRead) state.reads = std::move(reads);
    ShowReadState(name);
}

ReadState fConfig_Main125::ReadTable(const QString& tag, const SettingsFileHandlers& handlers,
                                     SettingsIo& io) {
    bool exists = false;
    // Absent and NotRead differ in what may follow: an absent file starts as an empty table and
    // can be created by a save, while a file whose existence could not be learned must not be
    // written.
    if (io.Exists(tag, QString(), exists) != SettingsIo::Outcome::Done) return ReadState::NotRead;
    if (!exists) {
        files_[tag].table = ServerTable();
        return ReadState::Absent;
    }
    QString text;
    if (io.Read(tag, QString(), text) != SettingsIo::Outcome::Done) return ReadState::NotRead;
    ServerTable table = ServerTable::Parse(text);
    if (handlers.read) handlers.read(*this, table);
    // The table is kept after its rows are shown because Save produces the new text through its
    // Write.
    files_[tag].table = std::move(table);
    return ReadState::Loaded;
}

bool fConfig_Main125::pConfigIsLoaded(const QString& tag) const {
    // True for Loaded only. An absent file does not count, which is why ShowPageOf looks for it
    // again.
    return ReadStateOf(tag) == ReadState::Loaded;
}

ReadState fConfig_Main125::ReadStateOf(const QString& tag) const {
    const auto file = files_.constFind(tag.toLower());
    // Tags are compared in lower case, and an unknown one reads as NotRead rather than getting a
    // new entry.
    return file == files_.constEnd() ? ReadState::NotRead : file->state;
}

bool fConfig_Main125::pConfigIsModified() const {
    for (const FileState& file : files_)
        if (file.modified) return true;
    return false;
}

bool fConfig_Main125::IsModified(const QString& tag) const {
    const auto file = files_.constFind(tag.toLower());
    return file != files_.constEnd() && file->modified;
}

void fConfig_Main125::MarkModified(const QString& tag) {
    const auto file = files_.find(tag.toLower());
    if (file != files_.end()) file->modified = true;
}

bool fConfig_Main125::pConfigValidate() {
    // Stops at the first refusal, so the user sees one message at a time. A file that was not read
    // is skipped, as pConfigUpdate will not write it either.
    for (const QString& tag : tags_) {
        if (ReadStateOf(tag) == ReadState::NotRead) continue;
        const SettingsFileHandlers& handlers = SettingsFiles::Handlers(tag);
        if (handlers.validate && !handlers.validate(*this)) return false;
    }
    return true;
}

QStringList fConfig_Main125::pConfigUpdate(PartialSave* save, QStringList* declined) {
    // Writes the modified files in the order of tags_ and returns the tags of those not saved. Say
    // a, b and c are modified and the connection drops while b is written: a is saved and no
    // longer marked, b is recorded as lost, c is not tried, and the result is b and c.
    QStringList unsaved;
    platform::ui::FormGuard guard(this);
    SettingsIo io;
    InputBlock block(*this);
    // A file that was never read is never written: the server's file would be lost.
    const auto toWrite = [this](const QString& tag) {
        const FileState& file = files_[tag];
        return file.modified && file.state != ReadState::NotRead;
    };
    // The whole plan is recorded before the first file is sent, so the record also names the files
    // that a lost connection keeps from being reached.
    if (save)
        for (const QString& tag : tags_)
            if (toWrite(tag)) save->Plan(ChangeNameOf(tag));
    for (const QString& tag : tags_) {
        if (!toWrite(tag)) continue;
        FileState& file = files_[tag];
        if (io.lost()) {
            unsaved << tag;
            continue;
        }
        // Another administrator may have changed the file since it was read: read it again first.
        const SettingsIo::Outcome check = io.Recheck(file.reads);
        // With the window gone, files_ and tags_ are gone too. The loop has to end here, and files
        // after this one are not added to the result.
        if (!guard) return unsaved << tag;
        bool saved = false;
        if (check == SettingsIo::Outcome::Done) {
            // The file's records are attached to io only for this save and detached before io goes
            // on to the next file.
            io.setReads(&file.reads);
            if (save) save->Sending(ChangeNameOf(tag));
            saved = Save(tag, io);
            io.setReads(nullptr);
            // A save that fails with the connection lost is recorded as Lost and not as Failed,
            // because the write may still have reached the server.
            if (save)
                save->Sent(ChangeNameOf(tag), saved       ? ServerResult::Done
                                              : io.lost() ? ServerResult::Lost
                                                          : ServerResult::Failed);
        } else if (save && check != SettingsIo::Outcome::Lost) {
            // The recheck was declined or failed while the connection held, so nothing was sent
            // for this file.
            save->Kept(ChangeNameOf(tag));
        }
        if (!guard) return saved ? unsaved : unsaved << tag;
        if (!saved) {
            unsaved << tag;
            // A declined file is in both lists; cmdOk_Click takes it out of the unsaved ones
            // before it shows its message.
            if (check == SettingsIo::Outcome::Declined && declined) *declined << tag;
            continue;
        }
        // Only a successful save clears the mark. A file that was absent becomes Loaded, since the
        // server now has it.
        file.modified = false;
        file.state = ReadState::Loaded;
    }
    return unsaved;
}

bool fConfig_Main125::Save(const QString& tag, SettingsIo& io) {
    const SettingsFileHandlers& handlers = SettingsFiles::Handlers(tag);
    // A file with its own save handler is left to it. For the others the table is written with the
    // rows from the controls; without a rows handler the list is empty, and whenEmpty goes along
    // for that case.
    if (handlers.save) return handlers.save(*this, io);
    const QList<ServerTable::Row> rows = handlers.rows ? handlers.rows(*this) : QList<ServerTable::Row>();
    const QString text = files_[tag].table.Write(rows, handlers.whenEmpty);
    return io.Write(tag, QString(), text) == SettingsIo::Outcome::Done;
}

void fConfig_Main125::ShowReadState(const QString& tag) {
    const bool notRead = ReadStateOf(tag) == ReadState::NotRead;
    for (int i = 0; i < pbOption_.size(); ++i) {
        // Several pages may show the same file, so the loop goes on after a match. The tag is
        // compared as it stands, so it has to be passed in lower case.
        if (!pbOption_[i] || SettingsPages::OfPanel(i).file != tag) continue;
        pageBody_[i]->setEnabled(!notRead);
        lblNotRead_[i]->setText(FileNameForPeople(tag) +
                                QStringLiteral(" could not be read from the server. It is read again when "
                                               "this page is shown the next time."));
        lblNotRead_[i]->setVisible(notRead);
    }
}

void fConfig_Main125::pShowPage(const QString& key) {
    // A page without a tree node can still be shown; just the selection is skipped.
    if (platform::comctl::TreeNode* node = tvOptions_->node(key)) {
        selecting_ = true;
        tvOptions_->setCurrentItem(node);
        node->setSelected(true);
        selecting_ = false;
    }
    ShowPageOf(key);
}

void fConfig_Main125::tvOptions_NodeClick() {
    if (platform::comctl::TreeNode* node = tvOptions_->selectedNode()) ShowPageOf(node->key());
}

void fConfig_Main125::ShowPageOf(const QString& key) {
    // Only the edition's own pages: it has no panel for the others.
    bool own = false;
    for (const SettingsPage& page : pages_)
        own = own || page.key == key;
    if (!own) return;
    for (int i = 0; i < lblOption_.size(); ++i) {
        if (!lblOption_[i] || lblOption_[i]->text() != key) continue;
        const QString tag = SettingsPages::OfPanel(i).file;
        const FileState& file = files_[tag];
        // A file the administrator has begun to create is not looked for again.
        const bool created = file.state == ReadState::Absent && file.modified;
        // A loaded file is not read again. One that is unread or absent is tried on each showing,
        // unless the user has already changed the absent one: reading would then replace the new
        // entries.
        if (!pConfigIsLoaded(tag) && !created) {
            platform::ui::FormGuard guard(this);
            pConfigLoad(tag);
            if (!guard) return;
        }
        break;
    }
    // The panels change only after the load, so the previous page stays in view while the server
    // is awaited.
    for (int i = 0; i < pbOption_.size(); ++i)
        if (pbOption_[i]) pbOption_[i]->setVisible(lblOption_[i]->text() == key);
    currentPage_ = key;
    // pPageCaption adds to the title it finds, so the title has to be empty first.
    fraBorder_->setTitle(QString());
    pPageCaption(tvOptions_->selectedNode());
}

void fConfig_Main125::pPageCaption(platform::comctl::TreeNode* node) {
    // Walks from the node up to the root and puts each parent in front: a node "Rules" under
    // "Filter" gives "Rules" first and then "Filter - Rules".
    for (; node; node = node->parentNode()) {
        const QString caption = fraBorder_->title();
        fraBorder_->setTitle(caption.isEmpty() ? node->text()
                                               : node->text() + QStringLiteral(" - ") + caption);
    }
}

QString fConfig_Main125::pNewItemKey() {
    // The counter is raised on each call, so a key does not come back after its item is removed.
    // With the counter at 4 the next key is PARAM-5.
    return QStringLiteral("PARAM-") + QString::number(++keyCounter_);
}

bool fConfig_Main125::pIsValidIPAddress(const QString& text) {
    return SettingsChecks::IsValidIPAddress(text);
}

bool fConfig_Main125::pConfigValidate_CtrlAccounts(int accountRows, const QStringList& restrictedKeys) {
    if (!IsModified(QStringLiteral("ctrlaccounts.tab"))) return true;
    QString refusal;
    // The missing administrator outranks the names: once a refusal is set, the loop below ends at
    // once.
    if (accountRows <= 0) refusal = QStringLiteral("You must have at least one Server Administrator.");
    for (const QString& key : restrictedKeys) {
        if (!refusal.isEmpty()) break;
        QString name = key;
        // The check works on a copy and has to leave it equal to the key. A name that would pass
        // only in an altered form is refused.
        if (modGeneral::IsValidUserName(name, false) && name == key) continue;
        refusal = QStringLiteral("The access of the server administrator \"") + key +
                  QStringLiteral("\" cannot be restricted: the name is not a valid user name. Give it "
                                 "full access, or remove it and add it again under a valid name.");
    }
    if (refusal.isEmpty()) return true;
    // The page is shown before the message, so the user sees behind it what has to be corrected.
    pShowPage(QStringLiteral("admin"));
    platform::ui::msgBox(refusal, Buttons::OK, Icon::Exclamation);
    return false;
}

bool fConfig_Main125::pConfigValidate_Server(const ServerBoxes& boxes) {
    // The edition's version goes along because the rules are chosen by it. A refusal names the
    // page to show, which need not be the current one.
    const auto refusal = SettingsChecks::Server(boxes, VersionOf(edition_));
    if (!refusal) return true;
    pShowPage(refusal->page);
    platform::ui::msgBox(refusal->message, Buttons::OK, Icon::Exclamation);
    return false;
}

// --- OK, Cancel and closing ----------------------------------------------------------------------

void fConfig_Main125::cmdOk_Click() {
    if (!pConfigIsModified()) {
        CloseForm();
        return;
    }
    if (!pConfigValidate()) return;
    // The files go to the server: while another operation runs there, the window stays with
    // every change, for OK once it has ended.
    if (ServerCall::RefusedWhileBusy()) return;
    platform::ui::FormGuard guard(this);
    // The record outlives the window, which a lost connection unloads.
    PartialSave save;
    QStringList declined;
    QStringList unsaved = pConfigUpdate(&save, &declined);
    // Reported when the outcome of some file is unknown, or when the window is gone. It comes
    // before the return below, which ends the record along with this method.
    if (!save.Unknown().isEmpty() || !guard) save.Report(ServerResult::Lost);
    if (!guard) return;
    // Without a connection a second try from this window is pointless, so it closes even with
    // files unsaved.
    if (unsaved.isEmpty() || !ServerConnection::Current().IsConnected()) {
        CloseForm();
        return;
    }
    // The files the administrator chose to leave as the server has them keep their changes here
    // without a further word.
    unsaved.removeIf([&](const QString& tag) { return declined.contains(tag); });
    // When all the remaining files were declined, the window stays open with their changes and
    // shows no message.
    if (unsaved.isEmpty()) return;
    platform::ui::msgBox(QStringLiteral("These files could not be saved on the server:\r\n\r\n") +
                             unsaved.join(QStringLiteral("\r\n")) +
                             QStringLiteral("\r\n\r\nYour changes to them are kept. Press OK to try again, "
                                            "or Cancel to discard them."),
                         Buttons::OK, Icon::Exclamation);
}

void fConfig_Main125::cmdCancel_Click() {
    // A cancel that arrives during a server call is ignored, because the code waiting for the
    // server still uses the window.
    if (talking_) return;
    if (!AskDiscard()) return;
    CloseForm();
}

bool fConfig_Main125::HoldsUnsavedChanges() const {
    // While OK is saving, the changes are on their way to the server.
    return !talking_ && pConfigIsModified();
}

bool fConfig_Main125::AskDiscard() {
    if (!pConfigIsModified()) return true;
    return platform::ui::msgBox(
               QStringLiteral("Are you sure you want to cancel?  Any changes made will be lost."),
               Buttons::YesNo, Icon::Question) == Answer::Yes;
}

void fConfig_Main125::CloseForm() {
    hide();
    platform::ui::unload(this);
}

void fConfig_Main125::closeEvent(QCloseEvent* e) {
    // Only closing by the user leads to the question; cmdCancel_Click has already asked before it
    // unloads the window.
    if (platform::ui::closeReason(this, *e) == platform::ui::CloseReason::User) {
        // Closed while the server is awaited: the wait ends (the console disconnects), and OK,
        // if it was saving, tells what reached the server.
        if (talking_) modGeneral::CancelServerWait();
        // Even after the wait is cancelled this close is refused: the waiting code is still on the
        // call stack and has yet to finish its work with the window.
        if (talking_ || !AskDiscard()) {
            e->ignore();
            return;
        }
    }
    platform::ui::Form::closeEvent(e);
}

void fConfig_Main125::showEvent(QShowEvent* e) {
    platform::ui::Form::showEvent(e);
    // The duplicate can be shown before its unloading comes due. Hiding it is put off until the
    // show event has been handled.
    if (duplicate_) QTimer::singleShot(0, this, [this] { hide(); });
}
