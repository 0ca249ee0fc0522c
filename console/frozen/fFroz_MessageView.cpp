/*
 * Builds a mail-reader window in code, fills it from a parsed message and runs it modally.
 * ViewMessage sets the header labels, picks either the browser or the plain text box for the body,
 * and lists the attachments. It keeps the message in message_ only while the modal loop runs, and
 * saving and the attachment actions do nothing without it. Double click, Enter and the popup menu
 * find their file through SelectedFile and hand it to a newly created window.
 */
#include "fFroz_MessageView.h"

#include "FrozenFiles.h"
#include "FrozenQueue.h"
#include "fFroz_MessageAttachProp.h"
#include "fFroz_MessageAttachment.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ListViewWindow.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/browser/WebBrowser.h"
#include "platform/codepage/CodePage.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Keys.h"
#include "platform/ui/LongWords.h"

#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kListHeight = 84;
constexpr int kListGap = 4; // 60 twips

// The label's own font is copied and only its weight changed, so family and size stay as DialogKit
// set them.
QLabel* fieldName(QWidget* parent, const char* name, const QString& caption) {
    QLabel* label = DialogKit::Label(parent, name, caption);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

fFroz_MessageView::fFroz_MessageView(QWidget* parent) : Form(parent) {
    setObjectName(fFroz_MessageView::WindowName);
    setWindowTitle(QStringLiteral("Message"));
    setSizable(true);

    auto* lblBackground = new QWidget(this);
    lblBackground->setObjectName(QStringLiteral("lblBackground"));
    lblBackground->setAutoFillBackground(true);
    // White and black are set as a pair: with only the background fixed, a system theme with light
    // text would be hard to read on it.
    QPalette white = lblBackground->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    lblBackground->setPalette(white);
    auto* fields = new QGridLayout(lblBackground);
    lblValFrom_ = FrozenQueue::ValueLabel(lblBackground, "lblValFrom", QStringLiteral("[Message.From]"));
    lblValTo_ = FrozenQueue::ValueLabel(lblBackground, "lblValTo", QStringLiteral("[Message.To]"));
    lblValCC_ = FrozenQueue::ValueLabel(lblBackground, "lblValCC", QStringLiteral("[Message.CC]"));
    lblValSent_ = FrozenQueue::ValueLabel(lblBackground, "lblValSent", QStringLiteral("[Message.Sent]"));
    lblValSubject_ =
        FrozenQueue::ValueLabel(lblBackground, "lblValSubject", QStringLiteral("[Message.Subject]"));
    const std::pair<QLabel*, QLabel*> rows[] = {
        {fieldName(lblBackground, "lblFrom", QStringLiteral("From:")), lblValFrom_},
        {fieldName(lblBackground, "lblTo", QStringLiteral("To:")), lblValTo_},
        {fieldName(lblBackground, "lblCC", QStringLiteral("CC:")), lblValCC_},
        {fieldName(lblBackground, "lblSent", QStringLiteral("Sent:")), lblValSent_},
        {fieldName(lblBackground, "lblSubject", QStringLiteral("Subject:")), lblValSubject_},
    };
    int r = 0;
    // The row number goes up only with the second cell, so a name and its value share a row: From
    // is in row 0, Subject in row 4.
    for (const auto& [name, value] : rows) {
        fields->addWidget(name, r, 0);
        fields->addWidget(value, r++, 1);
    }
    fields->setColumnStretch(1, 1);
    fields->setVerticalSpacing(2);

    msgPlain_ = new QPlainTextEdit(this);
    msgPlain_->setObjectName(QStringLiteral("msgPlain"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    // The style hint and the fixed pitch steer Qt to another monospaced face should the requested
    // family not be available.
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    msgPlain_->setFont(fixed);
    msgPlain_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MsgHTML_ = new platform::browser::WebBrowser(this);
    MsgHTML_->setObjectName(QStringLiteral("MsgHTML"));
    // Set before ShowPage can navigate anywhere, because the pages come out of received mail.
    MsgHTML_->setStrict(true);
    MsgHTML_->hide();

    lvFiles_ = new platform::comctl::ListView(this);
    lvFiles_->setObjectName(QStringLiteral("lvFiles"));
    lvFiles_->setFixedHeight(kListHeight);
    lvFiles_->hide();
    iml16_ = new platform::comctl::ImageList(16, this);
    iml32_ = new platform::comctl::ImageList(32, this);
    lvFiles_->addColumn(QStringLiteral("filenames"), 1440, QStringLiteral("filenames"));
    lvFiles_->setIcons(iml32_);
    lvFiles_->setSmallIcons(iml16_);
    lvFiles_->setListStyle(platform::comctl::ListStyle::SmallIcons);

    cmdSave_ = DialogKit::Button(QStringLiteral("&Save Message"), QStringLiteral("cmdSave"), this);
    cmdClose_ = DialogKit::Button(QStringLiteral("&Close"), QStringLiteral("cmdClose"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblBackground);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line2"), this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(15, 6, 15, 11);
    body->setSpacing(kListGap);
    // Both body widgets stretch, but a hidden widget takes no room in a Qt layout, so the one
    // ViewMessage shows gets the whole area.
    body->addWidget(msgPlain_, 1);
    body->addWidget(MsgHTML_, 1);
    body->addWidget(lvFiles_);
    body->addWidget(DialogKit::Line(QStringLiteral("Line1(0)"), this));
    DialogKit::AddButtonRow(body, {cmdSave_, cmdClose_});
    layout->addLayout(body, 1);
    resize(560, 420);

    setCancelButton(cmdClose_);
    // Close hides the window and does not destroy it, so ViewMessage can still release message_
    // afterwards.
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::hide);
    connect(cmdSave_, &QPushButton::clicked, this, &fFroz_MessageView::cmdSave_Click);

    // The attachment menu.
    mnuAttach_ = new platform::comctl::PopupMenu(this);
    mnuAttach_->setThemed(modStartup::ThemesActive);
    mnuAttach_->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    // The keys given to these entries are the ones mnuAttach_Click compares and the popup calls
    // name, so a renamed key has to change there too.
    const int root = mnuAttach_->add(QStringLiteral("_MnuAttach"), -1, -1, QStringLiteral("mnuAttach"));
    mnuAttach_->add(QStringLiteral("&Open"), root, -1, QStringLiteral("mnuAttachOpen"));
    mnuAttach_->add(QStringLiteral("&Save As..."), root, -1, QStringLiteral("mnuAttachSave"));
    mnuAttach_->add(QStringLiteral("-"), root, -1, QStringLiteral("mnuActionsSep1"));
    mnuAttach_->add(QStringLiteral("&Properties"), root, modGeneral::IconIndex(QStringLiteral("PROPERTIES")),
                    QStringLiteral("mnuAttachProperties"));
    connect(mnuAttach_, &platform::comctl::PopupMenu::itemClick, this, &fFroz_MessageView::mnuAttach_Click);

    connect(lvFiles_, &platform::comctl::ListView::dblClick, this, &fFroz_MessageView::pAttachmentView);
    // The keyboard counterpart of the mouse: Enter acts like a double click, and the menu key
    // opens the menu at the selected row. If no point is found for that row, no menu appears.
    connect(lvFiles_, &platform::comctl::ListView::keyDown, this, [this](int& keyCode, int) {
        if (modListView::TakeEnter(*lvFiles_, keyCode)) {
            pAttachmentView();
        } else if (keyCode == platform::ui::vk::Apps) {
            QPoint at;
            if (ListViewWindow::SelectedRowPoint(lvFiles_, 1, at))
                mnuAttach_->popup(QStringLiteral("mnuAttachOpen"), at);
        }
    });
    // The position serves only to test that a row was hit; the menu is placed at the cursor
    // position read separately. Its actions work on the selected row, not on the hit row as such.
    connect(lvFiles_, &platform::comctl::ListView::mouseUp, this, [this](int button, int, QPoint pos) {
        if (button != platform::ui::button::Right || !lvFiles_->hitTest(pos)) return;
        qint32 x = 0, y = 0;
        modGeneral::GetCursorPosition(x, y);
        mnuAttach_->popup(QStringLiteral("mnuAttachOpen"), QPoint(x, y));
    });

    // The two sources pIconAdd takes its icon handles from, one for each size. The sizes are set
    // before Create.
    small_.setIconSizeX(16);
    small_.setIconSizeY(16);
    small_.Create();
    large_.setIconSizeX(32);
    large_.setIconSizeY(32);
    large_.Create();
    // One path for the life of the window, so a later page overwrites an earlier one. ShowPage and
    // the destructor both allow for an empty path.
    pageFile_ = modGeneral::GetTempFileName();
}

// The file need not exist: if no page was ever written there, QFile::remove at most returns false,
// which is ignored.
fFroz_MessageView::~fFroz_MessageView() {
    if (!pageFile_.isEmpty()) QFile::remove(pageFile_);
}

// Blocks until the window is closed. With a null message only the title and id_ change, and no
// window appears.
void fFroz_MessageView::ViewMessage(const QString& id, const cvmime10::MessagePtr& message) {
    setWindowTitle(QStringLiteral("Message - ") + id);
    id_ = id;
    if (!message) return;
    const auto headers = message->Headers();
    const std::pair<const char*, QLabel*> shown[] = {{"from", lblValFrom_},
                                                     {"cc", lblValCC_},
                                                     {"date", lblValSent_},
                                                     {"subject", lblValSubject_},
                                                     {"to", lblValTo_}};
    // A header the message lacks sets an empty text, so a placeholder from the constructor such as
    // [Message.CC] does not stay on view.
    for (const auto& [name, label] : shown) {
        QString key = QString::fromLatin1(name);
        // An address far longer than a line breaks over lines rather than widen the window.
        platform::ui::setBreakableText(label, headers && headers->Contains(key) ? headers->Item(key)->Value()
                                                                                : QString());
    }

    const QByteArray html = message->BodyHTML();
    const QByteArray plain = message->BodyPlain();
    // A real HTML part wins. Otherwise the plain body counts as a page if it holds the tag in any
    // letter case; the lower-case copy is made only when the exact test fails. "<HTML>" matches,
    // while a tag with attributes does not and is shown as text.
    if (!html.isEmpty())
        ShowPage(html);
    else if (plain.contains("<html>") || QByteArray(plain).toLower().contains("<html>"))
        ShowPage(plain);
    else {
        // Both visibilities are set, as ShowPage does the other way round, so the result does not
        // depend on what was shown before.
        MsgHTML_->hide();
        msgPlain_->show();
        // The body's bytes as text of the ANSI code page, as the console reads all server text.
        msgPlain_->setPlainText(platform::codepage::fromAnsi(plain));
    }

    const auto files = message->Files();
    if (files && files->Count() >= 1) {
        // Two passes: the icons go into the image lists first, because pAttachmentAdd looks up
        // their indexes by key while it adds the rows.
        const auto list = files->NewEnum();
        for (const auto& file : list)
            pIconAdd(FrozenFiles::ExtensionKey(file->FileName()));
        for (const auto& file : list)
            pAttachmentAdd(file->FileName());
        lvFiles_->show();
        // Makes room for the list without shrinking the body: 84 + 4 = 88 pixels more, so the
        // initial height of 420 becomes 508.
        resize(width(), height() + kListHeight + kListGap);
    } else {
        lvFiles_->hide();
    }

    // Held just for the modal loop, so a closed window that is still alive does not keep the
    // parsed message in memory.
    message_ = message;
    showModal();
    message_.reset();
}

// Writes the page's bytes undecoded, which leaves the character set to the browser. Truncate drops
// the rest of a longer earlier page.
void fFroz_MessageView::ShowPage(const QByteArray& page) {
    msgPlain_->hide();
    MsgHTML_->show();
    QFile file(pageFile_);
    if (!pageFile_.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(page);
        // Closed before Navigate, so that no bytes are still in the QFile buffer when the browser
        // reads the file.
        file.close();
    }
    MsgHTML_->Navigate(pageFile_);
}

// Adds to both lists or to neither. This keeps their keys alike, and files that share a key share
// one icon.
void fFroz_MessageView::pIconAdd(const QString& key) {
    if (pIconExists(key)) return;
    iml32_->add(key, large_.ItemHandle(key));
    iml16_->add(key, small_.ItemHandle(key));
}

// Looking in the small list is enough, since pIconAdd fills both together.
bool fFroz_MessageView::pIconExists(const QString& key) const {
    return iml16_->contains(key);
}

// The row's text must remain the bare file name: SelectedFile uses it as the key into the
// message's files.
void fFroz_MessageView::pAttachmentAdd(const QString& fileName) {
    const QString key = FrozenFiles::ExtensionKey(fileName);
    lvFiles_->addItem(QString(), fileName, iml32_->indexOf(key), iml16_->indexOf(key));
}

// Null without a selected row, without a kept message, or when the message has no file of that
// name; the callers test for it.
cvmime10::FilePtr fFroz_MessageView::SelectedFile() const {
    const platform::comctl::ListItem* row = lvFiles_->selectedItem();
    if (!row || !message_) return nullptr;
    const auto files = message_->Files();
    QString key = row->text();
    return files && files->Contains(key) ? files->Item(key) : nullptr;
}

void fFroz_MessageView::pAttachmentView() {
    const auto file = SelectedFile();
    if (!file) return;
    // Released, not unloaded: it stays hidden with any file it wrote until the shut-down.
    auto* window = new fFroz_MessageAttachment;
    window->ViewFile(file, fFroz_MessageAttachment::Ask);
}

// The same route as pAttachmentView, but with the action already chosen. The window has no parent
// and is not deleted here.
void fFroz_MessageView::pAttachmentOpen() {
    const auto file = SelectedFile();
    if (!file) return;
    auto* window = new fFroz_MessageAttachment;
    window->ViewFile(file, fFroz_MessageAttachment::Open);
}

void fFroz_MessageView::pAttachmentSave() {
    const auto file = SelectedFile();
    if (!file) return;
    auto* window = new fFroz_MessageAttachment;
    window->ViewFile(file, fFroz_MessageAttachment::Save);
}

void fFroz_MessageView::pAttachmentProperties() {
    auto file = SelectedFile();
    if (!file) return;
    auto* window = new fFroz_MessageAttachProp;
    window->ViewProperties(file);
}

// Works by key and not by index, so entries can be reordered freely. The root and the separator
// match no branch and do nothing.
void fFroz_MessageView::mnuAttach_Click(int index) {
    const QString key = mnuAttach_->keyOf(index);
    if (key == QLatin1String("mnuAttachOpen"))
        pAttachmentOpen();
    else if (key == QLatin1String("mnuAttachSave"))
        pAttachmentSave();
    else if (key == QLatin1String("mnuAttachProperties"))
        pAttachmentProperties();
}

void fFroz_MessageView::cmdSave_Click() {
    if (!message_) return;
    const QString question =
        QStringLiteral("WARNING!  You are about to save a message in its original form.") + kCrLf +
        QStringLiteral("Messages may contain harmful information such as a virus.  Please") + kCrLf +
        QStringLiteral("exercise extreme caution and only save files from a trustworthy source.") + kCrLf +
        kCrLf + QStringLiteral("Message: ") + id_ + kCrLf + kCrLf +
        QStringLiteral("Are you sure you want to save this file?");
    // Any answer other than Yes ends here, before a path is asked for.
    if (platform::ui::msgBox(question, platform::ui::Buttons::YesNo, platform::ui::Icon::None) !=
        platform::ui::Answer::Yes)
        return;
    // The window may go away or its modal loop may end while the path is being chosen. The guard
    // is therefore tested first, before message_ is read again.
    const platform::ui::FormGuard guard(this);
    const QString path = FrozenFiles::AskSavePath(FrozenFiles::CleanFileName(id_ + QStringLiteral(".txt")));
    if (!guard || path.isEmpty() || !message_) return;
    FrozenFiles::SaveBytes(path, message_->MessageText());
}
