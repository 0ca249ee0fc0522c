/*
 * Supplies the mailing list part of the shared account dialog: its wording and account type, an
 * administrator box and three switches. CheckMore vets the administrator address, Settings turns
 * the controls into named values, and Finish enrols the administrator as a member of the list. The
 * address is trimmed in all three places, so the text checked, stored and enrolled is the same.
 */
#include "fUser_AddMl.h"

#include "console/foundation/ICommands.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/modGeneral.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

fUser_AddMl::fUser_AddMl(QWidget* parent)
    : AccountAddDialog(
          {IMailingListAdd::WindowName, "Add New Mailing List", "MAILINGLIST",
           "Corvane provides base level mailing list support internally.  Mailing lists contain a list "
           "of email addresses to which a message is sent.",
           "&Mailing List", "D&escription", "Invalid Mailing List Name.", "Invalid Password.",
           "Could not continue applying mailing list settings.", cvcomm121::cvUserMailingList},
          parent) {
    // The base constructor has run by now, so own() and NewCheck can be used here.
    txtMLAdmin_ = new QLineEdit(this);
    txtMLAdmin_->setObjectName(QStringLiteral("txtMLAdmin"));
    auto* label = new QLabel(QStringLiteral("Administrator (Optional)"), this);
    label->setBuddy(txtMLAdmin_);
    chkClosedML_ = NewCheck("chkClosedML", "Closed Mailing List", true);
    chkReplyTo_ = NewCheck("chkReplyTo", "Allow a Reply-To header in messages.", true);
    chkDisplayAuth_ = NewCheck("chkDisplayAuth", "Display the user account used to send message.", false);
    own()->addWidget(label, 0, 0);
    own()->addWidget(txtMLAdmin_, 0, 1);
    own()->addWidget(chkClosedML_, 1, 0, 1, 2);
    own()->addWidget(chkReplyTo_, 2, 0, 1, 2);
    own()->addWidget(chkDisplayAuth_, 3, 0, 1, 2);
    setFocusOrder({txtMLAdmin_, chkClosedML_, chkReplyTo_, chkDisplayAuth_});
}

// Returns the text of the refusal, or an empty string when there is no objection. A blank or
// all-space administrator passes, because the field is optional.
QString fUser_AddMl::CheckMore() {
    const QString admin = txtMLAdmin_->text().trimmed();
    if (!admin.isEmpty() && !modGeneral::IsValidEmailAddress(admin, false))
        return QStringLiteral("'Administrator' must be in the form of an email address.");
    return QString();
}

// Pairs each variable name with the value its control holds now. An empty ListSender is still
// included when no administrator was typed.
QList<QPair<QString, QString>> fUser_AddMl::Settings() const {
    return {{QStringLiteral("RealName"), txtRealName()->text().trimmed()},
            {QStringLiteral("ListSender"), txtMLAdmin_->text().trimmed()},
            {QStringLiteral("ClosedML"), Flag(chkClosedML_)},
            {QStringLiteral("UseReplyTo"), Flag(chkReplyTo_)},
            {QStringLiteral("DisableEmitAuthUser"), Flag(chkDisplayAuth_)}};
}

// Without an administrator there is nobody to enrol, so this reports Done without a server call.
// Otherwise the outcome of MLUserAdd becomes the outcome of this step.
ServerResult fUser_AddMl::Finish(ICommands& commands, const QString& domain, const QString& name) {
    QString admin = txtMLAdmin_->text().trimmed();
    if (admin.isEmpty()) return ServerResult::Done;
    QString permission = QStringLiteral("RA");
    return commands.MLUserAdd(domain, name, admin, permission);
}
