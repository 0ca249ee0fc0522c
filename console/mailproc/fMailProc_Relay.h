#pragma once

#include "platform/ui/Form.h"

class PortBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ctxUpDown;

// The relay server dialog: one SMTP server of a relay list. The newer edition
// (fMailProc_Relay124) edits host, port, TLS use and outbound address; the older
// (fMailProc_Relay) host and port. Created for one EditRelay call and unloaded by the caller.
class fMailProc_Relay : public platform::ui::Form {
    Q_OBJECT
public:
    enum class Edition { Older, Newer };
    explicit fMailProc_Relay(Edition edition, QWidget* parent = nullptr);

    // The newer edition. A port of 0 shows as 25 and NeedTLS is held to 0..2. True on OK; on
    // return, whatever the button, Server and OutBind hold their boxes' trimmed texts, Port the
    // port box's number and NeedTLS the chosen index.
    bool EditRelay(QString& Server, qint32& Port, qint16& NeedTLS, QString& OutBind);
    // The older edition: the port shows as given, 0 as "0".
    bool EditRelay(QString& Server, qint32& Port);

    Edition edition() const { return edition_; }
    QLineEdit* txtServer() const { return txtServer_; }
    QLineEdit* txtPort() const { return txtPort_; }
    ctxUpDown* updPort() const { return updPort_; }
    QComboBox* cmbNeedTLS() const { return cmbNeedTLS_; } // newer edition only
    QLineEdit* txtOutBind() const { return txtOutBind_; } // newer edition only
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    bool Show(QString& Server, qint32& Port);
    void cmdOk_Click();
    // The warning for a box: the caret at its end and the focus in it.
    void Refuse(QLineEdit* box, const QString& text);

    Edition edition_;
    QGroupBox* fraRelay_;
    QLabel* lblServer_;
    QLineEdit* txtServer_;
    QLabel* lblPort_;
    QLineEdit* txtPort_;
    ctxUpDown* updPort_;
    PortBox* portBox_;
    QLabel* lblNeedTLS_ = nullptr;
    QComboBox* cmbNeedTLS_ = nullptr;
    QLabel* lblOutBind_ = nullptr;
    QLineEdit* txtOutBind_ = nullptr;
    QLabel* lblOutBindOptional_ = nullptr;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    bool cancelled_ = true;
};
