/*
 * Lets the user open or save a single attachment, either after asking or straight away. ViewFile
 * holds the file in a member for the length of one call, and the two button handlers work from
 * that member whether they are clicked or called directly. Both get the bytes through ReadData,
 * which stops them when decoding failed. Opening goes through a temporary file whose path outlives
 * the call, and the destructor removes that file and its folder.
 */
#include "fFroz_MessageAttachment.h"

#include "FrozenFiles.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PictureBox.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// FileData hands this text back in place of the contents when decoding fails; ReadData compares
// the whole data with it.
const QByteArray kDecodeFailed = QByteArrayLiteral("_ERRDECODE");

void warn(const QString& text) {
    platform::ui::msgBox(text, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

} // namespace

fFroz_MessageAttachment::fFroz_MessageAttachment(QWidget* parent) : Form(parent) {
    setObjectName(fFroz_MessageAttachment::WindowName);
    setWindowTitle(QStringLiteral(" Mail Attachment"));
    pbIcon_ = new platform::ui::PictureBox(this);
    pbIcon_->setObjectName(QStringLiteral("pbIcon"));
    pbIcon_->setFixedSize(32, 32);
    auto* lblFileInfo = DialogKit::Label(this, "lblFileInfo", QStringLiteral("Attachment:"));
    QFont bold = lblFileInfo->font();
    bold.setBold(true);
    lblFileInfo->setFont(bold);
    lblFileName_ = DialogKit::Label(this, "lblFileName", QStringLiteral("[FileName]"));
    // The name comes from the message, so it is shown literally and never as rich text.
    lblFileName_->setTextFormat(Qt::PlainText);
    auto* lblAttachment = DialogKit::Label(
        this, "lblAttachment", QStringLiteral("Would you like to open or save this file attachment?"));
    auto* lblWarning = DialogKit::Label(
        this, "lblWarning",
        QStringLiteral("WARNING!  You are about to open or save a file attachment that may contain harmful "
                       "information such as a virus.  Please exercise extreme caution and only open files "
                       "from a trustworthy source."));
    lblWarning->setWordWrap(true);
    cmdOpen_ = DialogKit::Button(QStringLiteral("&Open"), QStringLiteral("cmdOpen"), this);
    cmdSave_ = DialogKit::Button(QStringLiteral("&Save"), QStringLiteral("cmdSave"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    auto* head = new QGridLayout;
    head->addWidget(pbIcon_, 0, 0, 2, 1, Qt::AlignTop);
    head->addWidget(lblFileInfo, 0, 1);
    head->addWidget(lblFileName_, 0, 2);
    head->addWidget(lblAttachment, 1, 1, 1, 2);
    head->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1"), this));
    layout->addWidget(lblWarning);
    DialogKit::AddButtonRow(layout, {cmdOpen_, cmdSave_, cmdCancel_});
    resize(430, 190);

    setDefaultButton(cmdOpen_);
    setCancelButton(cmdCancel_);
    connect(cmdOpen_, &QPushButton::clicked, this, &fFroz_MessageAttachment::cmdOpen_Click);
    connect(cmdSave_, &QPushButton::clicked, this, &fFroz_MessageAttachment::cmdSave_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::hide);

    // The icon size matches the 32 by 32 picture box, so an icon drawn at 0, 0 fills it.
    icons_.setIconSizeX(32);
    icons_.setIconSizeY(32);
    icons_.Create();
}

fFroz_MessageAttachment::~fFroz_MessageAttachment() {
    RemoveTempFiles();
}

// A null file returns before anything is touched. Otherwise the name and icon are set in every
// mode, and Action then decides whether the window is shown or a handler runs without it.
void fFroz_MessageAttachment::ViewFile(const cvmime10::FilePtr& oFile, qint32 Action) {
    if (!oFile) return;
    const QString name = oFile->FileName();
    lblFileName_->setText(name);
    pbIcon_->cls();
    {
        // The painter lives in its own block so that it has finished with the image before the
        // repaint and before the modal loop starts.
        QPainter painter(&pbIcon_->image());
        icons_.DrawImage(FrozenFiles::ExtensionKey(name), painter, 0, 0);
    }
    pbIcon_->update();
    // Both members must be set before the dispatch below: the handlers read file_, and
    // cmdSave_Click reads mode_.
    file_ = oFile;
    mode_ = Action;
    if (Action == Ask)
        showModal();
    else if (Action == Open)
        cmdOpen_Click();
    else if (Action == Save)
        cmdSave_Click();
    // showModal returns only once the window is hidden, so the file was held for every click; from
    // here on ReadData answers false.
    file_.reset();
}

// Returns false silently when no file is held, and with a warning when decoding failed; callers
// just stop on false.
bool fFroz_MessageAttachment::ReadData(QByteArray& data) {
    if (!file_) return false;
    data = file_->FileData();
    if (data != kDecodeFailed) return true;
    warn(QStringLiteral("Could not open file.  The data could not be decoded."));
    return false;
}

void fFroz_MessageAttachment::cmdOpen_Click() {
    QByteArray data;
    if (!ReadData(data)) return;
    if (tempFile_.isEmpty()) {
        // A fresh folder of this user's alone, made under its unique name at once: nothing is
        // left behind that only reserved a name.
        QString error;
        tempFolder_ = modGeneral::CreateTempFolder(&error);
        if (tempFolder_.isEmpty()) {
            warn(QStringLiteral("Could not create temporary folder.") + kCrLf + error + kCrLf +
                 modGeneral::GetTempFolder());
            return;
        }
        // The cleaned name is joined to the new folder, so the path stays inside it whatever the
        // message called the file.
        tempFile_ = tempFolder_ + QLatin1Char('/') + FrozenFiles::CleanFileName(file_->FileName());
        if (!FrozenFiles::WritePrivateFile(tempFile_, data, error)) {
            warn(error + kCrLf + QStringLiteral("Could not save file."));
            // rmdir removes only an empty folder. Both paths are cleared together so that the next
            // Open starts again with a new folder.
            QDir().rmdir(tempFolder_);
            tempFile_.clear();
            tempFolder_.clear();
            return;
        }
    }
    // A file no program takes is reported there; the dialog stays up so the file can still be
    // saved, and the file written stays for a later Open.
    if (!modGeneral::ShellOpen(tempFile_)) return;
    // In Open mode the handler runs without the window having been shown, so there may be nothing
    // to hide.
    if (isVisible()) hide();
}

void fFroz_MessageAttachment::cmdSave_Click() {
    QByteArray data;
    if (!ReadData(data)) return;
    // The label holds the file's original name; it is cleaned before it is offered as the
    // suggested name.
    const QString path = FrozenFiles::AskSavePath(FrozenFiles::CleanFileName(lblFileName_->text()));
    // An empty path means no target was chosen; like a failed write below, it leaves the dialog up
    // for another try.
    if (path.isEmpty()) return;
    if (!FrozenFiles::SaveBytes(path, data)) return;
    // Only Ask mode showed the window, so only there does a successful save have to end the modal
    // loop.
    if (mode_ == Ask) hide();
}

void fFroz_MessageAttachment::RemoveTempFiles() {
    if (tempFile_.isEmpty()) return;
    // The folder can go only after its file. If the file cannot be removed, the folder stays too,
    // and both paths are forgotten either way.
    if (QFile::remove(tempFile_)) QDir().rmdir(tempFolder_);
    tempFile_.clear();
    tempFolder_.clear();
}
