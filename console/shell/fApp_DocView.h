#pragma once

#include "console/foundation/ITextViewer.h"
#include "platform/ui/Form.h"

class QPlainTextEdit;
class QPushButton;

namespace platform::ui {
class PictureBox;
}

// The text viewer: shows a long text (an import's error report, say) until the user presses OK.
// The caller creates it and releases it afterwards.
class fApp_DocView : public platform::ui::Form, public ITextViewer {
    Q_OBJECT
public:
    explicit fApp_DocView(QWidget* parent = nullptr);

    // Shows DisplayText under the caption FormCaption, modally; returns once OK hid the window.
    void DisplayText(const QString& FormCaption, const QString& DisplayText) override;

    platform::ui::PictureBox* pbIcon() const { return pbIcon_; }
    QPlainTextEdit* txtDisplay() const { return txtDisplay_; }
    QWidget* pbCenter() const { return pbCenter_; }
    QPushButton* cmdOk() const { return cmdOk_; }

private:
    platform::ui::PictureBox* pbIcon_;
    QPlainTextEdit* txtDisplay_;
    QWidget* pbCenter_;
    QPushButton* cmdOk_;
};
