/*
 * Runs the details dialog for one queued message, named by its file. ViewMessage first loads the
 * log and summary fields from the server and opens the dialog only if that worked; the message
 * itself is fetched and parsed later, when the user asks for it. The message is looked up in the
 * queue by its key each time instead of being held, because server calls and nested event loops
 * come between uses. The parsed form, the working flag and the gone flag are shared by the
 * handlers, which end the dialog as confirmed or cancelled.
 */
#include "fFroz_MessageInfo.h"

#include "BackgroundParse.h"
#include "FrozenQueue.h"
#include "fFroz_MessageHeader.h"
#include "fFroz_MessageView.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/com/ComponentLoader.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/MousePointer.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Messages larger than this are fetched inside the long-task window.
constexpr qint32 kDirectDownload = 50000;

} // namespace

fFroz_MessageInfo::fFroz_MessageInfo(QWidget* parent) : EntryDialog(parent) {
    setObjectName(fFroz_MessageInfo::WindowName);
    setWindowTitle(QStringLiteral("Undeliverable Message"));
    // No close box, no minimise or maximise: the window's own buttons end it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    QWidget* banner = DialogKit::Banner(
        QStringLiteral("Message Details"),
        QStringLiteral("This window lets you review the status and contents of an undeliverable message."),
        this, QStringLiteral("UNDELIVERABLE"));
    banner->setObjectName(QStringLiteral("Banner"));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame"));
    auto* fields = new QGridLayout(frame);
    lblValFrom_ = FrozenQueue::ValueLabel(frame, "lblValFrom", QString());
    lblValTo_ = FrozenQueue::ValueLabel(frame, "lblValTo", QString());
    lblValSent_ = FrozenQueue::ValueLabel(frame, "lblValSent", QString());
    lblValMsgFile_ = FrozenQueue::ValueLabel(frame, "lblValMsgFile", QString());
    lblValLocation_ = FrozenQueue::ValueLabel(frame, "lblValLocation", QStringLiteral("/[Lev0]/[Lev1]/"));
    lblValSize_ = FrozenQueue::ValueLabel(frame, "lblValSize", QString());
    // Each caption is paired with its value label, and the order here is the order of the grid's
    // rows.
    const std::pair<QLabel*, QLabel*> rows[] = {
        {DialogKit::Label(frame, "lblFrom", QStringLiteral("From:")), lblValFrom_},
        {DialogKit::Label(frame, "lblTo", QStringLiteral("To:")), lblValTo_},
        {DialogKit::Label(frame, "lblSent", QStringLiteral("Sent:")), lblValSent_},
        {DialogKit::Label(frame, "lblMsgFile", QStringLiteral("Message:")), lblValMsgFile_},
        {DialogKit::Label(frame, "lblLocation", QStringLiteral("Location:")), lblValLocation_},
        {DialogKit::Label(frame, "lblSize", QStringLiteral("Size:")), lblValSize_},
    };
    int r = 0;
    for (const auto& [name, shown] : rows) {
        fields->addWidget(name, r, 0);
        fields->addWidget(shown, r++, 1);
    }
    fields->setColumnStretch(1, 1);

    tcFileInfo_ = new platform::comctl::TabStrip(this);
    tcFileInfo_->setObjectName(QStringLiteral("tcFileInfo"));
    tcFileInfo_->addTab(QStringLiteral("tabServerLog"), QStringLiteral("Server Log"));
    tcFileInfo_->addTab(QStringLiteral("tabDetails"), QStringLiteral("Message Details"));
    tcFileInfo_->setMinimumSize(460, 220);

    // The two panels are children of the dialog and siblings of the tab strip. They are laid over
    // its client area by hand, so no layout keeps them in place.
    pbServerLog_ = new QWidget(this);
    pbServerLog_->setObjectName(QStringLiteral("pbServerLog"));
    txtLog_ = new QPlainTextEdit(pbServerLog_);
    txtLog_->setObjectName(QStringLiteral("txtLog"));
    txtLog_->setReadOnly(true);
    txtLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLog_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* logLayout = new QVBoxLayout(pbServerLog_);
    logLayout->setContentsMargins(6, 6, 6, 6);
    logLayout->addWidget(txtLog_);

    pbMessageDetails_ = new QWidget(this);
    pbMessageDetails_->setObjectName(QStringLiteral("pbMessageDetails"));
    auto* lblHeaders = DialogKit::Label(pbMessageDetails_, "lblHeaders", QStringLiteral("Headers:"));
    lvHeaders_ = new platform::comctl::ListView(pbMessageDetails_);
    lvHeaders_->setObjectName(QStringLiteral("lvHeaders"));
    lvHeaders_->setListStyle(platform::comctl::ListStyle::Details);
    lvHeaders_->setFullRowSelect(true);
    lvHeaders_->addColumn(QStringLiteral("Header"), 1440);
    lvHeaders_->addColumn(QStringLiteral("Value"), 4275.21);
    lvHeaders_->column(0)->setSortOrder(platform::comctl::SortOrder::Ascending);
    const auto config = modStartup::Preferences;
    // Without loaded preferences the grid lines stay off.
    lvHeaders_->setGridLines(config && config->ShowGridLines());
    if (modStartup::CommonControls6) lvHeaders_->setSortMark(true);
    lvHeaders_->sort();
    cmdDownload_ =
        DialogKit::Button(QStringLiteral("Do&wnload"), QStringLiteral("cmdDownload"), pbMessageDetails_);
    cmdViewMessage_ = DialogKit::Button(QStringLiteral("&View Message"), QStringLiteral("cmdViewMessage"),
                                        pbMessageDetails_);
    // Stays disabled until a download has been parsed completely.
    cmdViewMessage_->setEnabled(false);
    auto* detailsLayout = new QGridLayout(pbMessageDetails_);
    detailsLayout->setContentsMargins(6, 6, 6, 6);
    detailsLayout->addWidget(lblHeaders, 0, 0);
    // The list spans three rows while the buttons take the first two; the stretch on the third
    // keeps the buttons at the top.
    detailsLayout->addWidget(lvHeaders_, 1, 0, 3, 1);
    detailsLayout->addWidget(cmdDownload_, 1, 1);
    detailsLayout->addWidget(cmdViewMessage_, 2, 1);
    detailsLayout->setRowStretch(3, 1);
    detailsLayout->setColumnStretch(0, 1);
    for (QWidget* panel : {pbServerLog_, pbMessageDetails_})
        panel->hide();
    // The filter tells the dialog when the layout moves or resizes the strip, so that the panels
    // can follow it.
    tcFileInfo_->installEventFilter(this);

    cmdReschedule_ = DialogKit::Button(QStringLiteral("&Reschedule"), QStringLiteral("cmdReschedule"), this);
    cmdDelete_ = DialogKit::Button(QStringLiteral("&Delete"), QStringLiteral("cmdDelete"), this);
    cmdClose_ = DialogKit::Button(QStringLiteral("&Close"), QStringLiteral("cmdClose"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(11, 6, 11, 11);
    body->addWidget(frame);
    body->addWidget(tcFileInfo_, 1);
    DialogKit::AddButtonRow(body, {cmdReschedule_, cmdDelete_, cmdClose_});
    layout->addLayout(body, 1);
    resize(500, 520);

    setCancelButton(cmdClose_);
    connect(tcFileInfo_, &platform::comctl::TabStrip::tabClick, this, &fFroz_MessageInfo::TabSwitch);
    connect(cmdDownload_, &QPushButton::clicked, this, &fFroz_MessageInfo::cmdDownload_Click);
    connect(cmdViewMessage_, &QPushButton::clicked, this, &fFroz_MessageInfo::cmdViewMessage_Click);
    connect(cmdDelete_, &QPushButton::clicked, this, &fFroz_MessageInfo::cmdDelete_Click);
    connect(cmdReschedule_, &QPushButton::clicked, this, &fFroz_MessageInfo::cmdReschedule_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &fFroz_MessageInfo::cmdClose_Click);
    connect(lvHeaders_, &platform::comctl::ListView::columnClick, this,
            [this](int column) { lvHeaders_->toggleSort(column); });
    connect(lvHeaders_, &platform::comctl::ListView::dblClick, this, &fFroz_MessageInfo::pViewHeader);
    // Enter on the list opens the selected header, as a double click does.
    connect(lvHeaders_, &platform::comctl::ListView::keyDown, this, [this](int& keyCode, int) {
        if (modListView::TakeEnter(*lvHeaders_, keyCode)) pViewHeader();
    });
}

// Loads the summary, then runs the dialog and returns its result. False also comes back when the
// window went away during the load or the load failed.
bool fFroz_MessageInfo::ViewMessage(const QString& sMessage) {
    message_ = sMessage;
    const platform::ui::FormGuard guard(this);
    const bool loaded = pMessageInfoLoad();
    // The load makes a server call during which the window may be destroyed; the guard must be
    // tested before any member is touched again.
    if (!guard) return false;
    if (!loaded) {
        // Nothing will be shown, so the text held for the message is released, provided it is
        // still in the queue.
        if (const auto message = FrozenQueue::Find(message_)) message->ClearMessage();
        parsed_.reset();
        return false;
    }
    tcFileInfo_->setSelectedIndex(0);
    // Called directly so that the log panel is placed and visible before the dialog appears.
    TabSwitch();
    return RunModal();
}

bool fFroz_MessageInfo::pMessageInfoLoad() {
    // Set first, so that each early return below leaves the load marked as failed; only the last
    // step clears it.
    loadFailed_ = true;
    if (!FrozenQueue::Find(message_)) return false;
    const CallAnswer answer = ServerCall().Run([&](ICommands& c) { return c.FrozGetLog(message_); });
    // Removed on the server meanwhile, as the user has been told: the window does not open.
    gone_ = answer.Gone();
    if (!answer.Done()) return false;
    // Looked up again after the call, since the message may have left the queue while the server
    // was answering.
    const auto message = FrozenQueue::Find(message_);
    if (!message) return false;
    txtLog_->setPlainText(message->MessageLog());
    // An address far longer than a line breaks over lines rather than widen the window.
    using platform::ui::setBreakableText;
    setBreakableText(lblValFrom_, message->From());
    setBreakableText(lblValTo_, message->ToUser());
    setBreakableText(lblValSent_, message->TimeDate());
    setBreakableText(lblValMsgFile_, message_);
    // Levels "3" and "7" give "/3/7/".
    setBreakableText(lblValLocation_, QLatin1Char('/') + message->Lev0() + QLatin1Char('/') +
                                          message->Lev1() + QLatin1Char('/'));
    setBreakableText(lblValSize_, message->Size());
    // The size text is turned into a number here, and cmdDownload_Click uses it to choose how to
    // fetch the message.
    size_ = FrozenQueue::SizeOf(message->Size());
    loadFailed_ = false;
    return true;
}

// Fetches the message, parses it in the background and lists its headers. A size of 50000 is still
// fetched directly, while 50001 goes through the long-task window. A failed request leaves the
// dialog open with Download still enabled; a removed message or a lost connection closes it.
void fFroz_MessageInfo::cmdDownload_Click() {
    if (working_) return;
    // Large messages come inside the long-task window, small ones directly.
    const CallAnswer answer =
        size_ > kDirectDownload
            ? FrozenQueue::RunTask(QStringLiteral("Dowloading Message"),
                                   QStringLiteral("FrozList.FrozGetMsg:") + message_, this)
            : ServerCall(this).Run([&](ICommands& c) { return c.FrozGetMessage(message_); });
    // Must come before the other outcomes, because they touch members of a window that no longer
    // exists in this case.
    if (answer.windowGone) return;
    if (answer.Gone()) {
        // Removed on the server meanwhile, as the user has been told: nothing is left to show.
        gone_ = true;
        CloseAsCancelled();
        return;
    }
    if (answer.result == ServerResult::Failed) return;
    if (answer.Lost()) {
        CloseAsCancelled(); // the connection was lost
        return;
    }
    const platform::ui::FormGuard guard(this);

    // A fresh parser object for every download: one is never parsed twice.
    bool parsedWhole = false;
    // Dropped before the new object is created, so that a failure to create one leaves the pointer
    // null and not at the previous result.
    parsed_.reset();
    try {
        parsed_ = platform::com::CreateObjectAs<cvmime10::IMessage>(QStringLiteral("cvmime10.Message"));
    } catch (...) {
        parsed_.reset();
    }
    // When the parser or the message is missing, the parse is skipped, parsedWhole stays false and
    // the user gets the same notice as for a bad message.
    const auto message = FrozenQueue::Find(message_);
    if (parsed_ && message) {
        // What is parsed, shown and saved is the message as it was sent.
        const QByteArray text = FrozenQueue::SentMessage(*message);
        // Events can still arrive during the parse. The flag makes the handlers for download,
        // delete, reschedule and close return at once, and the disabled buttons show it.
        working_ = true;
        setButtonsEnabled(false);
        {
            platform::ui::WaitCursor hourglass;
            parsedWhole = BackgroundParse::Parse(parsed_, text);
        }
        // The window may have been destroyed during the parse, so the guard is tested before the
        // flag and the buttons are restored.
        if (!guard) return;
        working_ = false;
        setButtonsEnabled(true);
    }
    if (!parsedWhole) {
        platform::ui::msgBox(QStringLiteral("Could not parse the MIME message."), platform::ui::Buttons::OK,
                             platform::ui::Icon::Information);
        if (!guard) return;
        // A partial parse is kept if it yielded at least one header, so those can still be listed;
        // with none, the object is dropped.
        if (parsed_ && (!parsed_->Headers() || parsed_->Headers()->Count() < 1)) parsed_.reset();
    }
    // Redrawing is off while the rows are replaced, and is turned on again only after the sort.
    lvHeaders_->setRedraw(false);
    lvHeaders_->clear();
    if (parsed_ && parsed_->Headers()) {
        for (const auto& header : parsed_->Headers()->NewEnum()) {
            // Rows are keyed by header name, so a name that occurs several times, as Received
            // often does, gets one row with its first value.
            if (lvHeaders_->contains(header->Name())) continue;
            lvHeaders_->addItem(header->Name(), header->Name())->setText(1, header->Value());
        }
    }
    lvHeaders_->sort();
    lvHeaders_->setRedraw(true);
    // This must follow setButtonsEnabled(true), which switches Download back on. A finished
    // attempt turns it off for good, even when the parse failed.
    cmdDownload_->setEnabled(false);
    // A partial parse lists its headers but does not allow the message view.
    cmdViewMessage_->setEnabled(parsedWhole);
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
}

// The View Message button is left out because its state depends on the outcome of the parse and
// not on whether work is running.
void fFroz_MessageInfo::setButtonsEnabled(bool enabled) {
    for (QPushButton* button : {cmdDownload_, cmdReschedule_, cmdDelete_, cmdClose_})
        button->setEnabled(enabled);
}

void fFroz_MessageInfo::cmdViewMessage_Click() {
    if (!parsed_) return;
    // The view has no parent and runs its own event loop, so it may be gone when ViewMessage
    // returns; the QPointer then reads null and the unload is skipped.
    QPointer<fFroz_MessageView> view = new fFroz_MessageView;
    view->ViewMessage(message_, parsed_);
    if (view) platform::ui::unload(view);
}

void fFroz_MessageInfo::cmdDelete_Click() {
    if (working_) return;
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to delete this message?"),
                             platform::ui::Buttons::YesNo,
                             platform::ui::Icon::None) != platform::ui::Answer::Yes)
        return;
    // The dialog closes as confirmed only when the server carried out the deletion; otherwise
    // pMessageChange has dealt with the outcome.
    if (pMessageChange(true)) CloseAsConfirmed();
}

void fFroz_MessageInfo::cmdReschedule_Click() {
    if (working_) return;
    if (pMessageChange(false)) CloseAsConfirmed();
}

// The shared step behind Delete and Reschedule. It returns true only when the server did the
// change, and it closes the dialog itself, as cancelled, when the connection is lost or the
// message is gone.
bool fFroz_MessageInfo::pMessageChange(bool remove) {
    const platform::ui::FormGuard guard(this);
    const std::optional<CallAnswer> answer = FrozenQueue::Change(message_, remove);
    // No answer at all leaves the dialog open. The guard is tested in the same line because the
    // window may have been destroyed during the call.
    if (!guard || !answer) return false;
    if (answer->Lost()) CloseAsCancelled(); // the connection was lost
    if (answer->Gone()) {
        // Removed on the server meanwhile, as the user has been told: nothing is left to show.
        gone_ = true;
        CloseAsCancelled();
    }
    return answer->Done();
}

void fFroz_MessageInfo::cmdClose_Click() {
    if (working_) return;
    // The message's held text and the parsed object are released before the dialog ends; a message
    // that has left the queue needs no clearing.
    if (const auto message = FrozenQueue::Find(message_)) message->ClearMessage();
    parsed_.reset();
    CloseAsCancelled();
}

void fFroz_MessageInfo::closeEvent(QCloseEvent* event) {
    // Qt must not close the window itself. The request takes the Close button's path, so it does
    // nothing while a parse is running.
    event->ignore();
    cmdClose_Click();
}

void fFroz_MessageInfo::pViewHeader() {
    const platform::comctl::ListItem* row = lvHeaders_->selectedItem();
    // A double click or Enter with no row selected has nothing to show.
    if (!row) return;
    QPointer<fFroz_MessageHeader> window = new fFroz_MessageHeader;
    // The name and value are read from the row, so the window shows what the list holds, whatever
    // the state of the parsed message.
    window->ViewHeader(row->text(), row->text(1));
    if (window) platform::ui::unload(window);
}

// Shows the panel of the selected tab and hides the other; a key that matches neither leaves both
// as they are.
void fFroz_MessageInfo::TabSwitch() {
    const QString key = tcFileInfo_->selectedKey();
    QWidget* shown = nullptr;
    if (key == QLatin1String("tabServerLog")) {
        pbMessageDetails_->hide();
        shown = pbServerLog_;
    } else if (key == QLatin1String("tabDetails")) {
        pbServerLog_->hide();
        shown = pbMessageDetails_;
    } else {
        return;
    }
    // Placed before it is shown, so that the panel does not appear at an outdated position.
    PlacePanels();
    shown->show();
    shown->raise();
}

// Both panels get the same rectangle, including the hidden one, so that switching tabs finds it
// already in place.
void fFroz_MessageInfo::PlacePanels() {
    const QRect area = tcFileInfo_->clientArea();
    pbServerLog_->setGeometry(area);
    pbMessageDetails_->setGeometry(area);
}

bool fFroz_MessageInfo::eventFilter(QObject* watched, QEvent* event) {
    // A move matters as much as a resize, because the panels are positioned in the dialog and do
    // not travel with the strip. The event is then passed on, so the strip still handles it.
    if (watched == tcFileInfo_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlacePanels();
    return EntryDialog::eventFilter(watched, event);
}
