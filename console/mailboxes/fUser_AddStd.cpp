#include "fUser_AddStd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {

const char* Flag(const QCheckBox* box) {
    return box->isChecked() ? "1" : "0";
}

} // namespace

fUser_AddStd::fUser_AddStd(QWidget* parent)
    : AccountAddDialog(
          {"fUser_AddStd", "Add New Mailbox", "MAILBOX",
           "The Corvane server can handle an unlimited number of mailboxes.  Please enter the name of "
           "the new mailbox you with to add.",
           "&Mailbox", "&Real Name", "Invalid Mailbox Name", "Invalid Password",
           "Could not continue applying mailbox settings.", cvcomm121::cvUserStandard},
          parent) {
    chkPOP3enabled_ = new QCheckBox(QStringLiteral("POP3 access enabled."), this);
    chkPOP3enabled_->setObjectName(QStringLiteral("chkPOP3enabled"));
    chkPOP3enabled_->setChecked(true);
    chkReceiveMail_ = new QCheckBox(QStringLiteral("Mailbox can receive messages."), this);
    chkReceiveMail_->setObjectName(QStringLiteral("chkReceiveMail"));
    chkReceiveMail_->setChecked(true);
    own()->addWidget(chkPOP3enabled_, 0, 0);
    own()->addWidget(chkReceiveMail_, 1, 0);
}

QList<QPair<QString, QString>> fUser_AddStd::Settings() const {
    return {{QStringLiteral("RealName"), txtRealName()->text().trimmed()},
            {QStringLiteral("PopEnable"), QString::fromLatin1(Flag(chkPOP3enabled_))},
            {QStringLiteral("ReceiveEnable"), QString::fromLatin1(Flag(chkReceiveMail_))}};
}
