#pragma once

#include "EntryDialog.h"

#include <QString>

class PortBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ctxUpDown;

// The dialog of one SMTP server of a relay list: the relay server dialogs of the action line
// editors, the mail exchangers of a domain forwarding entry and the default SMTP gateways. The
// newer editions edit host, port, TLS use and outbound address; the older host and port. The
// port box follows PortBox, and OK refuses a port that is 0 or past the last one, as Enter may
// confirm a box that was never left. Created for one EditRelay call and unloaded by the caller.
class RelayServerDialog : public EntryDialog {
    Q_OBJECT
public:
    // What the windows built on this dialog differ by.
    struct Shape {
        QString formName;
        QString caption;
        bool newer = true;               // TLS use and outbound address
        bool olderZeroShowsAs25 = false; // the older EditRelay shows a port of 0 as 25
        bool lowerCaseOnOk = true;       // OK lower-cases the server under ForceLowerCase
        QString explanation;             // a text above the frame (empty: none)
        QString explanationName;         // its control name
    };
    explicit RelayServerDialog(const Shape& shape, QWidget* parent = nullptr);

    // The newer editions. A port of 0 shows as 25 and NeedTLS is held to 0..2. True on OK; on
    // return, whatever the button, Server and OutBind hold their boxes' trimmed texts, Port the
    // port box's number and NeedTLS the chosen index.
    bool EditRelay(QString& Server, qint32& Port, qint16& NeedTLS, QString& OutBind);
    // The older editions: host and port as above; a port of 0 shows as the shape says.
    bool EditRelay(QString& Server, qint32& Port);

    bool newer() const { return shape_.newer; }
    QLabel* lblExplanation() const { return lblExplanation_; }
    QLineEdit* txtServer() const { return txtServer_; }
    QLineEdit* txtPort() const { return txtPort_; }
    ctxUpDown* updPort() const { return updPort_; }
    QComboBox* cmbNeedTLS() const { return cmbNeedTLS_; } // newer editions only
    QLineEdit* txtOutBind() const { return txtOutBind_; } // newer editions only
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    bool Show(QString& Server, qint32& Port);
    void cmdOk_Click();
    // The warning for a box: the caret at its end and the focus in it.
    void Refuse(QLineEdit* box, const QString& text);

    Shape shape_;
    QLabel* lblExplanation_ = nullptr;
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
};
