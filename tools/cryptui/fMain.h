#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The password encoding tool's window: the text typed into "Unencrypted String" becomes, on
// Encrypt, the server's password encoding in "Encrypted String". Close ends the program.
class fMain : public platform::ui::Form {
    Q_OBJECT
public:
    explicit fMain(QWidget* parent = nullptr);

    QLineEdit* txtPlainText() const { return txtPlainText_; }
    QLineEdit* txtHashText() const { return txtHashText_; }
    QPushButton* cmdEncrypt() const { return cmdEncrypt_; }
    QPushButton* cmdClose() const { return cmdClose_; }

private:
    void cmdEncrypt_Click();
    void cmdClose_Click();

    QLineEdit* txtPlainText_ = nullptr;
    QLineEdit* txtHashText_ = nullptr;
    QPushButton* cmdEncrypt_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};
