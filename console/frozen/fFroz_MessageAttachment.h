#pragma once

#include "SystemImageList.h"
#include "cvmime10/IFile.h"
#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace platform::ui {
class PictureBox;
}

// " Mail Attachment": opens one attached file of a frozen message with the program the desktop
// chooses, or saves it, after a warning about what attachments may hold. Open writes the file
// into a fresh folder that only this user can enter, under a name cleaned of anything that could
// point elsewhere, never executable; the folder and the file stay while the window is loaded
// (the program that opened the file may still be reading it) and go when it unloads.
class fFroz_MessageAttachment : public platform::ui::Form {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fFroz_MessageAttachment"};

    enum Mode { Ask = 0, Open = 1, Save = 2 };

    explicit fFroz_MessageAttachment(QWidget* parent = nullptr);
    ~fFroz_MessageAttachment() override;

    // Shows the file's name and icon, then asks (0, modal until a button hides it), opens (1) or
    // saves (2) it; any other mode only fills the window.
    void ViewFile(const cvmime10::FilePtr& oFile, qint32 Action);

    // Where Open wrote the file and the folder it made; empty until then.
    QString TempFile() const { return tempFile_; }
    QString TempFolder() const { return tempFolder_; }

    QLabel* lblFileName() const { return lblFileName_; }
    QPushButton* cmdOpen() const { return cmdOpen_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdOpen_Click();
    void cmdSave_Click();
    // The file's data, or nothing after the warning about data that could not be decoded.
    bool ReadData(QByteArray& data);
    void RemoveTempFiles();

    platform::ui::PictureBox* pbIcon_;
    QLabel* lblFileName_;
    QPushButton* cmdOpen_;
    QPushButton* cmdSave_;
    QPushButton* cmdCancel_;
    SystemImageList icons_;
    cvmime10::FilePtr file_;
    qint32 mode_ = Ask;
    QString tempFile_;
    QString tempFolder_;
};
