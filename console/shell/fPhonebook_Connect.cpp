#include "fPhonebook_Connect.h"

#include "IConnectionHost.h"
#include "ServerLogin.h"
#include "console/foundation/DialogKit.h"
#include "fPhonebook_New.h"

#include "console/foundation/Phonebook.h"
#include "console/foundation/PortBox.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/ICommands.h"
#include "platform/com/ComError.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/ctxUpDown.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

const QString kNotConnected = QStringLiteral("Not Connected.");

void setPointer(platform::ui::MousePointer pointer) {
    platform::ui::setMousePointer(pointer);
}

} // namespace

fPhonebook_Connect::fPhonebook_Connect(QWidget* mainWindow, QWidget* parent)
    : Form(parent), main_(mainWindow) {
    setObjectName(ShellWindow::PhonebookConnect);
    setWindowTitle(QStringLiteral("Corvane Server List"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogKit::Banner(
        QStringLiteral("Connect To Server"),
        QStringLiteral("Connect to a local server, or a remote server located on the internet."), this));

    auto* grid = new QGridLayout;
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto box = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    lblProfile = label("lblProfile", QStringLiteral("P&rofile Name"));
    cmbProfile = new QComboBox(this);
    cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
    cmbProfile->setEditable(false);
    cmdProfileNew = new QPushButton(QStringLiteral("&New"), this);
    cmdProfileNew->setObjectName(QStringLiteral("cmdProfileNew"));
    cmdProfileDel = new QPushButton(QStringLiteral("&Delete"), this);
    cmdProfileDel->setObjectName(QStringLiteral("cmdProfileDel"));
    lblServer = label("lblServer", QStringLiteral("&Server IP Address or Hostname"));
    txtServer = box("txtServer");
    lblPort = label("lblPort", QStringLiteral("&Port"));
    txtPort = box("txtPort");
    updPort = new ctxUpDown(this);
    updPort->setObjectName(QStringLiteral("updPort"));
    lblUsername = label("lblUsername", QStringLiteral("&Username"));
    txtUsername = box("txtUsername");
    lblPassword = label("lblPassword", QStringLiteral("&Password"));
    txtPassword = box("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    chkPassword = new QCheckBox(QStringLiteral("Remember this password in the future."), this);
    chkPassword->setObjectName(QStringLiteral("chkPassword"));
    chkMD5 = new QCheckBox(QStringLiteral("Use MD5 Encrypted Login"), this);
    chkMD5->setObjectName(QStringLiteral("chkMD5"));
    chkOnStartup = new QCheckBox(QStringLiteral("Connect on Startup"), this);
    chkOnStartup->setObjectName(QStringLiteral("chkOnStartup"));
    lblProfile->setBuddy(cmbProfile);
    lblServer->setBuddy(txtServer);
    lblPort->setBuddy(txtPort);
    lblUsername->setBuddy(txtUsername);
    lblPassword->setBuddy(txtPassword);

    grid->addWidget(lblProfile, 0, 0);
    grid->addWidget(cmbProfile, 0, 1, 1, 2);
    grid->addWidget(cmdProfileNew, 0, 3);
    grid->addWidget(cmdProfileDel, 0, 4);
    grid->addWidget(lblServer, 1, 0);
    grid->addWidget(txtServer, 1, 1, 1, 4);
    grid->addWidget(lblPort, 2, 0);
    auto* port = new QHBoxLayout;
    port->setSpacing(0);
    port->addWidget(txtPort);
    port->addWidget(updPort);
    port->addStretch();
    grid->addLayout(port, 2, 1);
    grid->addWidget(lblUsername, 3, 0);
    grid->addWidget(txtUsername, 3, 1, 1, 4);
    grid->addWidget(lblPassword, 4, 0);
    grid->addWidget(txtPassword, 4, 1, 1, 4);
    grid->addWidget(chkPassword, 5, 1, 1, 4);
    grid->addWidget(chkMD5, 6, 1, 1, 4);
    grid->addWidget(chkOnStartup, 7, 1, 1, 4);
    layout->addLayout(grid);

    auto* row = new QHBoxLayout;
    cmdConnect = new QPushButton(QStringLiteral("&Connect"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addStretch();
    row->addWidget(cmdConnect);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
    setDefaultButton(cmdConnect);
    setCancelButton(cmdCancel);

    portBox_ = new PortBox(txtPort, updPort);

    connect(cmbProfile, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) setCurrentEntry(cmbProfile->itemText(index));
    });
    // The chosen profile is edited in place: every change goes straight into it.
    auto writeText = [this](QLineEdit* edit, void (PhonebookEntry::*set)(const QString&)) {
        connect(edit, &QLineEdit::textChanged, this, [this, set](const QString& text) {
            if (loading_) return;
            if (const auto entry = Chosen()) (entry.get()->*set)(text);
        });
    };
    writeText(txtServer, &PhonebookEntry::HostAddress);
    writeText(txtUsername, &PhonebookEntry::Username);
    // The password box is the exception: a new password reaches the profile only once a login
    // with it has succeeded, so a mistyped one never replaces the password that works.
    connect(txtPort, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (loading_) return;
        const std::optional<double> value = WholeValue(text.trimmed(), SignedDigits);
        if (!value || *value < 1 || *value > 65535) return;
        if (const auto entry = Chosen()) entry->Port(int(*value));
    });
    connect(chkMD5, &QCheckBox::clicked, this, [this] {
        if (loading_ || cmbProfile->count() == 0) return;
        if (const auto entry = Chosen()) entry->UseMD5(chkMD5->isChecked());
    });
    connect(chkPassword, &QCheckBox::clicked, this, [this] {
        if (loading_ || cmbProfile->count() == 0) return;
        if (const auto entry = Chosen()) entry->SavePassword(chkPassword->isChecked());
    });
    connect(chkOnStartup, &QCheckBox::clicked, this, [this] {
        if (loading_ || cmbProfile->count() == 0 || !modStartup::Profiles) return;
        // At most one profile connects at start.
        for (const auto& entry : modStartup::Profiles->NewEnum())
            entry->ConnectOnStartup(false);
        if (const auto entry = Chosen()) entry->ConnectOnStartup(chkOnStartup->isChecked());
    });
    connect(cmdProfileNew, &QPushButton::clicked, this, &fPhonebook_Connect::CreateNewEntry);
    connect(cmdProfileDel, &QPushButton::clicked, this, &fPhonebook_Connect::DeleteEntry);
    connect(cmdConnect, &QPushButton::clicked, this, &fPhonebook_Connect::Connect);
    connect(cmdCancel, &QPushButton::clicked, this, &fPhonebook_Connect::CancelOrClose);

    ShowPhonebook();
    if (modStartup::Profiles) setCurrentEntry(modStartup::Profiles->GetRecentPlace(0));
}

IConnectionHost* fPhonebook_Connect::Host() const {
    return dynamic_cast<IConnectionHost*>(main_.data());
}

std::shared_ptr<PhonebookEntry> fPhonebook_Connect::Chosen() const {
    const QString name = cmbProfile->currentText();
    if (name.isEmpty() || !modStartup::Profiles || !modStartup::Profiles->Exists(name)) return nullptr;
    return modStartup::Profiles->Item(name);
}

QString fPhonebook_Connect::CurrentEntry() const {
    return cmbProfile->count() == 0 ? QString() : cmbProfile->currentText().toLower();
}

void fPhonebook_Connect::setCurrentEntry(const QString& sKey) {
    if (sKey.isEmpty() || loading_) return;
    loading_ = true;
    QString key = sKey;
    if (cmbProfile->count() > 0) {
        if (cmbProfile->currentText().toLower() != sKey.toLower()) {
            int found = -1;
            for (int i = 0; i < cmbProfile->count() && found < 0; ++i) {
                cmbProfile->setCurrentIndex(i);
                if (cmbProfile->itemText(i).toLower() == sKey.toLower()) found = i;
            }
            if (found < 0) {
                cmbProfile->setCurrentIndex(0);
                key = cmbProfile->itemText(0);
            }
        }
    }
    if (modStartup::Profiles && modStartup::Profiles->Exists(key)) {
        const auto entry = modStartup::Profiles->Item(key);
        txtServer->setText(entry->HostAddress());
        txtPort->setText(QString::number(entry->Port()));
        txtUsername->setText(entry->Username());
        txtPassword->setText(entry->Password());
        chkMD5->setChecked(entry->UseMD5());
        chkPassword->setChecked(entry->SavePassword());
        chkOnStartup->setChecked(entry->ConnectOnStartup());
    }
    loading_ = false;
}

void fPhonebook_Connect::EnableFields(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmbProfile, txtServer, txtPort, updPort, txtUsername, txtPassword,
                                         chkPassword, chkMD5, chkOnStartup, lblProfile, lblServer, lblPort,
                                         lblUsername, lblPassword, cmdProfileDel, cmdConnect})
        w->setEnabled(enabled);
}

void fPhonebook_Connect::ShowPhonebook() {
    const auto& profiles = modStartup::Profiles;
    if (!profiles || profiles->Count() == 0) {
        loading_ = true;
        cmbProfile->clear();
        for (QLineEdit* box : {txtServer, txtPort, txtUsername, txtPassword})
            box->clear();
        for (QCheckBox* check : {chkPassword, chkMD5, chkOnStartup})
            check->setChecked(false);
        loading_ = false;
        EnableFields(false);
        return;
    }
    {
        const QSignalBlocker quiet(cmbProfile);
        cmbProfile->clear();
        for (const auto& entry : profiles->NewEnum())
            cmbProfile->addItem(entry->Profile());
        cmbProfile->setCurrentIndex(-1);
    }
    EnableFields(true);
    cmbProfile->setCurrentIndex(0); // loads the profile through the selection handler
}

void fPhonebook_Connect::CreateNewEntry() {
    const platform::ui::FormGuard guard(this);
    auto* dialog = new fPhonebook_New;
    QString key;
    const bool added = dialog->AddEntry(key);
    platform::ui::unload(dialog);
    if (!guard) return;
    if (added) {
        ShowPhonebook();
        setCurrentEntry(key);
        txtServer->setFocus();
    } else if (closeOnNewProfile_) {
        CloseDialog();
    }
}

void fPhonebook_Connect::DeleteEntry() {
    const QString name = cmbProfile->currentText();
    if (name.isEmpty() || !modStartup::Profiles) return;
    const Answer answer =
        platform::ui::msgBox(QStringLiteral("Are you sure you want to delete the profile '") + name +
                                 QStringLiteral("' from the phonebook?"),
                             Buttons::YesNo);
    if (answer != Answer::Yes) return;
    modStartup::Profiles->Remove(name);
    ShowPhonebook();
}

void fPhonebook_Connect::CancelOrClose() {
    if (connecting_) {
        if (platform::ui::msgBox(QStringLiteral("Are you sure you want cancel your connection?"),
                                 Buttons::YesNo) == Answer::Yes)
            CancelConnect();
        return;
    }
    CloseDialog();
}

void fPhonebook_Connect::CancelConnect() {
    if (!modStartup::ServerObject) return;
    cancelled_ = true;
    modStartup::ServerObject->CancelConnect();
}

void fPhonebook_Connect::CloseDialog() {
    // Passwords the administrator chose not to keep stay in memory no longer than the dialog.
    if (modStartup::Profiles)
        for (const auto& entry : modStartup::Profiles->NewEnum())
            if (!entry->SavePassword()) entry->Password(QString());
    // The welcome page shows the profiles as they are now.
    if (IConnectionHost* host = Host()) host->ShowProfiles();
    hide();
    platform::ui::unload(this);
}

void fPhonebook_Connect::closeEvent(QCloseEvent* e) {
    // The close box acts as the Close button, and asks before cancelling a running connect.
    e->ignore();
    CancelOrClose();
}

void fPhonebook_Connect::Connect() {
    if (connecting_ || !Host() || cmbProfile->count() == 0) return;
    const platform::ui::FormGuard guard(this);
    const QPointer<QWidget> main(main_);

    // Corrections go into the boxes, and through them into the profile.
    const QString portText = txtPort->text().trimmed();
    if (portText.isEmpty())
        txtPort->setText(QStringLiteral("1"));
    else if (PortBox::valueOf(portText) < 1)
        txtPort->setText(QStringLiteral("1"));
    else if (PortBox::valueOf(portText) > 65535)
        txtPort->setText(QStringLiteral("65535"));
    if (txtServer->text().trimmed().isEmpty()) txtServer->setText(QStringLiteral("127.0.0.1"));

    // The control socket must be closed before a new connection.
    try {
        if (!modStartup::ServerObject) modStartup::ReplaceServerObject();
        const bool closed = ServerLogin::SocketClosed([&] {
            if (!guard || !main) return false;
            modStartup::IdleStatusText = kNotConnected;
            modStartup::Connection = modStartup::ConnectionState::NotConnected;
            modStartup::ReplaceServerObject();
            modStartup::SetStatusBarText(modStartup::IdleStatusText);
            if (IConnectionHost* host = Host()) host->ClearServerVersion();
            return true;
        });
        if (!closed) return;
    } catch (const platform::com::ComError& e) {
        platform::ui::msgBox(e.description(), Buttons::OK, Icon::Exclamation);
        return;
    }

    // The server object takes the profile's fields.
    const std::shared_ptr<cvcomm121::IZARivovi> server = modStartup::ServerObject;
    ServerLogin::Configure(*server, {txtServer->text(), txtPort->text(), txtUsername->text(),
                                     txtPassword->text(), chkMD5->isChecked()});

    if (modGeneral::IsBusy()) return;

    // The library connects and logs in; events run meanwhile, so Cancel works, and so may
    // anything else: this dialog and the main window are looked for again afterwards.
    modStartup::SetStatusBarText(QStringLiteral("Connecting..."));
    cmdCancel->setText(QStringLiteral("Cancel"));
    cmdConnect->setEnabled(false);
    connecting_ = true;
    cancelled_ = false;
    setPointer(platform::ui::MousePointer::Hourglass);
    // The waiting window's Cancel ends the login as this dialog's Cancel does, also while the
    // dialog is hidden.
    ServerLogin::Attempt attempt =
        ServerLogin::LogIn(*server, [dialog = QPointer<fPhonebook_Connect>(this), server] {
            if (dialog)
                dialog->CancelConnect();
            else
                server->CancelConnect();
        });
    if (guard) {
        connecting_ = false;
        cmdCancel->setText(QStringLiteral("Close"));
        cmdConnect->setEnabled(true);
        // This dialog's Cancel and the waiting window's both end the login through CancelConnect.
        attempt.cancelled = cancelled_;
    }
    modStartup::SetStatusBarText(modStartup::IdleStatusText);
    setPointer(platform::ui::MousePointer::Default);

    // A failed login leaves its reply; the next attempt starts on a fresh object.
    if (!ServerLogin::LoggedIn(*server, attempt)) {
        // A greeting that could not be read is told even when the dialog went meanwhile.
        if (attempt.unreadable || guard) {
            const ServerLogin::Told told = ServerLogin::Failure(*server, attempt);
            platform::ui::msgBox(told.text, Buttons::OK, told.icon);
        }
        if (modStartup::ServerObject == server) {
            try {
                modStartup::ReplaceServerObject();
            } catch (const platform::com::ComError&) {
            }
        }
        return;
    }
    // Logged in: the main window sets the console up on the login, and gives it up when this
    // dialog went meanwhile. It is there: it goes only in its shut-down, which waits until no
    // login is under way.
    IConnectionHost* host = dynamic_cast<IConnectionHost*>(main.data());
    if (!host) return;
    const std::shared_ptr<PhonebookEntry> profile = guard ? Chosen() : nullptr;
    const QString password = guard ? txtPassword->text() : QString();
    if (!host->SetUpConnection(server, guard.widget(), profile, password) || !guard) return;
    CloseDialog();
}
