#pragma once

#include "console/foundation/Pop3Options.h"

#include <QString>

class PortBox;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class ctxUpDown;

// The connection to an external POP3 account as the POP3 link dialog and the connector wizard
// ask for it: the server with its port box, the user name, the password and its confirmation
// (as the access security wants them), and by the server's edition the APOP choice (up to 1.23)
// or the authentication, connection security, outbound address and leave choices. The windows
// name some controls and captions differently; `Texts` carries those.
class Pop3ConnectionPanel {
public:
    struct Texts {
        const char* serverName;  // the server box; its label is the same with "lbl"
        const char* outBindName; // the outbound box; its labels are the same with "lbl" and
                                 // "lbl…Optional"
        QString userCaption;
        QString confirmCaption;
        QString apopCaption;
        QString clearCaption;
        bool leaveTicked;     // the leave choice ticked at first
        bool portAfterServer; // Tab goes from the server to the port, else to the user
    };

    // Makes the controls on `parent` and lays them out in the grid returned, two columns of
    // label and box (the port beside the server); the window adds rows of its own from NextRow.
    QGridLayout* Build(QWidget* parent, Pop3Options::Edition edition, const Texts& texts);
    int NextRow() const { return nextRow_; }

    // The POP3 options the choices stand for.
    Pop3Options Chosen() const;

    QLabel* lblServer = nullptr;
    QLineEdit* txtServer = nullptr;
    QLabel* lblPort = nullptr;
    QLineEdit* txtPort = nullptr;
    ctxUpDown* updPort = nullptr;
    PortBox* portBox = nullptr;
    QLabel* lblUserName = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLabel* lblPassword2 = nullptr;
    QLineEdit* txtPassword2 = nullptr;
    QRadioButton* optAPOP = nullptr;
    QRadioButton* optCLR = nullptr;
    QLabel* lblAuthentication = nullptr;
    QComboBox* cmbAuthentication = nullptr;
    QLabel* lblConnectionSec = nullptr;
    QComboBox* cmbConnectionSec = nullptr;
    QLabel* lblOutBind = nullptr;
    QLineEdit* txtOutBind = nullptr;
    QLabel* lblOutBindOptional = nullptr;
    QCheckBox* chkLeaveMessages = nullptr;

private:
    int nextRow_ = 0;
};
