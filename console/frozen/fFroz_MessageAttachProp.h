#pragma once

#include "cvmime10/IFile.h"
#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QPushButton;

// "Message Attachment": the name, encoding, sizes and content id of one attached file of a
// parsed frozen message. Reading them never decodes the file.
class fFroz_MessageAttachProp : public platform::ui::Form {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fFroz_MessageAttachProp"};

    explicit fFroz_MessageAttachProp(QWidget* parent = nullptr);

    // Fills the window, shows it modally until OK, then drops the caller's reference.
    void ViewProperties(cvmime10::FilePtr& oFile);

    // The texts the window shows for a file, without showing it.
    void Fill(const cvmime10::IFile& file);

    QLabel* lblFileName() const { return lblFileName_; }
    QLabel* lblEncoding() const { return lblEncoding_; }
    QLabel* lblSizeAct() const { return lblSizeAct_; }
    QLabel* lblSizeEnc() const { return lblSizeEnc_; }
    QLabel* lblContentID() const { return lblContentID_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    QLabel* lblFileName_;
    QLabel* lblEncoding_;
    QLabel* lblSizeAct_;
    QLabel* lblSizeEnc_;
    QLabel* lblContentID_;
    QPushButton* cmdCancel_;
};
