#include "fUser_Pop3Lnk.h"

#include "MailboxDialogParts.h"
#include "MailboxObjects.h"
#include "Pop3LinkText.h"
#include "ServerCall.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/PortBox.h"
#include "console/foundation/ctxUpDown.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IPopLnk.h"
#include "cvcomm121/IPopLnks.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using Edition = Pop3Options::Edition;

namespace {} // namespace

QString fUser_Pop3Lnk::FormName(Edition edition) {
    return QStringLiteral("fUser_Pop3Lnk") + Pop3Options::EditionSuffix(edition);
}

fUser_Pop3Lnk::fUser_Pop3Lnk(Edition edition, QWidget* parent)
    : platform::ui::Form(parent), edition_(edition) {
    setObjectName(FormName(edition));
    setWindowTitle(QStringLiteral("Add POP3 Link"));
    const bool oldest = edition == Edition::Oldest;

    auto* layout = new QVBoxLayout(this);
    addDialogHeader(
        this, layout, QStringLiteral("POP3LINK"),
        QStringLiteral("External POP3 Links allow you to link external POP3 email accounts with an "
                       "existing mailbox.  The external POP3 mailbox is periodically checked for new "
                       "messages which are then stored in the local mailbox."),
        pbIcon_, lblCaption_);

    txtDomain_ = namedLineEdit(this, "txtDomain");
    lblDomain_ = namedLabel(this, "lblDomain", QStringLiteral("&POP3 Server"), txtDomain_);
    txtUserName_ = namedLineEdit(this, "txtUserName");
    lblUserName_ =
        namedLabel(this, "lblUserName", oldest ? QStringLiteral("&Username") : QStringLiteral("U&sername"),
                   txtUserName_);
    txtPassword_ = namedLineEdit(this, "txtPassword");
    lblPassword_ = namedLabel(this, "lblPassword", QStringLiteral("P&assword"), txtPassword_);
    txtPassword2_ = namedLineEdit(this, "txtPassword2");
    lblPassword2_ = namedLabel(
        this, "lblPassword2",
        oldest ? QStringLiteral("C&onfirm Password") : QStringLiteral("Co&nfirm Password"), txtPassword2_);
    txtPort_ = namedLineEdit(this, "txtPort");
    txtPort_->setText(QStringLiteral("110"));
    lblPort_ = namedLabel(this, "lblPort", QStringLiteral("P&ort"), txtPort_);
    updPort_ = new ctxUpDown(this);
    updPort_->setObjectName(QStringLiteral("updPort"));
    updPort_->setFixedWidth(16);
    portBox_ = new PortBox(txtPort_, updPort_);

    auto* fields = new QGridLayout;
    int row = 0;
    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(0);
    portRow->addWidget(txtPort_);
    portRow->addWidget(updPort_);
    fields->addWidget(lblDomain_, row, 0);
    fields->addWidget(txtDomain_, row, 1);
    fields->addWidget(lblPort_, row, 2);
    fields->addLayout(portRow, row++, 3);
    fields->addWidget(lblUserName_, row, 0);
    fields->addWidget(txtUserName_, row++, 1);
    fields->addWidget(lblPassword_, row, 0);
    fields->addWidget(txtPassword_, row++, 1);
    fields->addWidget(lblPassword2_, row, 0);
    fields->addWidget(txtPassword2_, row++, 1);
    txtPort_->setMaximumWidth(60);

    if (oldest) {
        optAPOP_ = new QRadioButton(QStringLiteral("APOP Login Authentication"), this);
        optAPOP_->setObjectName(QStringLiteral("optAPOP"));
        optCLR_ = new QRadioButton(QStringLiteral("Standard Login Authentication"), this);
        optCLR_->setObjectName(QStringLiteral("optCLR"));
        optCLR_->setChecked(true);
        fields->addWidget(optAPOP_, row++, 1, 1, 3);
        fields->addWidget(optCLR_, row++, 1, 1, 3);
    } else {
        cmbAuthentication_ = new QComboBox(this);
        cmbAuthentication_->setObjectName(QStringLiteral("cmbAuthentication"));
        cmbAuthentication_->addItems(Pop3Options::AuthenticationEntries());
        lblAuthentication_ = namedLabel(this, "lblAuthentication", QStringLiteral("Authentication Method"),
                                        cmbAuthentication_);
        cmbConnectionSec_ = new QComboBox(this);
        cmbConnectionSec_->setObjectName(QStringLiteral("cmbConnectionSec"));
        cmbConnectionSec_->addItems(Pop3Options::SecurityEntries(edition));
        lblConnectionSec_ =
            namedLabel(this, "lblConnectionSec", QStringLiteral("Connection Security"), cmbConnectionSec_);
        chkLeaveMessages_ = new QCheckBox(QStringLiteral("&Leave messages on remote server"), this);
        chkLeaveMessages_->setObjectName(QStringLiteral("chkLeaveMessages"));
        txtOutbind_ = namedLineEdit(this, "txtOutbind");
        lblOutbind_ = namedLabel(this, "lblOutbind", QStringLiteral("Outbound IP"), txtOutbind_);
        lblOutbindOptional_ = namedLabel(this, "lblOutbindOptional", QStringLiteral("(Optional)"));
        fields->addWidget(lblAuthentication_, row, 0);
        fields->addWidget(cmbAuthentication_, row++, 1, 1, 3);
        fields->addWidget(lblConnectionSec_, row, 0);
        fields->addWidget(cmbConnectionSec_, row++, 1, 1, 3);
        fields->addWidget(lblOutbind_, row, 0);
        fields->addWidget(txtOutbind_, row, 1);
        fields->addWidget(lblOutbindOptional_, row++, 2, 1, 2);
        fields->addWidget(chkLeaveMessages_, row++, 1, 1, 3);
    }
    chkEnabled_ = new QCheckBox(QStringLiteral("&Enable the POP3 Link"), this);
    chkEnabled_->setObjectName(QStringLiteral("chkEnabled"));
    chkEnabled_->setChecked(true);
    fields->addWidget(chkEnabled_, row++, 1, 1, 3);
    layout->addLayout(fields);

    addUpdateCancelButtons(this, layout, cmdUpdate_, cmdCancel_);
    resize(440, oldest ? 340 : 400);

    // While the security is locked a password goes unseen and is typed twice.
    preparePasswordConfirmation(lblPassword2_, txtPassword_, txtPassword2_);

    connect(cmdUpdate_, &QPushButton::clicked, this, &fUser_Pop3Lnk::cmdUpdate_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        hide();
    });
}

bool fUser_Pop3Lnk::UpdatePop3Link(const QString& sKey, const QString& sUserName, const QString& sDomain) {
    cancelled_ = true;
    domain_ = sDomain;
    mailbox_ = sUserName;
    oldKey_ = sKey;
    if (oldKey_.isEmpty()) {
        setWindowTitle(QStringLiteral("Add POP3 Link"));
        cmdUpdate_->setText(QStringLiteral("&Add"));
        txtPort_->setText(QStringLiteral("110"));
        chkEnabled_->setChecked(true);
    } else {
        std::shared_ptr<cvcomm121::IPopLnk> link;
        if (const auto mailbox = MailboxObjects::User(domain_, mailbox_)) {
            try {
                link = mailbox->POP3Links()->Item(oldKey_);
            } catch (const platform::com::ComError&) {
                link.reset();
            }
        }
        // A link gone since the caller listed it cannot be edited.
        if (!link) return false;
        old_ = {modGeneral::FromListKey(link->ExternalDomain()),
                modGeneral::FromListKey(link->ExternalUserName()), link->ExternalPassword(), link->AuthType(),
                link->Enabled()};
        for (QWidget* locked : std::initializer_list<QWidget*>{lblDomain_, lblUserName_, lblPort_, txtDomain_,
                                                               txtUserName_, txtPort_})
            locked->setEnabled(false);
        QString host, port;
        Pop3LinkText::SplitServerText(old_.server, host, port);
        txtUserName_->setText(old_.userName);
        txtDomain_->setText(host);
        txtPort_->setText(port);
        txtPassword_->setText(old_.password);
        txtPassword2_->setText(old_.password);
        chkEnabled_->setChecked(old_.enabled);
        ShowOptions(old_.authType);
        setWindowTitle(QStringLiteral("POP3 External Link"));
        cmdUpdate_->setText(QStringLiteral("&Update"));
    }

    QPointer<fUser_Pop3Lnk> self(this);
    showModal();
    return self && !cancelled_;
}

Pop3Options fUser_Pop3Lnk::ChosenOptions() const {
    return chosenPop3Options(optAPOP_, cmbAuthentication_, cmbConnectionSec_, chkLeaveMessages_, txtOutbind_);
}

void fUser_Pop3Lnk::ShowOptions(const QString& stored) {
    const Pop3Options o = Pop3Options::Read(edition_, stored);
    if (edition_ == Edition::Oldest) {
        (o.authentication == 0 ? optAPOP_ : optCLR_)->setChecked(true);
        return;
    }
    cmbAuthentication_->setCurrentIndex(o.authentication);
    cmbConnectionSec_->setCurrentIndex(o.security);
    if (o.leave) chkLeaveMessages_->setChecked(true);
    txtOutbind_->setText(o.outBind);
}

QString fUser_Pop3Lnk::ValidationMessage(const QString& userName, const QString& host,
                                         const QString& password, const QString& confirmation) const {
    if (userName.isEmpty()) return QStringLiteral("The username is invalid.");
    if (host.isEmpty()) return QStringLiteral("The domain is invalid.");
    if (password.isEmpty() || password.contains(u' ')) return QStringLiteral("The password is invalid.");
    if (password != confirmation) return QStringLiteral("Passwords do not match.");
    if (edition_ != Edition::Oldest) {
        const QString outbind = txtOutbind_->text().trimmed();
        if (!outbind.isEmpty() && !modGeneral::IsValidIPAddress(outbind))
            return QStringLiteral("Invalid Outbind IP address");
    }
    return {};
}

void fUser_Pop3Lnk::cmdUpdate_Click() {
    // Enter presses this button without leaving the port box: its rule applies here, so only a
    // port from 1 to 65535 is ever built into the link.
    portBox_->applyLeaveRule();
    const QString userName = txtUserName_->text().trimmed();
    QString host = txtDomain_->text().trimmed();
    const QString port = txtPort_->text().trimmed();
    const QString password = txtPassword_->text().trimmed();
    const QString confirmation = txtPassword2_->text().trimmed();
    const QString key = Pop3LinkText::LinkKey(userName, host, port);
    const QString options = ChosenOptions().Write(edition_);

    const QString refusal = ValidationMessage(userName, host, password, confirmation);
    if (!refusal.isEmpty()) {
        platform::ui::warning(refusal);
        return;
    }
    const Configuration* preferences = modStartup::Preferences.get();
    if (preferences && preferences->ForceLowerCase()) host = host.toLower();
    const QString server = Pop3LinkText::ServerText(host, port);
    if (modGeneral::IsBusy()) return;

    QPointer<fUser_Pop3Lnk> self(this);
    const bool updating = !oldKey_.isEmpty();
    if (updating) {
        const int deleted = SettledServerCall([&](ICommands& c) {
            QString oldKey = oldKey_;
            return c.PopLinkDelete(domain_, mailbox_, oldKey);
        });
        if (!self) return;
        if (deleted == 3) return CloseAsCancelled();
        if (deleted != 0) return;
    }
    const int added = SettledServerCall([&](ICommands& c) {
        QString remoteDomain = server, remoteUser = userName;
        return c.PopLinkAdd(domain_, mailbox_, remoteDomain, remoteUser, password, options);
    });
    if (!self) return;
    if (added == 3) return CloseAsCancelled();
    if (added != 0) {
        if (updating) RestoreOldLink();
        return;
    }
    const bool enabled = chkEnabled_->isChecked();
    const int switched =
        SettledServerCall([&](ICommands& c) { return c.PopLinkEnable(domain_, mailbox_, key, enabled); });
    if (!self) return;
    if (switched == 3) return CloseAsCancelled();
    if (switched != 0) return;
    cancelled_ = false;
    hide();
}

void fUser_Pop3Lnk::RestoreOldLink() {
    QPointer<fUser_Pop3Lnk> self(this);
    // The old link was deleted before its replacement failed: add it back as it was.
    const int restored = SettledServerCall([&](ICommands& c) {
        QString remoteDomain = old_.server, remoteUser = old_.userName;
        return c.PopLinkAdd(domain_, mailbox_, remoteDomain, remoteUser, old_.password, old_.authType);
    });
    if (!self) return;
    if (restored == 3) return CloseAsCancelled();
    if (restored != 0) return EnterAddMode(); // the old key is gone: a retry must add, not delete
    // A link is added switched on.
    if (old_.enabled) return;
    const int switched =
        SettledServerCall([&](ICommands& c) { return c.PopLinkEnable(domain_, mailbox_, oldKey_, false); });
    if (self && switched == 3) CloseAsCancelled();
}

void fUser_Pop3Lnk::EnterAddMode() {
    oldKey_.clear();
    cmdUpdate_->setText(QStringLiteral("&Add"));
}

void fUser_Pop3Lnk::CloseAsCancelled() {
    cancelled_ = true;
    hide();
    platform::ui::unload(this);
}
