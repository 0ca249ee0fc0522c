#include "MailboxInfoTab.h"

#include "MailboxSizeBox.h"

#include "AccountRecheck.h"
#include "MailboxStatistics.h"
#include "console/foundation/AskNewForm.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IExternalAliasEditor.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IPasswordEntry.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/PasswordRule.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "cvcomm121/IUserStats.h"
#include "cvcomm121/IUserVar.h"
#include "cvcomm121/IUserVars.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/PictureBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNotSet = QStringLiteral("<Not Set>");

qint32 ServerVersion() {
    return ServerConnection::Current().Server() ? ServerConnection::Current().Server()->ServerVersionNumeric()
                                                : 0;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit* Box(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QCheckBox* Check(const QString& text, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel* Swatch(const QColor& colour, QWidget* parent) {
    auto* swatch = new QLabel(parent);
    swatch->setFixedSize(12, 12);
    swatch->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid black;").arg(colour.name()));
    return swatch;
}

} // namespace

MailboxInfoTab::MailboxInfoTab(IAccountTabHost& host, QWidget* parent) : AccountTab(host, parent) {
    setObjectName(QStringLiteral("pbTabMbxInfo"));

    txtUserName_ = Box("txtUserName", this);
    txtUserName_->setEnabled(false);
    platform::ui::keepNameReadable(txtUserName_);
    txtPassword_ = Box("txtPassword", this);
    cmdChangePassword_ =
        DialogKit::Button(QStringLiteral("Change"), QStringLiteral("cmdChangePassword"), this);
    cmdChangePassword_->setEnabled(false);
    txtRealName_ = Box("txtRealName", this);
    chkMailBoxSize_ = Check(QStringLiteral("Restrict Mailbox Size"), "chkMailBoxSize", this);
    chkMailBoxSize_->setChecked(true);
    txtMailBoxSize_ = Box("txtMailBoxSize", this);
    size_ = new MailboxSizeBox(chkMailBoxSize_, txtMailBoxSize_);
    chkReceiveMail_ = Check(QStringLiteral("Mailbox can receive messages."), "chkReceiveMail", this);
    chkPOP3Enabled_ = Check(QStringLiteral("POP3 access enabled."), "chkPOP3Enabled", this);
    txtExtAlias_ = Box("txtExtAlias", this);
    txtExtAlias_->setText(kNotSet);
    txtExtAlias_->setReadOnly(true);
    platform::ui::keepNameReadable(txtExtAlias_);
    cmdExtAlias_ = DialogKit::Button(QStringLiteral("Change"), QStringLiteral("cmdExtAlias"), this);
    lblMbxUsed_Val_ = Label(QStringLiteral("[Used Amount]"), "lblMbxUsed_Val", this);
    lblMbxMsgs_Val_ = Label(QStringLiteral("[Total Messages]"), "lblMbxMsgs_Val", this);
    lblLastLoginTime_ = Label(QStringLiteral("Unknown"), "lblLastLoginTime", this);
    lblLastKnownIP_ = Label(QStringLiteral("[IP Address]"), "lblLastKnownIP", this);
    pbChart_ = new platform::ui::PictureBox(this);
    pbChart_->setObjectName(QStringLiteral("pbChart"));
    pbChart_->setBorderStyle(0);
    pbChart_->setAutoRedraw(true);
    pbChart_->setFixedSize(106, 106);
    cmdClearMailbox_ =
        DialogKit::Button(QStringLiteral("C&lear Mailbox"), QStringLiteral("cmdClearMailbox"), this);

    auto* account = new QGridLayout;
    auto* name = Label(QStringLiteral("&Mailbox"), "lblUserName", this);
    name->setBuddy(txtUserName_);
    auto* password = Label(QStringLiteral("&Password"), "lblPassword", this);
    password->setBuddy(txtPassword_);
    account->addWidget(name, 0, 0);
    account->addWidget(txtUserName_, 0, 1, 1, 2);
    account->addWidget(password, 1, 0);
    account->addWidget(txtPassword_, 1, 1);
    account->addWidget(cmdChangePassword_, 1, 2);
    account->addWidget(Label(QStringLiteral("Real Name"), "lblRealName", this), 2, 0);
    account->addWidget(txtRealName_, 2, 1, 1, 2);
    account->addWidget(chkMailBoxSize_, 3, 0);
    auto* size = new QHBoxLayout;
    size->addWidget(txtMailBoxSize_);
    size->addWidget(Label(QStringLiteral("KB"), "lblMailBoxSizeUnit", this));
    account->addLayout(size, 3, 1);
    account->addWidget(chkReceiveMail_, 4, 0, 1, 3);
    account->addWidget(chkPOP3Enabled_, 5, 0, 1, 3);
    account->addWidget(Label(QStringLiteral("External Alias:"), "lblExtAlias", this), 6, 0);
    account->addWidget(txtExtAlias_, 6, 1);
    account->addWidget(cmdExtAlias_, 6, 2);

    auto* statistics = new QGroupBox(QStringLiteral("Statistics"), this);
    statistics->setObjectName(QStringLiteral("fraStatistics"));
    auto* figures = new QGridLayout;
    figures->addWidget(Label(QStringLiteral("Space Used:"), "lblMbxUsed", statistics), 0, 0);
    figures->addWidget(lblMbxUsed_Val_, 0, 1);
    figures->addWidget(Label(QStringLiteral("Total Messages:"), "lblMbxMsgs", statistics), 1, 0);
    figures->addWidget(lblMbxMsgs_Val_, 1, 1);
    figures->addWidget(Label(QStringLiteral("Last Login:"), "lblLastLogin", statistics), 2, 0);
    figures->addWidget(lblLastLoginTime_, 2, 1);
    figures->addWidget(Label(QStringLiteral("Last Known IP:"), "lblLastIP", statistics), 3, 0);
    figures->addWidget(lblLastKnownIP_, 3, 1);
    figures->setRowStretch(4, 1);
    auto* legend = new QGridLayout;
    legend->addWidget(Swatch(QColor(128, 128, 128), statistics), 0, 0);
    legend->addWidget(Label(QStringLiteral("Used Space"), "lblUsedSpace", statistics), 0, 1);
    legend->addWidget(Swatch(QColor(176, 176, 176), statistics), 1, 0);
    legend->addWidget(Label(QStringLiteral("Free Space"), "lblFreeSpace", statistics), 1, 1);
    auto* chart = new QVBoxLayout;
    chart->addWidget(pbChart_, 0, Qt::AlignHCenter);
    chart->addLayout(legend);
    chart->addWidget(cmdClearMailbox_);
    auto* statsLayout = new QHBoxLayout(statistics);
    statsLayout->addLayout(figures, 1);
    statsLayout->addLayout(chart);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(account);
    layout->addWidget(statistics, 1);

    // The password never shows. Without the access security unlocked it is not typed over
    // either: only the dialog that asks for it twice replaces it.
    txtPassword_->setEchoMode(QLineEdit::Password);
    const qint32 mode = modStartup::AccessSecurity ? modStartup::AccessSecurity->CurrentMode() : 0;
    if (mode != 0) {
        txtPassword_->setEnabled(false);
        cmdChangePassword_->setEnabled(true);
    }

    connect(cmdChangePassword_, &QPushButton::clicked, this, &MailboxInfoTab::ChangePassword);
    connect(cmdExtAlias_, &QPushButton::clicked, this, &MailboxInfoTab::ChangeExternalAlias);
    connect(cmdClearMailbox_, &QPushButton::clicked, this, &MailboxInfoTab::ClearMailbox);
}

void MailboxInfoTab::ShowAccount(const QString& name, const QString& password) {
    QString shown = modGeneral::FromListKey(name);
    if (!modStartup::Preferences || modStartup::Preferences->ForceLowerCase()) shown = shown.toLower();
    txtUserName_->setText(shown);
    txtPassword_->setText(password);
    shownPassword_ = password;
}

void MailboxInfoTab::ShowVariables(const QStringList& kept) {
    const QString domain = Host().Domain(), account = Host().Account();
    const auto shows = [&kept](const char* name) { return !kept.contains(QLatin1String(name)); };
    MailboxVariableChanges::Held held;
    for (const char* name : {"RealName", "MaxMBSize", "ReceiveEnable", "PopEnable"})
        held.insert(QLatin1String(name), MailboxObjects::Variable(domain, account, QLatin1String(name)));
    if (shows("RealName")) txtRealName_->setText(held.value(QStringLiteral("RealName")).value_or(QString()));
    const auto size = held.value(QStringLiteral("MaxMBSize"));
    // "0" is no limit on servers after 1.20.
    if (shows("MaxMBSize"))
        size_->ShowLimit(size && (*size != QLatin1String("0") || ServerVersion() <= 120) ? size
                                                                                         : std::nullopt);
    // The server treats a missing switch as on, and so does the mailbox list.
    const auto receive = held.value(QStringLiteral("ReceiveEnable"));
    if (shows("ReceiveEnable")) chkReceiveMail_->setChecked(!receive || *receive == QLatin1String("1"));
    const auto pop = held.value(QStringLiteral("PopEnable"));
    if (shows("PopEnable")) chkPOP3Enabled_->setChecked(!pop || *pop == QLatin1String("1"));
    // What the fields now show is what OK measures the administrator's changes against; the
    // fields left as they were keep what they stood for.
    MailboxVariableChanges::Values shown;
    BuildVariables(shown, false);
    changes_.Loaded(shown, held, FieldStates(), QSet<QString>(kept.begin(), kept.end()));
}

MailboxVariableChanges::Fields MailboxInfoTab::FieldStates() const {
    const auto tick = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    return {{QStringLiteral("RealName"), txtRealName_->text()},
            {QStringLiteral("MaxMBSize"), size_->State()},
            {QStringLiteral("ReceiveEnable"), tick(chkReceiveMail_)},
            {QStringLiteral("PopEnable"), tick(chkPOP3Enabled_)}};
}

StaleRecord::Field MailboxInfoTab::Worded(const QString& variable, const std::optional<QString>& value) {
    QString text = value.value_or(QStringLiteral("(not set)"));
    if (variable == QLatin1String("MaxMBSize"))
        text = value && (*value != QLatin1String("0") || ServerVersion() <= 120)
                   ? *value + QStringLiteral(" KB")
                   : QStringLiteral("(Unlimited)");
    if (variable == QLatin1String("ReceiveEnable") || variable == QLatin1String("PopEnable"))
        text = !value || *value == QLatin1String("1") ? QStringLiteral("Yes") : QStringLiteral("No");
    return {ChangeName(variable), text};
}

bool MailboxInfoTab::LoadStatistics() {
    if (ServerConnection::Current().IsBusy()) return false;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer =
        Call([&](ICommands& c) { return c.UserStats(Host().Domain(), Host().Account()); });
    if (!guard || !answer.Done()) return false;
    const auto mailbox = MailboxObjects::User(Host().Domain(), Host().Account());
    if (!mailbox) return false;
    const auto stats = mailbox->Stats();
    lblMbxUsed_Val_->setText(MailboxStatistics::Grouped(stats->MailboxSize(), QStringLiteral("0")) +
                             QStringLiteral(" bytes"));
    lblMbxMsgs_Val_->setText(MailboxStatistics::Grouped(stats->MailboxMessages(), QStringLiteral("0")));
    const QString stamp = stats->LastLoginTimeDate();
    if (!stamp.isEmpty()) {
        lblLastLoginTime_->setText(MailboxStatistics::LastLoginText(stamp));
        lblLastLoginTime_->setToolTip(stamp);
    }
    lblLastKnownIP_->setText(stats->LastLoginIP());
    double used = 0, total = 100;
    if (const auto limit =
            MailboxObjects::Variable(Host().Domain(), Host().Account(), QStringLiteral("MaxMBSize"))) {
        total = std::max(0.0, MailboxStatistics::Val(*limit) * 1024);
        used = MailboxStatistics::Val(stats->MailboxSize());
    }
    MailboxStatistics::DrawQuotaChart(*pbChart_, used, total);
    return true;
}

void MailboxInfoTab::ShowExternalAlias() {
    const auto mailbox = MailboxObjects::User(Host().Domain(), Host().Account());
    const QString alias = mailbox ? mailbox->ExternalAlias() : QString();
    txtExtAlias_->setText(alias.isEmpty() ? kNotSet : alias);
}

bool MailboxInfoTab::LoadExternalAlias() {
    if (ServerConnection::Current().IsBusy()) return false;
    // Servers up to 1.20 keep no external aliases.
    if (ServerVersion() <= 120) return true;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer =
        Call(Server().WarnOnFailure(QStringLiteral("Could not retrieve external aliases.")),
             [&](ICommands& c) { return c.ExternalAliasList(Host().Domain(), Host().Account()); });
    if (!guard || !answer.Done()) return false;
    ShowExternalAlias();
    return true;
}

void MailboxInfoTab::ChangeExternalAlias() {
    if (!StillConnected()) return;
    const platform::ui::FormGuard guard(this);
    MissingEntry accountGone;
    AskNewForm<IExternalAliasEditor>(IExternalAliasEditor::WindowName, [&](auto& dialog) {
        const bool changed = dialog.SetExternal(Host().Domain(), Host().Account());
        accountGone = dialog.AccountGone();
        return changed;
    });
    if (!guard || !StillConnected()) return;
    // Removed on the server meanwhile, as the user has been told: the mailbox's window closes.
    if (accountGone) return Host().AccountGone(accountGone);
    // Changed by the dialog, or read again by it (another administrator may have changed it):
    // the box shows the alias as last read.
    ShowExternalAlias();
}

void MailboxInfoTab::ChangePassword() {
    const platform::ui::FormGuard guard(this);
    QString password;
    if (AskNewPassword(password) && guard) txtPassword_->setText(password);
}

bool MailboxInfoTab::BuildVariables(MailboxVariableChanges::Values& pairs, bool check) {
    const QString domain = Host().Domain(), account = Host().Account();
    const QString realName = txtRealName_->text().trimmed();
    const bool hasRealName =
        MailboxObjects::Variable(domain, account, QStringLiteral("RealName")).has_value();
    pairs.append({QStringLiteral("RealName"),
                  !hasRealName && realName.isEmpty() ? MailboxVariableChanges::Ignore : realName});

    const bool hasSize = MailboxObjects::Variable(domain, account, QStringLiteral("MaxMBSize")).has_value();
    QString size;
    if (size_->Limited()) {
        const auto typed =
            check ? size_->TypedSize([this] { emit attentionNeeded(); }) : std::optional(size_->Text());
        if (!typed) return false;
        size = *typed;
    } else if (!hasSize) {
        size = MailboxVariableChanges::Ignore;
    } else {
        size = ServerVersion() > 120 ? QStringLiteral("0") : QStringLiteral(".|rm");
    }
    pairs.append({QStringLiteral("MaxMBSize"), size});

    const auto flag = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    pairs.append({QStringLiteral("ReceiveEnable"), flag(chkReceiveMail_)});
    pairs.append({QStringLiteral("PopEnable"), flag(chkPOP3Enabled_)});
    return true;
}

bool MailboxInfoTab::ReadyToSave() {
    MailboxVariableChanges::Values pairs;
    if (!BuildVariables(pairs, true)) return false;
    const QString password = txtPassword_->text().trimmed();
    if (const auto fault = PasswordRule::Check(password); fault != PasswordRule::Fault::None) {
        platform::ui::warning(PasswordRule::Text(fault));
        emit attentionNeeded();
        return false;
    }
    readyPassword_ = password;
    readyVariables_ = pairs;
    return true;
}

QString MailboxInfoTab::ChangeName(const QString& variable) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("RealName"), QStringLiteral("Real Name")},
        {QStringLiteral("MaxMBSize"), QStringLiteral("Mailbox Size")},
        {QStringLiteral("ReceiveEnable"), QStringLiteral("Receiving Mail")},
        {QStringLiteral("PopEnable"), QStringLiteral("POP3 Access")}};
    return names.value(variable, variable);
}

void MailboxInfoTab::PlanSave(PartialSave& save) const {
    if (readyPassword_ != shownPassword_) save.Plan(QStringLiteral("Password"));
    for (const QString& name : changes_.Pending(readyVariables_))
        save.Plan(ChangeName(name));
}

ServerResult MailboxInfoTab::Save(PartialSave& save) {
    if (!StillConnected()) return ServerResult::Lost;
    if (ServerConnection::Current().IsBusy()) return ServerResult::Failed;
    const platform::ui::FormGuard guard(this);
    const QString domain = Host().Domain(), account = Host().Account();
    const QString password = readyPassword_;
    const MailboxVariableChanges::Values pairs = readyVariables_;
    // What OK overwrites may have been changed by another administrator since it was shown.
    AccountRecheck::Shown before;
    for (const QString& name : changes_.Pending(pairs))
        before.variables.append(
            {name, changes_.HeldWhenShown(name), MailboxVariableChanges::Written(pairs, name)});
    if (password != shownPassword_) before.password = shownPassword_;
    AccountRecheck::Now now;
    const StaleEntry::Verdict verdict = AccountRecheck::BeforeSave(
        QStringLiteral("The mailbox ") + modGeneral::FromListKey(account) + QLatin1Char('@') +
            modGeneral::FromListKey(domain),
        domain, account, before, [this](const auto& call) { return Call(call).result; }, &Worded, now);
    if (!guard || verdict == StaleEntry::Verdict::Lost) return ServerResult::Lost;
    if (verdict == StaleEntry::Verdict::Failed) return ServerResult::Failed;
    if (verdict == StaleEntry::Verdict::Declined) {
        // Nothing is sent; what the server holds shows where it changed, the rest stays as typed.
        if (now.password) {
            shownPassword_ = *now.password;
            txtPassword_->setText(shownPassword_);
        }
        if (!now.variables.isEmpty())
            ShowVariables(MailboxVariableChanges::Except(FieldStates(), now.variables));
        return save.Kept(before.password ? QStringLiteral("Password")
                                         : ChangeName(before.variables.front().name));
    }
    // The listing's password may be older than the server's: sending it unchanged would undo a
    // change made elsewhere.
    if (password != shownPassword_) {
        const auto mailbox = MailboxObjects::User(domain, account);
        if (mailbox) mailbox->Password(password);
        const ServerResult result = save.Send(QStringLiteral("Password"), [&] {
            return Call([&](ICommands& c) { return c.UserPassword(domain, account); }).result;
        });
        if (!guard) return ServerResult::Lost;
        if (result != ServerResult::Done) return result;
        shownPassword_ = password;
    }
    // Only the variables the administrator changed: a missing switch left as shown stays missing.
    return changes_.Send(pairs, [&](const QString& name, const QString& value) {
        const bool exists = MailboxObjects::Variable(domain, account, name).has_value();
        const ServerResult result = save.Send(ChangeName(name), [&] {
            return Call([&](ICommands& c) {
                       if (exists) return c.UserVarsSet(domain, account, name, value);
                       QString key = name;
                       return c.UserVarsAdd(domain, account, key, value);
                   })
                .result;
        });
        return guard ? result : ServerResult::Lost;
    });
}

bool MailboxInfoTab::DeleteMailbox() {
    if (ServerConnection::Current().IsBusy() || !StillConnected()) return false;
    const QString address = modGeneral::FromListKey(Host().Account()) + QLatin1Char('@') +
                            modGeneral::FromListKey(Host().Domain());
    if (platform::ui::msgBox(QStringLiteral("WARNING!  You are about to permanently delete the mailbox '") +
                                 address + QStringLiteral("'.  Do you wish to continue?"),
                             platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
        return false;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer = Call([&](ICommands& c) {
        QString name = Host().Account();
        return c.UserDelete(Host().Domain(), name);
    });
    if (!guard) return false;
    gone_ = answer.Gone();
    return answer.Done();
}

void MailboxInfoTab::ClearMailbox() {
    if (!StillConnected()) return;
    const auto mailbox = MailboxObjects::User(Host().Domain(), Host().Account());
    if (!mailbox || MailboxStatistics::Val(mailbox->Stats()->MailboxMessages()) <= 0) {
        platform::ui::information(QStringLiteral("This mailbox does not contain any messages."));
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("This action will delete all messages in the current ") +
                                 QStringLiteral("mailbox.") + QStringLiteral("\r\n") +
                                 QStringLiteral("Are you sure you want to continue?"),
                             platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
        return;
    QPointer<QWidget> task = platform::ui::createForm(ILongTask::WindowName);
    if (!task) return;
    const platform::ui::FormGuard guard(this);
    ServerResult result = ServerResult::Failed;
    if (auto* longTask = dynamic_cast<ILongTask*>(task.data())) {
        longTask->setFormCaption(QStringLiteral("Deleting Messages"));
        longTask->setTask(QStringLiteral("Please wait, this may take several moments..."));
        result = longTask
                     ->ExecProcess(QStringLiteral("Mailbox.MsgDelete:") +
                                       modGeneral::FromListKey(Host().Account()) + QLatin1Char('@') +
                                       modGeneral::FromListKey(Host().Domain()),
                                   false)
                     .result;
    }
    // A disconnect unloads the long-task window with the connection.
    const bool lost = !task || result == ServerResult::Lost;
    if (task) platform::ui::unload(task);
    if (!guard || !StillConnected() || lost) return;
    if (result == ServerResult::Done) LoadStatistics();
}
