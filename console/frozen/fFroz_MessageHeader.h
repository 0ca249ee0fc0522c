#pragma once

#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Header Details": one header field of a frozen message, its name in the banner and its whole
// value in a read-only box that scrolls.
class fFroz_MessageHeader : public platform::ui::Form {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fFroz_MessageHeader"};

    explicit fFroz_MessageHeader(QWidget* parent = nullptr);

    // Shows the field modally until Close.
    void ViewHeader(const QString& sHeader, const QString& sValue);

    QLabel* lblHdrName() const { return lblHdrName_; }
    QPlainTextEdit* txtHdrValue() const { return txtHdrValue_; }
    QPushButton* cmdClose() const { return cmdClose_; }

private:
    QLabel* lblHdrName_;
    QPlainTextEdit* txtHdrValue_;
    QPushButton* cmdClose_;
};
