#include "fPhonebook_Connect.h"

#include "IConnectionHost.h"
#include "ServerLogin.h"
#include "UnsavedWindows.h"
#include "console/foundation/DialogKit.h"
#include "fPhonebook_New.h"

#include "console/foundation/Phonebook.h"
#include "console/foundation/PortBox.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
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
    lblProfile_ = label("lblProfile", QStringLiteral("P&rofile Name"));
    cmbProfile_ = new QComboBox(this);
    cmbProfile_->setObjectName(QStringLiteral("cmbProfile"));
    cmbProfile_->setEditable(false);
    cmdProfileNew_ = new QPushButton(QStringLiteral("&New"), this);
    cmdProfileNew_->setObjectName(QStringLiteral("cmdProfileNew"));
    cmdProfileDel_ = new QPushButton(QStringLiteral("&Delete"), this);
    cmdProfileDel_->setObjectName(QStringLiteral("cmdProfileDel"));
    lblServer_ = label("lblServer", QStringLiteral("&Server IP Address or Hostname"));
    txtServer_ = box("txtServer");
    lblPort_ = label("lblPort", QStringLiteral("&Port"));
    txtPort_ = box("txtPort");
    updPort_ = new ctxUpDown(this);
    updPort_->setObjectName(QStringLiteral("updPort"));
    lblUsername_ = label("lblUsername", QStringLiteral("&Username"));
    txtUsername_ = box("txtUsername");
    lblPassword_ = label("lblPassword", QStringLiteral("&Password"));
    txtPassword_ = box("txtPassword");
    txtPassword_->setEchoMode(QLineEdit::Password);
    chkPassword_ = new QCheckBox(QStringLiteral("Remember this password in the future."), this);
    chkPassword_->setObjectName(QStringLiteral("chkPassword"));
    chkMD5_ = new QCheckBox(QStringLiteral("Use MD5 Encrypted Login"), this);
    chkMD5_->setObjectName(QStringLiteral("chkMD5"));
    chkOnStartup_ = new QCheckBox(QStringLiteral("Connect on Startup"), this);
    chkOnStartup_->setObjectName(QStringLiteral("chkOnStartup"));
    lblProfile_->setBuddy(cmbProfile_);
    lblServer_->setBuddy(txtServer_);
    lblPort_->setBuddy(txtPort_);
    lblUsername_->setBuddy(txtUsername_);
    lblPassword_->setBuddy(txtPassword_);

    grid->addWidget(lblProfile_, 0, 0);
    grid->addWidget(cmbProfile_, 0, 1, 1, 2);
    grid->addWidget(cmdProfileNew_, 0, 3);
    grid->addWidget(cmdProfileDel_, 0, 4);
    grid->addWidget(lblServer_, 1, 0);
    grid->addWidget(txtServer_, 1, 1, 1, 4);
    grid->addWidget(lblPort_, 2, 0);
    auto* port = new QHBoxLayout;
    port->setSpacing(0);
    port->addWidget(txtPort_);
    port->addWidget(updPort_);
    port->addStretch();
    grid->addLayout(port, 2, 1);
    grid->addWidget(lblUsername_, 3, 0);
    grid->addWidget(txtUsername_, 3, 1, 1, 4);
    grid->addWidget(lblPassword_, 4, 0);
    grid->addWidget(txtPassword_, 4, 1, 1, 4);
    grid->addWidget(chkPassword_, 5, 1, 1, 4);
    grid->addWidget(chkMD5_, 6, 1, 1, 4);
    grid->addWidget(chkOnStartup_, 7, 1, 1, 4);
    layout->addLayout(grid);

    auto* row = new QHBoxLayout;
    cmdConnect_ = new QPushButton(QStringLiteral("&Connect"), this);
    cmdConnect_->setObjectName(QStringLiteral("cmdConnect"));
    cmdCancel_ = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    row->addStretch();
    row->addWidget(cmdConnect_);
    row->addWidget(cmdCancel_);
    layout->addLayout(row);
    setDefaultButton(cmdConnect_);
    setCancelButton(cmdCancel_);

    portBox_ = new PortBox(txtPort_, updPort_);

    connect(cmbProfile_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) setCurrentEntry(cmbProfile_->itemText(index));
    });
    // The chosen profile is edited in place: every change goes straight into it.
    auto writeText = [this](QLineEdit* edit, void (PhonebookEntry::*set)(const QString&)) {
        connect(edit, &QLineEdit::textChanged, this, [this, set](const QString& text) {
            if (loading_) return;
            if (const auto entry = Chosen()) (entry.get()->*set)(text);
        });
    };
    writeText(txtServer_, &PhonebookEntry::HostAddress);
    writeText(txtUsername_, &PhonebookEntry::Username);
    // The password box is the exception: a new password reaches the profile only once a login
    // with it has succeeded, so a mistyped one never replaces the password that works.
    connect(txtPort_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (loading_) return;
        const std::optional<double> value = WholeValue(text.trimmed(), SignedDigits);
        if (!value || *value < 1 || *value > 65535) return;
        if (const auto entry = Chosen()) entry->Port(int(*value));
    });
    connect(chkMD5_, &QCheckBox::clicked, this, [this] {
        if (loading_ || cmbProfile_->count() == 0) return;
        if (const auto entry = Chosen()) entry->UseMD5(chkMD5_->isChecked());
    });
    connect(chkPassword_, &QCheckBox::clicked, this, [this] {
        if (loading_ || cmbProfile_->count() == 0) return;
        if (const auto entry = Chosen()) entry->SavePassword(chkPassword_->isChecked());
    });
    connect(chkOnStartup_, &QCheckBox::clicked, this, [this] {
        if (loading_ || cmbProfile_->count() == 0 || !modStartup::Profiles) return;
        // At most one profile connects at start.
        for (const auto& entry : modStartup::Profiles->NewEnum())
            entry->ConnectOnStartup(false);
        if (const auto entry = Chosen()) entry->ConnectOnStartup(chkOnStartup_->isChecked());
    });
    connect(cmdProfileNew_, &QPushButton::clicked, this, &fPhonebook_Connect::CreateNewEntry);
    connect(cmdProfileDel_, &QPushButton::clicked, this, &fPhonebook_Connect::DeleteEntry);
    connect(cmdConnect_, &QPushButton::clicked, this, &fPhonebook_Connect::Connect);
    connect(cmdCancel_, &QPushButton::clicked, this, &fPhonebook_Connect::CancelOrClose);

    ShowPhonebook();
    if (modStartup::Profiles) setCurrentEntry(modStartup::Profiles->GetRecentPlace(0));
}

IConnectionHost* fPhonebook_Connect::Host() const {
    return dynamic_cast<IConnectionHost*>(main_.data());
}

std::shared_ptr<PhonebookEntry> fPhonebook_Connect::Chosen() const {
    const QString name = cmbProfile_->currentText();
    if (name.isEmpty() || !modStartup::Profiles || !modStartup::Profiles->Exists(name)) return nullptr;
    return modStartup::Profiles->Item(name);
}

QString fPhonebook_Connect::CurrentEntry() const {
    return cmbProfile_->count() == 0 ? QString() : cmbProfile_->currentText().toLower();
}

void fPhonebook_Connect::setCurrentEntry(const QString& sKey) {
    if (sKey.isEmpty() || loading_) return;
    loading_ = true;
    QString key = sKey;
    if (cmbProfile_->count() > 0) {
        if (cmbProfile_->currentText().toLower() != sKey.toLower()) {
            int found = -1;
            for (int i = 0; i < cmbProfile_->count() && found < 0; ++i) {
                cmbProfile_->setCurrentIndex(i);
                if (cmbProfile_->itemText(i).toLower() == sKey.toLower()) found = i;
            }
            if (found < 0) {
                cmbProfile_->setCurrentIndex(0);
                key = cmbProfile_->itemText(0);
            }
        }
    }
    if (modStartup::Profiles && modStartup::Profiles->Exists(key)) {
        const auto entry = modStartup::Profiles->Item(key);
        txtServer_->setText(entry->HostAddress());
        txtPort_->setText(QString::number(entry->Port()));
        txtUsername_->setText(entry->Username());
        txtPassword_->setText(entry->Password());
        chkMD5_->setChecked(entry->UseMD5());
        chkPassword_->setChecked(entry->SavePassword());
        chkOnStartup_->setChecked(entry->ConnectOnStartup());
    }
    loading_ = false;
}

void fPhonebook_Connect::EnableFields(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmbProfile_, txtServer_, txtPort_, updPort_, txtUsername_, txtPassword_, chkPassword_, chkMD5_,
             chkOnStartup_, lblProfile_, lblServer_, lblPort_, lblUsername_, lblPassword_, cmdProfileDel_,
             cmdConnect_})
        w->setEnabled(enabled);
}

void fPhonebook_Connect::ShowPhonebook() {
    const auto& profiles = modStartup::Profiles;
    if (!profiles || profiles->Count() == 0) {
        loading_ = true;
        cmbProfile_->clear();
        for (QLineEdit* box : {txtServer_, txtPort_, txtUsername_, txtPassword_})
            box->clear();
        for (QCheckBox* check : {chkPassword_, chkMD5_, chkOnStartup_})
            check->setChecked(false);
        loading_ = false;
        EnableFields(false);
        return;
    }
    {
        const QSignalBlocker quiet(cmbProfile_);
        cmbProfile_->clear();
        for (const auto& entry : profiles->NewEnum())
            cmbProfile_->addItem(entry->Profile());
        cmbProfile_->setCurrentIndex(-1);
    }
    EnableFields(true);
    cmbProfile_->setCurrentIndex(0); // loads the profile through the selection handler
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
        txtServer_->setFocus();
    } else if (closeOnNewProfile_) {
        CloseDialog();
    }
}

void fPhonebook_Connect::DeleteEntry() {
    const QString name = cmbProfile_->currentText();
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
    if (!ServerConnection::Current().Server()) return;
    cancelled_ = true;
    ServerConnection::Current().Server()->CancelConnect();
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
    if (connecting_ || !Host() || cmbProfile_->count() == 0) return;
    const platform::ui::FormGuard guard(this);
    const QPointer<QWidget> main(main_);

    // Corrections go into the boxes, and through them into the profile.
    const QString portText = txtPort_->text().trimmed();
    if (portText.isEmpty())
        txtPort_->setText(QStringLiteral("1"));
    else if (PortBox::valueOf(portText) < 1)
        txtPort_->setText(QStringLiteral("1"));
    else if (PortBox::valueOf(portText) > 65535)
        txtPort_->setText(QStringLiteral("65535"));
    if (txtServer_->text().trimmed().isEmpty()) txtServer_->setText(QStringLiteral("127.0.0.1"));
    const ServerLogin::Fields fields{txtServer_->text(), txtPort_->text(), txtUsername_->text(),
                                     txtPassword_->text(), chkMD5_->isChecked()};
    // A login that cannot carry what was typed is not sent at all.
    if (const std::optional<ServerLogin::Told> told = ServerLogin::Uncarried(fields)) {
        platform::ui::msgBox(told->text, Buttons::OK, told->icon);
        return;
    }

    // The control socket must be closed before a new connection.
    try {
        if (!ServerConnection::Current().Server()) ServerConnection::Current().ReplaceServer();
        const bool closed = ServerLogin::SocketClosed([&] {
            if (!guard || !main) return false;
            // A connection still open ends as every connection does, by the one disconnect (which
            // logs it out and leaves a fresh server object); a socket the disconnect finds nothing
            // to end for (neither connected nor logged in) goes with its object. The windows it
            // closes are asked about their unsaved changes first; a No keeps the connection.
            if (!UnsavedWindows::LetGoOfConnection(main) || !guard || !main) return false;
            if (modStartup::MainWindow.Disconnect) modStartup::MainWindow.Disconnect();
            if (!guard || !main) return false;
            auto& connection = ServerConnection::Current();
            if (!connection.Server() || connection.Server()->Commands()->PortStatus() != 0)
                connection.ReplaceServer();
            connection.ShowIdle();
            if (IConnectionHost* host = Host()) host->ClearServerVersion();
            return true;
        });
        if (!closed) return;
    } catch (const platform::com::ComError& e) {
        platform::ui::msgBox(e.description(), Buttons::OK, Icon::Exclamation);
        return;
    }

    // The server object takes the profile's fields.
    const std::shared_ptr<cvcomm121::IZARivovi> server = ServerConnection::Current().Server();
    ServerLogin::Configure(*server, fields);

    if (ServerCall::RefusedWhileBusy()) return;

    // The library connects and logs in; events run meanwhile, so Cancel works, and so may
    // anything else: this dialog and the main window are looked for again afterwards.
    ServerConnection::Current().ShowWork(QStringLiteral("Connecting..."));
    cmdCancel_->setText(QStringLiteral("Cancel"));
    cmdConnect_->setEnabled(false);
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
        cmdCancel_->setText(QStringLiteral("Close"));
        cmdConnect_->setEnabled(true);
        // This dialog's Cancel and the waiting window's both end the login through CancelConnect.
        attempt.cancelled = cancelled_;
    }
    ServerConnection::Current().ShowIdle();
    setPointer(platform::ui::MousePointer::Default);

    // A failed login leaves its reply; the next attempt starts on a fresh object.
    if (!ServerLogin::LoggedIn(*server, attempt)) {
        // A greeting that could not be read is told even when the dialog went meanwhile.
        if (attempt.unreadable || guard) {
            const ServerLogin::Told told = ServerLogin::Failure(*server, attempt);
            platform::ui::msgBox(told.text, Buttons::OK, told.icon);
        }
        if (ServerConnection::Current().Server() == server) {
            try {
                ServerConnection::Current().ReplaceServer();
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
    const QString password = guard ? txtPassword_->text() : QString();
    if (!host->SetUpConnection(server, guard.widget(), profile, password) || !guard) return;
    CloseDialog();
}
