/*
 * Builds the shared form and, on Add, checks the input before running a chain of server steps:
 * create the account, refresh its variables, write the settings, then Finish. A step's result has
 * to be Done for the chain to go on. When a later step fails, the dialog stays open and
 * createdDomain_ and createdName_ remember the account, so the next Add resumes after the
 * creation. The derived dialog takes part through CheckMore, Settings and Finish, which are called
 * only from the click and so never during construction.
 */
#include "AccountAddDialog.h"
#include "console/foundation/MailboxDialogParts.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/PasswordRule.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/NameComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PictureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* NewBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The buddy receives the focus when the label's shortcut is pressed: "&Domain" makes Alt+D go to
// the domain box.
QLabel* NewLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// texts_ copies the struct but not the characters it points to, so the texts have to outlive the
// dialog, as string literals do.
AccountAddDialog::AccountAddDialog(const Texts& texts, QWidget* parent) : EntryDialog(parent), texts_(texts) {
    setObjectName(texts.name);
    setWindowTitle(QString::fromLatin1(texts.caption));

    cmbDomain_ = new platform::comctl::NameComboBox(this);
    cmbDomain_->setObjectName(QStringLiteral("cmbDomain"));
    txtUserName_ = NewBox(this, "txtUserName");
    txtPassword_ = NewBox(this, "txtPassword");
    txtPassword2_ = NewBox(this, "txtPassword2");
    lblPassword2_ = NewLabel(this, QStringLiteral("C&onfirm Password"), txtPassword2_);
    lblPassword2_->setObjectName(QStringLiteral("lblPassword2"));
    txtRealName_ = NewBox(this, "txtRealName");

    auto* fields = new QGridLayout;
    fields->addWidget(NewLabel(this, QStringLiteral("&Domain"), cmbDomain_), 0, 0);
    fields->addWidget(cmbDomain_, 0, 1);
    fields->addWidget(NewLabel(this, QString::fromLatin1(texts.nameLabel), txtUserName_), 1, 0);
    fields->addWidget(txtUserName_, 1, 1);
    fields->addWidget(NewLabel(this, QStringLiteral("&Password"), txtPassword_), 2, 0);
    fields->addWidget(txtPassword_, 2, 1);
    fields->addWidget(lblPassword2_, 3, 0);
    fields->addWidget(txtPassword2_, 3, 1);
    fields->addWidget(NewLabel(this, QString::fromLatin1(texts.realNameLabel), txtRealName_), 4, 0);
    fields->addWidget(txtRealName_, 4, 1);
    // Left empty here; the derived dialog fills it through own() once this constructor is done.
    own_ = new QGridLayout;

    cmdAdd_ = DialogKit::Button(QStringLiteral("&Add"), QStringLiteral("cmdAdd"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    auto* layout = new QVBoxLayout(this);
    DialogKit::AddHeader(this, layout, QString::fromLatin1(texts.icon), QString::fromLatin1(texts.intro),
                         pbIcon_, lblCaption_);
    layout->addLayout(fields);
    layout->addLayout(own_);
    layout->addStretch();
    DialogKit::AddConfirmCancel(this, layout, cmdAdd_, cmdCancel_);
    resize(420, 360);

    connect(cmdAdd_, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    CancelBy(cmdCancel_);

    preparePasswordConfirmation(lblPassword2_, txtPassword_, txtPassword2_);

    if (ServerConnection::Current().Server()) {
        // Needs a server; without one the list stays empty and Add is disabled below. Banned
        // domains are left out, and names are shown through FromListKey, which the click turns
        // back with ToListKey.
        for (const auto& domain : ServerConnection::Current().Server()->Domains()->NewEnum()) {
            const QString name = domain->DomainName();
            if (modStartup::AccessSecurity && modStartup::AccessSecurity->IsBanned(name, 0)) continue;
            cmbDomain_->addItem(modGeneral::FromListKey(name));
        }
    }
    if (cmbDomain_->count() > 0) cmbDomain_->setCurrentIndex(0);
    // With every domain hidden there is nothing to add an account to.
    cmdAdd_->setEnabled(cmbDomain_->count() > 0);
}

// Links the controls in pairs from front to back, each call placing one control behind the one
// before it. With two own controls there are nine in the list and eight links.
void AccountAddDialog::setFocusOrder(std::initializer_list<QWidget*> ownControls) {
    QList<QWidget*> order{cmbDomain_, txtUserName_, txtPassword_, txtPassword2_, txtRealName_};
    order.append(QList<QWidget*>(ownControls));
    order << cmdAdd_ << cmdCancel_;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
}

QCheckBox* AccountAddDialog::NewCheck(const char* name, const char* text, bool ticked) {
    auto* box = new QCheckBox(QString::fromLatin1(text), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(ticked);
    return box;
}

QString AccountAddDialog::Flag(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Domain_ takes the preset even when the list has no such entry, and keeps it until an Add
// succeeds.
void AccountAddDialog::setDomain(const QString& domain) {
    Domain_ = modGeneral::FromListKey(domain).toLower();
    const int index = cmbDomain_->findText(Domain_, Qt::MatchFixedString);
    // findText gives -1 without a match, and selecting -1 would clear the selection.
    if (index >= 0) cmbDomain_->setCurrentIndex(index);
}

// The definition can stay in this source file because the calls to it are all here. The result is
// returned by value, so it can be read even after the dialog has closed.
template <class Call> ServerResult AccountAddDialog::Step(Call call) {
    const CallAnswer answer = ServerCall(this).Run(call);
    if (answer.Lost()) CloseAsCancelled();
    return answer.result;
}

void AccountAddDialog::cmdAdd_Click() {
    QString name = txtUserName_->text().trimmed();
    const QString password = txtPassword_->text().trimmed();
    const QString confirmation = txtPassword2_->text().trimmed();
    const QString domain = modGeneral::ToListKey(cmbDomain_->currentText());

    // The first fault found is the one shown. CheckMore comes last, so the derived dialog can
    // count on a valid name and matching passwords.
    const PasswordRule::Fault fault = PasswordRule::Check(password);
    QString problem;
    if (!modGeneral::IsValidUserName(name, false))
        problem = QString::fromLatin1(texts_.badName);
    else if (fault == PasswordRule::Fault::Spaced)
        problem = QString::fromLatin1(texts_.badPassword);
    else if (fault == PasswordRule::Fault::Blank)
        problem = PasswordRule::Text(fault);
    else if (password != confirmation)
        problem = QStringLiteral("Passwords do not match.");
    else
        problem = CheckMore();
    if (!problem.isEmpty()) {
        platform::ui::warning(problem);
        return;
    }

    // Without a preferences object the name is put in lower case, as if the option were on.
    if (!modStartup::Preferences || modStartup::Preferences->ForceLowerCase()) name = name.toLower();
    // Each of these ends the click with the dialog still open and before any step is sent. The
    // domain is empty when nothing is selected.
    if (ServerCall::RefusedWhileBusy() || !ServerConnection::Current().IsConnected() ||
        !ServerConnection::Current().Server() || domain.isEmpty())
        return;

    const platform::ui::FormGuard guard(this);
    // The name as the library keys the account; the creation writes it back in that form.
    QString key = name;
    // An account this dialog has created already is not created again: its settings follow.
    const bool created = !createdName_.isEmpty() &&
                         domain.compare(createdDomain_, Qt::CaseInsensitive) == 0 &&
                         modGeneral::ToListKey(name).compare(createdName_, Qt::CaseInsensitive) == 0;
    // After "anna" was created and a later step failed, another Add for "Anna" in the same domain
    // skips UserAdd and uses the stored key. A changed name or domain creates a new account.
    if (created) {
        key = createdName_;
    } else {
        if (Step([&](ICommands& c) { return c.UserAdd(domain, key, password, texts_.type); }) !=
                ServerResult::Done ||
            !guard)
            return;
        // Recorded straight after the creation, before a later step can fail; otherwise a second
        // Add would try to create the same account again.
        createdDomain_ = domain;
        createdName_ = key;
    }

    // Fetches the new account's variables, which the loop below needs to tell variables already
    // held from new ones.
    const ServerResult refreshed = Step([&](ICommands& c) { return c.UserVarsRefresh(domain, key); });
    if (!guard) return;
    if (refreshed == ServerResult::Failed) platform::ui::warning(QString::fromLatin1(texts_.settingsFailed));
    if (refreshed != ServerResult::Done) return;

    for (const auto& setting : Settings()) {
        const QString variable = setting.first, value = setting.second;
        if (value.isEmpty()) continue;
        // The account's variables as just fetched; a refresh elsewhere may have taken them.
        QString domainKey = domain, accountKey = key, varKey = variable;
        const auto domains = ServerConnection::Current().Server()->Domains();
        if (!domains->Exists(domainKey) || !domains->Item(domainKey)->Users()->Exists(accountKey)) return;
        // Decides between changing and adding. When Add is repeated, settings written the last
        // time are found here once the refresh has brought them in, and are set instead of added.
        const bool held = domains->Item(domainKey)->Users()->Item(accountKey)->UserVars()->Exists(varKey);
        const ServerResult result = Step([&](ICommands& c) {
            QString added = variable;
            return held ? c.UserVarsSet(domain, key, variable, value)
                        : c.UserVarsAdd(domain, key, added, value);
        });
        if (result != ServerResult::Done || !guard) return;
    }
    // The guard is asked after the step, since the dialog may have gone while it ran.
    if (Step([&](ICommands& c) { return Finish(c, domain, key); }) != ServerResult::Done || !guard) return;

    // Set only when all steps are done, and before closing, so the caller finds the finished
    // account in both.
    Domain_ = modGeneral::ToListKey(cmbDomain_->currentText());
    Username_ = modGeneral::ToListKey(name);
    CloseAsConfirmed();
}
