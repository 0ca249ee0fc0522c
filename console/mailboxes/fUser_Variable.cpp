/*
 * Adds or changes one variable of a mailbox, and an empty variable_ is what marks add mode.
 * UpdateVariable sets the mode and runs the dialog; a click on the update button settles the name,
 * has CheckServerValue compare the server's present value with the one shown, and only then
 * writes. A refused or failed attempt leaves the dialog open, while success, a lost connection or
 * a vanished entry closes it. In the last case gone_ tells the caller what was missing.
 */
#include "fUser_Variable.h"

#include "console/foundation/CVCommands.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailboxVariableEditor.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/StaleRecord.h"
#include "console/foundation/modGeneral.h"
#include "cvcomm121/IUserVar.h"
#include "cvcomm121/IUserVars.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/LongWords.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fUser_Variable::fUser_Variable(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IMailboxVariableEditor::WindowName);
    setWindowTitle(QStringLiteral("Mailbox Property"));

    lblCaption_ = new QLabel(QStringLiteral("Mailbox properties are used to store settings and additional "
                                            "information for both mailboxes and mailing lists alike."),
                             this);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    lblCaption_->setWordWrap(true);
    lblVarName_ = new QLabel(QStringLiteral("&Variable"), this);
    lblVarName_->setObjectName(QStringLiteral("lblVarName"));
    txtVarName_ = new QLineEdit(this);
    platform::ui::keepNameReadable(txtVarName_);
    txtVarName_->setObjectName(QStringLiteral("txtVarName"));
    lblVarName_->setBuddy(txtVarName_);
    lblVarValue_ = new QLabel(QStringLiteral("V&alue"), this);
    lblVarValue_->setObjectName(QStringLiteral("lblVarValue"));
    txtVarValue_ = new QLineEdit(this);
    txtVarValue_->setObjectName(QStringLiteral("txtVarValue"));
    lblVarValue_->setBuddy(txtVarValue_);

    auto* fields = new QGridLayout;
    fields->addWidget(lblVarName_, 0, 0);
    fields->addWidget(txtVarName_, 0, 1);
    fields->addWidget(lblVarValue_, 1, 0);
    fields->addWidget(txtVarValue_, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption_);
    layout->addLayout(fields);
    // Fills in both button pointers, so it has to come before the connections below.
    DialogKit::AddUpdateCancel(this, layout, cmdUpdate_, cmdCancel_);
    resize(380, 170);

    connect(cmdUpdate_, &QPushButton::clicked, this, &fUser_Variable::cmdUpdate_Click);
    CancelBy(cmdCancel_);
}

bool fUser_Variable::UpdateVariable(const QString& sUserName, const QString& sDomain,
                                    const QString& sVarName) {
    mailbox_ = sUserName;
    domain_ = sDomain;
    variable_ = sVarName;
    if (variable_.isEmpty()) {
        txtVarName_->clear();
        txtVarValue_->clear();
        txtVarName_->setEnabled(true);
        QPalette names = txtVarName_->palette();
        // Takes the dialog's normal field colour, the counterpart of the button colour that
        // ShowVariable gives a locked name.
        names.setColor(QPalette::Base, palette().color(QPalette::Base));
        txtVarName_->setPalette(names);
        cmdUpdate_->setText(QStringLiteral("&Add"));
    } else {
        // One gone since the caller listed it shows empty; Update then tells it gone.
        ShowVariable(variable_, MailboxObjects::Variable(domain_, mailbox_, variable_).value_or(QString()));
    }
    return RunModal();
}

// Besides opening an existing variable, this turns add mode into update mode after a declined
// overwrite: once variable_ is set, the next click skips NewVariableName. shownValue_ becomes the
// value that the next check compares with the server.
void fUser_Variable::ShowVariable(const QString& name, const QString& value) {
    variable_ = name;
    shownValue_ = value;
    txtVarValue_->setText(value);
    txtVarName_->setText(modGeneral::FromListKey(name));
    txtVarName_->setEnabled(false);
    QPalette names = txtVarName_->palette();
    names.setColor(QPalette::Base, palette().color(QPalette::Button));
    txtVarName_->setPalette(names);
    cmdUpdate_->setText(QStringLiteral("&Update"));
}

QString fUser_Variable::NewVariableName() {
    // The name is turned into its list key before the checks, so the test for duplicates and the
    // server calls use the same form.
    const QString name = modGeneral::ToListKey(txtVarName_->text().trimmed());
    if (name.isEmpty() || !modGeneral::IsPlainText(name, false, false)) {
        platform::ui::information(QStringLiteral("Invalid Mailbox Property name."));
        txtVarName_->setCursorPosition(0);
        txtVarName_->setFocus();
        return {};
    }
    // Looks only at the variables already held here, without asking the server. One added
    // elsewhere since then is caught by CheckServerValue, as is the case where the mailbox is not
    // found here and this test is skipped.
    const auto mailbox = MailboxObjects::User(domain_, mailbox_);
    QString asKey = name;
    if (mailbox && mailbox->UserVars()->Exists(asKey)) {
        platform::ui::information(QStringLiteral("Mailbox Property already exists."));
        txtVarName_->setCursorPosition(int(txtVarName_->text().size()));
        txtVarName_->setFocus();
        return {};
    }
    return name;
}

StaleEntry::Verdict fUser_Variable::CheckServerValue(const QString& name, const QString& value, bool adding,
                                                     MissingEntry& gone) {
    // A new one is shown as not set.
    const QString notSet = QStringLiteral("(not set)");
    const auto shown = [](const QString& value) {
        return StaleRecord::Fields{{QStringLiteral("Value"), value}};
    };
    std::optional<QString> now;
    // Hands over what the window showed, a way to read the present state, and what is about to be
    // written. If the dialog showed "10", the server now has "20" and the user enters "30", the
    // question is about overwriting "20".
    const StaleEntry::Verdict verdict = StaleEntry::BeforeOverwrite(StaleRecord::Entry(
        CVCommands::VariableNamed(domain_, mailbox_, name), shown(adding ? notSet : shownValue_),
        [&](std::optional<StaleRecord::Fields>& fields) {
            const CallAnswer read =
                ServerCall().Run([&](ICommands& c) { return c.UserVarsRefresh(domain_, mailbox_); });
            gone = read.missing;
            now = read.Done() ? MailboxObjects::Variable(domain_, mailbox_, name) : std::nullopt;
            // When adding, a variable that is still absent counts as "(not set)", the same as was
            // shown, so there is no conflict. When changing one, the fields stay unset instead,
            // which reports it as gone.
            if (now || adding) fields = shown(now.value_or(notSet));
            return read.result;
        },
        shown(value)));
    // Declined, the dialog edits the variable as the server holds it.
    if (now && verdict == StaleEntry::Verdict::Declined) ShowVariable(name, *now);
    return verdict;
}

void fUser_Variable::cmdUpdate_Click() {
    // While another server call is running the click does nothing, and the entries stay as they
    // are.
    if (ServerConnection::Current().IsBusy()) return;
    const bool adding = variable_.isEmpty();
    const QString name = adding ? NewVariableName() : variable_;
    if (name.isEmpty()) return;
    const platform::ui::FormGuard guard(this);
    // The server sets a variable it no longer has anew, and sets one it has: the value here would
    // put back one another administrator changed meanwhile, or overwrite one added meanwhile. The
    // variables are read first, so that one removed is told as gone and nothing is sent for it,
    // and one changed or added is overwritten only when the administrator says so.
    const QString value = txtVarValue_->text().trimmed();
    MissingEntry found;
    const StaleEntry::Verdict verdict = CheckServerValue(name, value, adding, found);
    // The check may ask a question, and the window can be gone by the time it is answered. After a
    // refusal the dialog stays open for another try.
    if (!guard || verdict == StaleEntry::Verdict::Declined) return;
    // Failed is the starting value so that a verdict which permits no write still reaches the test
    // for a missing entry below.
    ServerResult result = ServerResult::Failed;
    if (verdict == StaleEntry::Verdict::Lost) result = ServerResult::Lost;
    if (StaleRecord::Acts(verdict)) {
        // Decided after the fresh read: a variable that someone else added meanwhile, and that the
        // user agreed to overwrite, is set rather than added a second time.
        const bool held = !adding || MailboxObjects::Variable(domain_, mailbox_, name).has_value();
        const CallAnswer answer = ServerCall(this).Run([&](ICommands& c) {
            if (held) return c.UserVarsSet(domain_, mailbox_, name, value);
            QString key = name;
            return c.UserVarsAdd(domain_, mailbox_, key, value);
        });
        if (answer.windowGone) return;
        result = answer.result;
        // The write's own finding replaces that of the read, since the entry may have been removed
        // between the two.
        found = answer.missing;
    }
    // The read before it or the write found the variable, or its mailbox, gone.
    if (result == ServerResult::Failed && found) {
        // Nothing is left to edit; the caller reads the variables again.
        gone_ = found;
        CloseAsCancelled();
        return;
    }
    // Nothing was found missing, so the dialog stays open with the typed value.
    if (result == ServerResult::Failed) return;
    if (result == ServerResult::Done)
        CloseAsConfirmed();
    else
        CloseAsCancelled();
}
