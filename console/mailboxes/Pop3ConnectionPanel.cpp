/*
 * Builds the entry controls for a remote POP3 account and reads the option choices back as a
 * Pop3Options. Build has to run first: the edition decides which of two sets of choice controls it
 * makes, and the pointers of the other set stay null. Chosen relies on this and takes a non-null
 * optAPOP as the sign of the oldest edition, so the edition itself is not stored. The grid is
 * returned without a parent, for the window to place in a layout of its own.
 */
#include "Pop3ConnectionPanel.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/MailboxDialogParts.h"
#include "console/foundation/PortBox.h"
#include "platform/widgets/ctxUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

QGridLayout* Pop3ConnectionPanel::Build(QWidget* parent, Pop3Options::Edition edition, const Texts& texts) {
    // The first three characters of the box's name give way to "lbl", so "txtServer" gives
    // "lblServer"; the name needs a prefix of exactly three letters.
    const QByteArray serverLabel = "lbl" + QByteArray(texts.serverName).mid(3);
    txtServer = DialogKit::LineEdit(parent, texts.serverName);
    lblServer = DialogKit::Label(parent, serverLabel.constData(), QStringLiteral("&POP3 Server"), txtServer);
    // Focus goes through the boxes in the order they are made.
    const auto makePort = [&] {
        // Runs at one of two places below, and that place alone sets the port's turn in the Tab
        // order; its position in the grid is the same either way.
        txtPort = DialogKit::LineEdit(parent, "txtPort");
        txtPort->setText(QStringLiteral("110"));
        txtPort->setMaximumWidth(60);
        lblPort = DialogKit::Label(parent, "lblPort", QStringLiteral("P&ort"), txtPort);
        updPort = new ctxUpDown(parent);
        updPort->setObjectName(QStringLiteral("updPort"));
        updPort->setFixedWidth(16);
        portBox = new PortBox(txtPort, updPort);
    };
    if (texts.portAfterServer) makePort();
    txtUserName = DialogKit::LineEdit(parent, "txtUserName");
    lblUserName = DialogKit::Label(parent, "lblUserName", texts.userCaption, txtUserName);
    txtPassword = DialogKit::LineEdit(parent, "txtPassword");
    lblPassword = DialogKit::Label(parent, "lblPassword", QStringLiteral("P&assword"), txtPassword);
    txtPassword2 = DialogKit::LineEdit(parent, "txtPassword2");
    lblPassword2 = DialogKit::Label(parent, "lblPassword2", texts.confirmCaption, txtPassword2);
    if (!texts.portAfterServer) makePort();

    auto* grid = new QGridLayout;
    int row = 0;
    auto* portRow = new QHBoxLayout;
    // No gap, so that the up-down control sits right against the port box.
    portRow->setSpacing(0);
    portRow->addWidget(txtPort);
    portRow->addWidget(updPort);
    grid->addWidget(lblServer, row, 0);
    grid->addWidget(txtServer, row, 1);
    grid->addWidget(lblPort, row, 2);
    // The row number moves on only with the last item of a line, which keeps the server and its
    // port side by side.
    grid->addLayout(portRow, row++, 3);
    grid->addWidget(lblUserName, row, 0);
    grid->addWidget(txtUserName, row++, 1);
    grid->addWidget(lblPassword, row, 0);
    grid->addWidget(txtPassword, row++, 1);
    grid->addWidget(lblPassword2, row, 0);
    grid->addWidget(txtPassword2, row++, 1);
    if (edition == Pop3Options::Edition::Oldest) {
        optAPOP = new QRadioButton(texts.apopCaption, parent);
        optAPOP->setObjectName(QStringLiteral("optAPOP"));
        optCLR = new QRadioButton(texts.clearCaption, parent);
        optCLR->setObjectName(QStringLiteral("optCLR"));
        // Radio buttons with the same parent exclude each other in Qt, so ticking one clears the
        // other. A further radio button placed directly on this parent would join the pair.
        optCLR->setChecked(true);
        grid->addWidget(optAPOP, row++, 1, 1, 3);
        grid->addWidget(optCLR, row++, 1, 1, 3);
    } else {
        const QByteArray outBind(texts.outBindName);
        const QByteArray outBindLabel = "lbl" + outBind.mid(3);
        const QByteArray outBindOptional = outBindLabel + "Optional";
        cmbAuthentication = new QComboBox(parent);
        cmbAuthentication->setObjectName(QStringLiteral("cmbAuthentication"));
        // Chosen passes on the index of the selected entry, so the order of the entries carries
        // the meaning, here and in the security combo below.
        cmbAuthentication->addItems(Pop3Options::AuthenticationEntries());
        lblAuthentication = DialogKit::Label(parent, "lblAuthentication",
                                             QStringLiteral("Authentication Method"), cmbAuthentication);
        cmbConnectionSec = new QComboBox(parent);
        cmbConnectionSec->setObjectName(QStringLiteral("cmbConnectionSec"));
        cmbConnectionSec->addItems(Pop3Options::SecurityEntries(edition));
        lblConnectionSec = DialogKit::Label(parent, "lblConnectionSec", QStringLiteral("Connection Security"),
                                            cmbConnectionSec);
        chkLeaveMessages = new QCheckBox(QStringLiteral("&Leave messages on remote server"), parent);
        chkLeaveMessages->setObjectName(QStringLiteral("chkLeaveMessages"));
        chkLeaveMessages->setChecked(texts.leaveTicked);
        txtOutBind = DialogKit::LineEdit(parent, outBind.constData());
        lblOutBind =
            DialogKit::Label(parent, outBindLabel.constData(), QStringLiteral("Outbound IP"), txtOutBind);
        lblOutBindOptional =
            DialogKit::Label(parent, outBindOptional.constData(), QStringLiteral("(Optional)"));
        grid->addWidget(lblAuthentication, row, 0);
        grid->addWidget(cmbAuthentication, row++, 1, 1, 3);
        grid->addWidget(lblConnectionSec, row, 0);
        grid->addWidget(cmbConnectionSec, row++, 1, 1, 3);
        grid->addWidget(lblOutBind, row, 0);
        grid->addWidget(txtOutBind, row, 1);
        grid->addWidget(lblOutBindOptional, row++, 2, 1, 2);
        grid->addWidget(chkLeaveMessages, row++, 1, 1, 3);
    }
    // Server, user name, password and confirmation take rows 0 to 3. The oldest edition adds two
    // rows and leaves 6 as the next free one; the others add four and leave 8.
    nextRow_ = row;

    // While the security is locked a password goes unseen and is typed twice.
    preparePasswordConfirmation(lblPassword2, txtPassword, txtPassword2);
    return grid;
}

Pop3Options Pop3ConnectionPanel::Chosen() const {
    Pop3Options o;
    if (optAPOP) {
        // 0 and 2 are the positions of APOP and clear text in the authentication choices; the
        // value between them cannot be chosen with these two buttons. The other members keep the
        // values a new Pop3Options has.
        o.authentication = optAPOP->isChecked() ? 0 : 2;
        return o;
    }
    o.authentication = cmbAuthentication->currentIndex();
    o.security = cmbConnectionSec->currentIndex();
    o.leave = chkLeaveMessages->isChecked();
    o.outBind = txtOutBind->text();
    return o;
}
