/*
 * Runs the modal editor for one mailing list, from building its frame and tab panels to writing
 * the changes at OK. ViewUser fixes domain_ and list_, loads the variables and then the members,
 * and enters the modal loop only if both worked. ShowVariables fills the fields and records them
 * in changes_; OkClick measures the fields against that record, checks the server once more and
 * sends only the differences. Save and delete requests pass through Call, which sets lost_ or
 * gone_ and closes the window when the connection or the list has gone. The window can disappear
 * while a call waits, so methods hold a FormGuard and test it before they touch members again.
 */
#include "fUser_InfoML.h"

#include "AccountRecheck.h"
#include "IMailingListAdvanced.h"
#include "MailboxSizeBox.h"
#include "MailboxVariablesTab.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IPasswordEntry.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/PasswordRule.h"
#include "console/foundation/RowMenu.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IUser.h"
#include "cvcomm121/IUserVar.h"
#include "cvcomm121/IUserVars.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LongWords.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Names the password step in the record of a save. Plan, Send and Kept must all get this same
// text, or the record could not match a sent step to its plan.
const QString kPasswordChange = QStringLiteral("Password");

// Written in place of a value to have a variable removed. SizeValue and SenderValue give it only
// when the list holds the variable, so there is something to remove.
const QString kRemove = QStringLiteral(".|rm");

QLineEdit* textBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(255);
    return box;
}

QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// With a buddy, the letter after & in the caption moves the focus to that field. A null buddy
// gives plain text, as for the "KB" unit.
QLabel* label(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    if (buddy) l->setBuddy(buddy);
    return l;
}

// Names are shown in lower case unless loaded preferences say otherwise; before any preferences
// exist the answer is true.
bool forceLowerCase() {
    return !modStartup::Preferences || modStartup::Preferences->ForceLowerCase();
}

} // namespace

// Defined here and not in the header because mnuMLUser_ is a unique_ptr to RowMenu, which the
// header only declares. Destroying it needs the full type, included above.
fUser_InfoML::~fUser_InfoML() = default;

// The three panels are created by the Build methods and stay outside the layout, so PlacePanels
// has to position them. They must exist before the hide loop and before the event filter is
// installed, since both paths use their pointers.
fUser_InfoML::fUser_InfoML(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IUserProperties::MailingListWindowName);
    setWindowTitle(QStringLiteral("Mailing List Information"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogKit::Banner(QStringLiteral("Mailing List Information"),
                                        QStringLiteral("This screen allows you to edit a mailing list\u2019s "
                                                       "information."),
                                        this));
    layout->addWidget(BuildFrame());

    tcProperties_ = new platform::comctl::TabStrip(this);
    tcProperties_->setObjectName(QStringLiteral("tcProperties"));
    tcProperties_->addTab(QStringLiteral("tabSettings"), QStringLiteral("List Settings"));
    tcProperties_->addTab(QStringLiteral("tabMembers"), QStringLiteral("Mailing List Members"));
    tcProperties_->addTab(QStringLiteral("tabProperties"), QStringLiteral("Properties"));
    layout->addWidget(tcProperties_, 1);
    BuildSettingsTab();
    BuildMembersTab();
    BuildPropertiesTab();
    // A child widget not hidden explicitly would appear together with its window. All three start
    // hidden, and TabSwitch shows the one that belongs to the selected tab.
    for (QWidget* panel : {pbTabSettings_, pbTabMembers_, pbTabProperties_})
        panel->hide();

    cmdOk_ = DialogKit::Button(QStringLiteral("&OK"), QStringLiteral("cmdOk"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);
    cmdDelete_ = DialogKit::Button(QStringLiteral("&Delete Mailing List"), QStringLiteral("cmdDelete"), this);
    auto* foot = new QHBoxLayout;
    foot->addWidget(cmdDelete_);
    foot->addStretch();
    foot->addWidget(cmdOk_);
    foot->addWidget(cmdCancel_);
    layout->addLayout(foot);
    resize(480, 560);

    setDefaultButton(cmdOk_);
    setCancelButton(cmdCancel_);
    tmrXPTheme_.setInterval(10);
    connect(&tmrXPTheme_, &QTimer::timeout, this, [this] { tmrXPTheme_.stop(); });
    // The layout moves and resizes the strip but knows nothing of the panels, so the filter is
    // what keeps them in step with it.
    tcProperties_->installEventFilter(this);
    connect(tcProperties_, &platform::comctl::TabStrip::tabClick, this, &fUser_InfoML::TabSwitch);
    connect(cmdOk_, &QPushButton::clicked, this, &fUser_InfoML::OkClick);
    CancelBy(cmdCancel_);
    connect(cmdDelete_, &QPushButton::clicked, this, &fUser_InfoML::DeleteClick);
}

QGroupBox* fUser_InfoML::BuildFrame() {
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraMailingList"));
    txtUserName_ = textBox("txtUserName", frame);
    // Display only: requests identify the list by list_ and domain_, not by this text, which may
    // have been lower-cased.
    txtUserName_->setEnabled(false);
    platform::ui::keepNameReadable(txtUserName_);
    txtPassword_ = textBox("txtPassword", frame);
    cmdChangePassword_ =
        DialogKit::Button(QStringLiteral("Change"), QStringLiteral("cmdChangePassword"), frame);
    txtRealName_ = textBox("txtRealName", frame);
    chkMailBoxSize_ = checkBox("chkMailBoxSize", QStringLiteral("Restrict Mailbox Size"), frame);
    txtMailBoxSize_ = textBox("txtMailBoxSize", frame);
    size_ = new MailboxSizeBox(chkMailBoxSize_, txtMailBoxSize_);

    // Passwords never show. They are typed over only while the access security is unlocked;
    // else the password dialog, which asks twice, is the only way to replace one.
    const qint32 mode = modStartup::AccessSecurity ? modStartup::AccessSecurity->CurrentMode()
                                                   : qint32(Security::NotConfigured);
    // Exactly one of the password box and the Change button is enabled. With no AccessSecurity
    // object the mode counts as NotConfigured, so the box is locked and the button works. The mode
    // is read once, while the window is being built.
    const bool unlocked = mode == Security::Unlocked;
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtPassword_->setEnabled(unlocked);
    cmdChangePassword_->setEnabled(!unlocked);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(label(QStringLiteral("&Mailing List"), txtUserName_, frame), 0, 0);
    grid->addWidget(txtUserName_, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("&Password"), txtPassword_, frame), 1, 0);
    grid->addWidget(txtPassword_, 1, 1);
    grid->addWidget(cmdChangePassword_, 1, 2);
    grid->addWidget(label(QStringLiteral("Friendly Name"), txtRealName_, frame), 2, 0);
    grid->addWidget(txtRealName_, 2, 1, 1, 2);
    grid->addWidget(chkMailBoxSize_, 3, 0);
    grid->addWidget(txtMailBoxSize_, 3, 1);
    grid->addWidget(label(QStringLiteral("KB"), nullptr, frame), 3, 2);

    connect(cmdChangePassword_, &QPushButton::clicked, this, &fUser_InfoML::ChangePasswordClick);
    return frame;
}

// The ticks set here matter beyond the first paint: ShowVariables leaves chkDisplayAuth_ alone
// when the list has no DisableEmitAuthUser variable, so such a list opens with the unticked
// default. ResetClick needs the three check boxes, so it runs after they are created.
void fUser_InfoML::BuildSettingsTab() {
    pbTabSettings_ = new QWidget(this);
    pbTabSettings_->setObjectName(QStringLiteral("pbTabSettings"));
    txtMLAdmin_ = textBox("txtMLAdmin", pbTabSettings_);
    chkReplyTo_ = checkBox("chkReplyTo", QStringLiteral("Use sender's email address in the \"Reply-To\""),
                           pbTabSettings_);
    chkClosedML_ = checkBox("chkClosedML", QStringLiteral("Closed Mailing List"), pbTabSettings_);
    chkDisplayAuth_ = checkBox("chkDisplayAuth", QStringLiteral("Display the mailbox used to send message."),
                               pbTabSettings_);
    cmdReset_ =
        DialogKit::Button(QStringLiteral("&Reset To Defaults"), QStringLiteral("cmdReset"), pbTabSettings_);
    cmdViewMore_ = DialogKit::Button(QStringLiteral("&View Additional Settings"),
                                     QStringLiteral("cmdViewMore"), pbTabSettings_);
    // The list's defaults, as Reset To Defaults gives them.
    ResetClick();

    auto* layout = new QVBoxLayout(pbTabSettings_);
    layout->addWidget(label(QStringLiteral("Mailing &List Administrator"), txtMLAdmin_, pbTabSettings_));
    layout->addWidget(txtMLAdmin_);
    layout->addWidget(chkReplyTo_);
    layout->addWidget(chkClosedML_);
    layout->addWidget(chkDisplayAuth_);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReset_);
    buttons->addStretch();
    buttons->addWidget(cmdViewMore_);
    layout->addLayout(buttons);

    connect(cmdReset_, &QPushButton::clicked, this, &fUser_InfoML::ResetClick);
    connect(cmdViewMore_, &QPushButton::clicked, this, &fUser_InfoML::ViewMoreClick);
}

// domain_ and list_ must be set before anything else, because List() and the loaders find the
// account through them. A true result can come only from RunModal; a busy connection, a failed
// load or a vanished window returns false without showing anything.
bool fUser_InfoML::ViewUser(const QString& sUserName, const QString& sDomain) {
    // Every loader that fails has made its call, so a failure that found the account gone is
    // its own.
    if (ServerConnection::Current().IsBusy()) return false;
    domain_ = sDomain;
    list_ = sUserName;
    // FromListKey and the lower-casing serve the display only. list_ and domain_ keep the caller's
    // keys, which are what the server calls get.
    const QString shown = modGeneral::FromListKey(list_);
    txtUserName_->setText(forceLowerCase() ? shown.toLower() : shown);
    const auto list = List();
    shownPassword_ = list ? list->Password() : QString();
    txtPassword_->setText(shownPassword_);

    const platform::ui::FormGuard guard(this);
    MissingEntry membersGone;
    // The guard is tested between the loaders as well as after them: if the window went during the
    // first, the second must not start on a destroyed object.
    const bool loaded = pLoadVariables() && guard && pLoadMembers(&membersGone) && guard;
    if (!guard) return false;
    tcProperties_->setSelectedKey(QStringLiteral("tabSettings"));
    TabSwitch();
    if (!loaded || lost_) {
        // A loader that found the list removed meanwhile has told the user; nothing opens.
        const MissingEntry& gone = membersGone ? membersGone : variables_->FoundGone();
        // The members' finding is used first, then that of the variables. A lost connection takes
        // precedence, as Lost() has already closed the window.
        if (!lost_ && gone) CloseAsGone(gone.GoneDomain());
        return false;
    }
    return RunModal();
}

// Looked up again on each use instead of being kept, and null when the account is not found, so
// callers test the result before using it.
std::shared_ptr<cvcomm121::IUser> fUser_InfoML::List() const {
    return MailboxObjects::User(domain_, list_);
}

// Refusals are settled before anything is sent: lost_ comes first, then gone_, then a connection
// found closed, which also closes the window. After the call the same two conditions are read from
// the answer, so callers need only look at the result and their own guard.
CallAnswer fUser_InfoML::Call(const std::function<ServerResult(ICommands&)>& call) {
    if (lost_) return CallAnswer(ServerResult::Lost);
    // The list is gone: nothing more is sent for it.
    if (gone_) return CallAnswer(ServerResult::Failed);
    if (!ServerConnection::Current().IsConnected()) {
        Lost();
        return CallAnswer(ServerResult::Lost);
    }
    const CallAnswer answer = ServerCall(this).Run(call);
    // When the window went during the call, `this` is no longer valid, so the answer is handed
    // back before Lost() or CloseAsGone() could touch a member.
    if (answer.windowGone) return answer;
    if (answer.Lost()) Lost();
    if (answer.missing.AccountOrItsDomain()) CloseAsGone(answer.missing.GoneDomain());
    return answer;
}

void fUser_InfoML::AccountGone(const MissingEntry& missing) {
    CloseAsGone(missing.GoneDomain());
}

// Both fields are set before closing, so that the owner, who gets the same false as for Cancel,
// can tell the cases apart through Gone() and GoneDomain(). gone_ also makes Call refuse further
// requests. An empty domain means that only the list went.
void fUser_InfoML::CloseAsGone(const QString& domain) {
    gone_ = true;
    goneDomain_ = domain;
    CloseAsCancelled();
}

// The flag is set before the close begins, so that handlers running meanwhile, such as OkClick or
// DeleteClick, return at once instead of sending.
void fUser_InfoML::Lost() {
    lost_ = true;
    CloseAsCancelled();
}

bool fUser_InfoML::StillConnected() {
    if (lost_) return false;
    // The console disconnected, or its end is under way, while another window of ours was open
    // (a dropped socket that no one has noticed yet is the facade's to find, as on the tabs).
    if (ServerConnection::Current().IsConnected()) return true;
    Lost();
    return false;
}

// --- Loading ------------------------------------------------------------------------------------

bool fUser_InfoML::pLoadVariables() {
    if (ServerConnection::Current().IsBusy() || lost_) return false;
    // A field the administrator changed since the last load keeps what was typed (OK sends it);
    // the others show what the server holds now.
    const QStringList typed = changes_.Typed(FieldStates());
    const platform::ui::FormGuard guard(this);
    const bool loaded = variables_->Load();
    if (!guard) return false;
    // A load that worked still counts as failed when the list cannot be looked up afterwards,
    // since ShowVariables reads its values from there.
    if (!loaded || !List()) return false;
    ShowVariables(typed);
    return true;
}

// Reads the six variables into `held`, fills each field not named in `kept`, then records the
// result in changes_. The record has to come last, because it is taken from the fields themselves.
void fUser_InfoML::ShowVariables(const QStringList& kept) {
    const auto shows = [&kept](const char* name) { return !kept.contains(QLatin1String(name)); };
    MailboxVariableChanges::Held held;
    for (const char* name :
         {"RealName", "ListSender", "ClosedML", "UseReplyTo", "DisableEmitAuthUser", "MaxMBSize"})
        held.insert(QLatin1String(name), MailboxObjects::Variable(domain_, list_, QLatin1String(name)));
    const auto value = [&held](const char* name) { return held.value(QLatin1String(name)); };
    if (shows("RealName")) txtRealName_->setText(value("RealName").value_or(QString()));
    if (shows("MaxMBSize")) size_->ShowLimit(value("MaxMBSize"));
    // A missing variable has its own meaning for each box: no ClosedML shows unticked, no
    // UseReplyTo shows ticked. When set, only "0" unticks; "1" and any other text tick.
    if (shows("ClosedML"))
        chkClosedML_->setChecked(value("ClosedML") && *value("ClosedML") != QLatin1String("0"));
    if (shows("UseReplyTo"))
        chkReplyTo_->setChecked(!value("UseReplyTo") || *value("UseReplyTo") != QLatin1String("0"));
    // A missing DisableEmitAuthUser leaves the box as it stands, so its name also joins notShown
    // below and its earlier record stays in force.
    const bool displayShown = shows("DisableEmitAuthUser") && value("DisableEmitAuthUser");
    if (displayShown) chkDisplayAuth_->setChecked(*value("DisableEmitAuthUser") != QLatin1String("0"));
    if (shows("ListSender") && value("ListSender")) txtMLAdmin_->setText(*value("ListSender"));

    // What the fields now show is what OK measures the administrator's changes against. A box
    // the load left as it was keeps what it stood for before. The administrator is measured
    // against the list's variable itself (SenderValue).
    const MailboxVariableChanges::Values values =
        SettingsValues(SizeValue(false), MailboxVariableChanges::Ignore);
    // Kept fields are excluded from the new record. Otherwise a friendly name typed before a
    // reload would become its own point of comparison, and OK would take it for unchanged.
    QSet<QString> notShown(kept.begin(), kept.end());
    if (!displayShown) notShown << QStringLiteral("DisableEmitAuthUser");
    changes_.Loaded(values, held, FieldStates(), notShown);
}

// The fields exactly as they stand, used to notice typing, while SettingsValues gives what would
// be sent. For a friendly name typed as " Sales " this holds the spaces and SettingsValues gives
// "Sales". The names must be the same six in both.
MailboxVariableChanges::Fields fUser_InfoML::FieldStates() const {
    const auto tick = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    return {{QStringLiteral("RealName"), txtRealName_->text()},
            {QStringLiteral("ListSender"), txtMLAdmin_->text()},
            {QStringLiteral("ClosedML"), tick(chkClosedML_)},
            {QStringLiteral("UseReplyTo"), tick(chkReplyTo_)},
            {QStringLiteral("DisableEmitAuthUser"), tick(chkDisplayAuth_)},
            {QStringLiteral("MaxMBSize"), size_->State()}};
}

// Follows the meanings ShowVariables gives to missing variables, so the text agrees with the
// boxes: no value reads "No" for ClosedML, "Yes" for UseReplyTo, "(Unlimited)" for MaxMBSize and
// "(not set)" for RealName. A MaxMBSize of "2048" reads "2048 KB".
StaleRecord::Field fUser_InfoML::Worded(const QString& variable, const std::optional<QString>& value) {
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); };
    const bool set = value && *value != QLatin1String("0");
    QString text = value.value_or(QStringLiteral("(not set)"));
    if (variable == QLatin1String("ClosedML") || variable == QLatin1String("DisableEmitAuthUser"))
        text = yesNo(set);
    if (variable == QLatin1String("UseReplyTo")) text = yesNo(!value || set);
    if (variable == QLatin1String("MaxMBSize"))
        text = value ? *value + QStringLiteral(" KB") : QStringLiteral("(Unlimited)");
    return {ChangeName(variable), text};
}

// --- The frame and the List Settings tab -------------------------------------------------------

void fUser_InfoML::ResetClick() {
    // Changes the ticks only: the administrator, friendly name and size limit stay as typed, and
    // nothing reaches the server before OK.
    chkClosedML_->setChecked(true);
    chkReplyTo_->setChecked(true);
    chkDisplayAuth_->setChecked(false);
}

// Loading passes false, so that filling the window never complains about a size; OK passes true.
// With no limit, a list that holds MaxMBSize gives ".|rm" and one that does not gives ".|IGNORE",
// so there is never a removal of something absent.
QString fUser_InfoML::SizeValue(bool check) {
    // The box's enabled state, not the check box, says whether a limit is set.
    if (!size_->Limited())
        return Held(QStringLiteral("MaxMBSize")) ? kRemove : MailboxVariableChanges::Ignore;
    if (!check) return size_->Text();
    return size_->TypedSize().value_or(QString());
}

// A list that cannot be looked up counts as holding nothing, which leads the value rules to Ignore
// instead of a removal.
bool fUser_InfoML::Held(const QString& name) const {
    const auto list = List();
    QString key = name;
    return list && list->UserVars()->Exists(key);
}

// A cleared friendly name is sent as an empty text if the list holds RealName, and ignored if it
// does not. Unlike the administrator, it is not turned into a removal. The ticks always give "1"
// or "0"; changes_ decides later which of them differ.
MailboxVariableChanges::Values fUser_InfoML::SettingsValues(const QString& size,
                                                            const QString& sender) const {
    auto flag = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    const QString realName = txtRealName_->text().trimmed();
    return {
        {QStringLiteral("RealName"),
         realName.isEmpty() && !Held(QStringLiteral("RealName")) ? MailboxVariableChanges::Ignore : realName},
        {QStringLiteral("ListSender"), sender},
        {QStringLiteral("ClosedML"), flag(chkClosedML_)},
        {QStringLiteral("UseReplyTo"), flag(chkReplyTo_)},
        {QStringLiteral("DisableEmitAuthUser"), flag(chkDisplayAuth_)},
        {QStringLiteral("MaxMBSize"), size},
    };
}

QString fUser_InfoML::SenderValue(const QString& admin, const std::optional<QString>& held) {
    if (admin.isEmpty()) return held ? kRemove : MailboxVariableChanges::Ignore;
    // An unset variable never equals the text, so a first administrator is always sent, while
    // retyping the held one gives Ignore.
    return held == admin ? MailboxVariableChanges::Ignore : admin;
}

// False means only that a changed password broke the rule and the user was told. An unchanged one
// returns true with `send` false and skips the rule, so an old password that would fail it does
// not block saving other settings.
bool fUser_InfoML::PasswordToSend(bool& send) {
    // Only a password the administrator changed is sent: the one shown may be older than the
    // server's, and sending it back would undo a change made meanwhile.
    send = txtPassword_->text() != shownPassword_;
    if (!send) return true;
    if (const auto fault = PasswordRule::Check(txtPassword_->text()); fault != PasswordRule::Fault::None) {
        platform::ui::warning(PasswordRule::Text(fault));
        return false;
    }
    return true;
}

// Works in strict order: check all input, plan the changes, recheck the server, send the password,
// then the variables. Input faults return before anything is planned or sent, and the window
// closes as confirmed only after the last step is done.
void fUser_InfoML::OkClick() {
    if (ServerConnection::Current().IsBusy() || lost_) return;
    const auto list = List();
    if (!list) return;
    const QString size = SizeValue(true);
    // Empty is the sign of a text that is no size. Having no limit does not come out empty but as
    // ".|rm" or ".|IGNORE", so it passes.
    if (size.isEmpty()) return;
    const QString admin = txtMLAdmin_->text().trimmed();
    // An empty box is allowed through, because SenderValue turns it into a removal or into Ignore.
    if (!admin.isEmpty() && !modGeneral::IsValidEmailAddress(admin, false)) {
        platform::ui::warning(
            QStringLiteral("'Mailing List Administrator' must be in the form of an email address."));
        return;
    }
    bool sendPassword = false;
    if (!PasswordToSend(sendPassword)) return;
    // The optional keeps a missing variable apart from an empty one. With the box empty, a held
    // empty ListSender gives ".|rm" and is removed, while a missing one gives ".|IGNORE".
    std::optional<QString> heldSender;
    if (Held(QStringLiteral("ListSender"))) {
        QString key = QStringLiteral("ListSender");
        heldSender = list->UserVars()->Item(key)->VarValue();
    }
    const MailboxVariableChanges::Values values = SettingsValues(size, SenderValue(admin, heldSender));

    // Every change is named before the first is sent, so a save that stops partway can tell
    // what did not reach the server; the record outlives a window unloaded meanwhile.
    PartialSave save;
    // The planned names must equal those given to save.Send further down, so both come from
    // kPasswordChange and ChangeName. The password is planned first because it is sent first.
    if (sendPassword) save.Plan(kPasswordChange);
    for (const QString& name : changes_.Pending(values))
        save.Plan(ChangeName(name));
    const platform::ui::FormGuard guard(this);
    const SaveUnderWay saving(*this);
    // What OK overwrites may have been changed by another administrator since it was shown.
    AccountRecheck::Shown before;
    // Only variables this OK would write are listed, each with the value held when it was shown
    // and the value to be written. Another administrator's change to a field untouched here is
    // therefore not part of the comparison.
    for (const QString& name : changes_.Pending(values))
        before.variables.append(
            {name, changes_.HeldWhenShown(name), MailboxVariableChanges::Written(values, name)});
    if (sendPassword) before.password = shownPassword_;
    AccountRecheck::Now now;
    const StaleEntry::Verdict verdict = AccountRecheck::BeforeSave(
        QStringLiteral("The mailing list ") + modGeneral::FromListKey(list_) + QLatin1Char('@') +
            modGeneral::FromListKey(domain_),
        domain_, list_, before, [this](const auto& call) { return Call(call).result; }, &Worded, now);
    if (!guard) return;
    if (verdict == StaleEntry::Verdict::Lost || verdict == StaleEntry::Verdict::Failed) {
        save.Report(verdict == StaleEntry::Verdict::Lost ? ServerResult::Lost : ServerResult::Failed);
        return;
    }
    if (verdict == StaleEntry::Verdict::Declined) {
        // Nothing is sent; what the server holds shows where it changed, the rest stays as typed.
        if (now.password) {
            // The record and the box move together: the typed password is dropped, and the next OK
            // sends none unless it is typed again.
            shownPassword_ = *now.password;
            txtPassword_->setText(shownPassword_);
        }
        if (!now.variables.isEmpty())
            ShowVariables(MailboxVariableChanges::Except(FieldStates(), now.variables));
        save.Kept(sendPassword ? kPasswordChange : ChangeName(before.variables.front().name));
        return;
    }
    // UserPassword carries only the two names, so the new password has to be on the list object
    // before the call. If the call fails, shownPassword_ keeps its old value and another OK sends
    // the password again.
    if (sendPassword) {
        const QString password = txtPassword_->text().trimmed();
        list->Password(password);
        const ServerResult result = save.Send(kPasswordChange, [this] {
            return Call([this](ICommands& c) { return c.UserPassword(domain_, list_); }).result;
        });
        // The guard decides before the result does: once the window is gone, its members are out
        // of reach and the rest cannot be sent, so the save is reported as Lost whatever this step
        // answered.
        if (!guard || result != ServerResult::Done) {
            save.Report(guard ? result : ServerResult::Lost);
            return;
        }
        // A second OK after a failure further on does not send it again.
        shownPassword_ = password;
        // The box gets the trimmed text too. With "abc " left in it and "abc" recorded, the next
        // OK would see a difference and send the password once more.
        txtPassword_->setText(password);
    }
    // Only the variables the administrator changed.
    const ServerResult result = changes_.Send(values, [&](const QString& name, const QString& value) {
        // Decided anew for each variable just before it is sent: one the list holds is set, a
        // missing one is added. Since ".|rm" arises only for held variables, removals take the
        // UserVarsSet path.
        const bool exists = Held(name);
        const ServerResult sent = save.Send(ChangeName(name), [&] {
            return Call([&](ICommands& c) {
                       if (exists) return c.UserVarsSet(domain_, list_, name, value);
                       QString key = name;
                       return c.UserVarsAdd(domain_, list_, key, value);
                   })
                .result;
        });
        return guard ? sent : ServerResult::Lost;
    });
    if (!guard || result != ServerResult::Done) {
        save.Report(guard ? result : ServerResult::Lost);
        return;
    }
    CloseAsConfirmed();
}

// Gives the wording used in the save's record and in the comparison with the server. A variable
// missing from the table goes by its own name, so the result is not blank for a new one.
QString fUser_InfoML::ChangeName(const QString& variable) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("RealName"), QStringLiteral("Friendly Name")},
        {QStringLiteral("ListSender"), QStringLiteral("Mailing List Administrator")},
        {QStringLiteral("ClosedML"), QStringLiteral("Closed Mailing List")},
        {QStringLiteral("UseReplyTo"), QStringLiteral("Reply-To Sender")},
        {QStringLiteral("DisableEmitAuthUser"), QStringLiteral("Display Sending Mailbox")},
        {QStringLiteral("MaxMBSize"), QStringLiteral("Mailbox Size")}};
    return names.value(variable, variable);
}

// Sends nothing itself: the new password is put in the box, even while that is disabled, and OK
// then finds it different from shownPassword_ and sends it. A cancelled dialog leaves the box
// alone.
void fUser_InfoML::ChangePasswordClick() {
    const platform::ui::FormGuard guard(this);
    QString password;
    if (AskNewPassword(password) && guard) txtPassword_->setText(password);
}

// Acts on the server as soon as the question is answered Yes, without waiting for OK, and drops
// unsaved edits. Success closes the window as confirmed, so ViewUser returns true as it does after
// a save.
void fUser_InfoML::DeleteClick() {
    if (ServerConnection::Current().IsBusy() || lost_) return;
    const QString question =
        QStringLiteral("WARNING!  You are about to permanently delete the mailing list '") +
        modGeneral::FromListKey(list_) + QLatin1Char('@') + modGeneral::FromListKey(domain_) +
        QStringLiteral("'.  Do you wish to continue?");
    if (platform::ui::msgBox(question, platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes) return;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer = Call([this](ICommands& c) {
        QString name = list_;
        return c.UserDelete(domain_, name);
    });
    if (!guard) return;
    // A list that is already gone closes through CloseAsGone, so that the owner learns it from
    // Gone().
    if (answer.Gone()) CloseAsGone({});
    if (!answer.Done()) return;
    CloseAsConfirmed();
}

void fUser_InfoML::ViewMoreClick() {
    if (lost_) return;
    const platform::ui::FormGuard guard(this);
    // The QPointer turns null if the window is destroyed while open. `advanced` is a plain pointer
    // to the same object, so it may be used afterwards only while `window` is still set.
    QPointer<QWidget> window = platform::ui::createForm(IMailingListAdvanced::WindowName);
    if (!window) return;
    // That window answers false only when the connection went while it was open.
    bool connected = true;
    auto* advanced = dynamic_cast<IMailingListAdvanced*>(window.data());
    // The list comes first and the domain second here, the reverse of the server calls in this
    // class.
    if (advanced) connected = advanced->ViewUser(list_, domain_);
    // Gone() and GoneDomain() are copied out before unload, after which `advanced` must not be
    // used.
    const bool gone = window && advanced && advanced->Gone();
    const QString goneDomain = gone ? advanced->GoneDomain() : QString();
    if (window) platform::ui::unload(window);
    if (guard && advanced && !connected) Lost();
    // The list removed meanwhile: nothing is left to edit here either.
    if (guard && gone) CloseAsGone(goneDomain);
}

// --- Tabs ---------------------------------------------------------------------------------------

void fUser_InfoML::TabSwitch() {
    const QString key = tcProperties_->selectedKey();
    QWidget* shown = nullptr;
    QPushButton* button = nullptr;
    if (key == QLatin1String("tabSettings")) {
        shown = pbTabSettings_;
        button = cmdOk_;
    } else if (key == QLatin1String("tabMembers")) {
        shown = pbTabMembers_;
        button = cmdMLUserAdd_;
    } else if (key == QLatin1String("tabProperties")) {
        shown = pbTabProperties_;
        button = variables_->DefaultButton();
    } else {
        return;
    }
    // The other panels are hidden and the geometry set before the chosen one is shown, so it does
    // not appear in an old place. A key that matches no tab has returned already and leaves
    // everything as it was.
    for (QWidget* panel : {pbTabSettings_, pbTabMembers_, pbTabProperties_})
        if (panel != shown) panel->hide();
    PlacePanels();
    shown->show();
    // The panel lies over the strip and is not inside it, so it must be on top to be seen and to
    // get the mouse.
    shown->raise();
    // Enter follows the tab: on the settings tab it saves, on the members tab it starts adding a
    // member instead of closing the window.
    setDefaultButton(button);
    if (modStartup::ThemesActive) tmrXPTheme_.start();
}

// clientArea() is used unchanged as each panel's geometry, so it must be in the coordinates of the
// panels' parent. Hidden panels are placed too, and so are in position when their tab is chosen.
void fUser_InfoML::PlacePanels() {
    const QRect area = tcProperties_->clientArea();
    for (QWidget* panel : {pbTabSettings_, pbTabMembers_, pbTabProperties_})
        panel->setGeometry(area);
}

bool fUser_InfoML::eventFilter(QObject* watched, QEvent* e) {
    // The panels lie over the tab strip's client area wherever the layout puts the strip.
    if (watched == tcProperties_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) PlacePanels();
    // The strip's events are only observed: the base class decides whether they go on, so the
    // strip still handles its own resize.
    return Form::eventFilter(watched, e);
}
