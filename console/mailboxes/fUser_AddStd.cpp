/*
 * Fills the shared account dialog with the wording and account type of a standard mailbox and adds
 * two switches, both ticked at first. Settings reads them back, with the trimmed real name, as
 * named values.
 */
#include "fUser_AddStd.h"

#include "console/foundation/INewObjectDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

fUser_AddStd::fUser_AddStd(QWidget* parent)
    : AccountAddDialog(
          {IMailboxAdd::WindowName, "Add New Mailbox", "MAILBOX",
           "The Corvane server can handle an unlimited number of mailboxes.  Please enter the name of "
           "the new mailbox you with to add.",
           "&Mailbox", "&Real Name", "Invalid Mailbox Name", "Invalid Password",
           "Could not continue applying mailbox settings.", cvcomm121::cvUserStandard},
          parent) {
    chkPOP3enabled_ = NewCheck("chkPOP3enabled", "POP3 access enabled.", true);
    chkReceiveMail_ = NewCheck("chkReceiveMail", "Mailbox can receive messages.", true);
    own()->addWidget(chkPOP3enabled_, 0, 0);
    own()->addWidget(chkReceiveMail_, 1, 0);
    setFocusOrder({chkPOP3enabled_, chkReceiveMail_});
}

// The names must stay as they are: fUser_List reads the same variables back, shows RealName as the
// full name and greys a standard mailbox whose PopEnable or ReceiveEnable is "0".
QList<QPair<QString, QString>> fUser_AddStd::Settings() const {
    return {{QStringLiteral("RealName"), txtRealName()->text().trimmed()},
            {QStringLiteral("PopEnable"), Flag(chkPOP3enabled_)},
            {QStringLiteral("ReceiveEnable"), Flag(chkReceiveMail_)}};
}
