/*
 * Edits one custom SMTP user, with a check box for each permission letter. GetUser checks the
 * boxes from the letters, leaves name and password to the base class's Edit, and builds the
 * letters anew once that succeeds. AcceptPermissions holds back a user with no box checked.
 */
#include "fConfig_SMTPAuth.h"

#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// The index in kBoxes is also the box's index in chkSMTPPerms_ and in its object name, and
// kWritten refers to it. S has to stay last, since the older edition takes just the first five.
struct Permission {
    const char* caption;
    char letter;
};

// The boxes in their order on the dialog.
const Permission kBoxes[] = {
    {"Open Mailing Features", 'M'}, {"Open Relay Features", 'R'},        {"Allow VRFY command", 'V'},
    {"Allow ETRN command", 'T'},    {"Disable Mail Size checking", 'Z'}, {"Ease SSL Requirements", 'S'},
};

// The boxes in the order their letters are written.
const int kWritten[] = {0, 1, 2, 4, 3, 5};

} // namespace

fConfig_SMTPAuth::fConfig_SMTPAuth(bool withEaseSSL, QWidget* parent)
    : AccountEntryDialog(
          FormName(withEaseSSL), QStringLiteral("Custom SMTP User"),
          QStringLiteral("The Corvane server can handle an unlimited number of mailboxes.  Please enter "
                         "the name of the new mailbox you with to add."),
          parent) {
    auto* permissions = new QVBoxLayout;
    const int count = withEaseSSL ? 6 : 5;
    for (int i = 0; i < count; ++i) {
        auto* box = new QCheckBox(QLatin1String(kBoxes[i].caption), fraPermissions());
        box->setObjectName(QStringLiteral("chkSMTPPerms_%1").arg(i));
        permissions->addWidget(box);
        chkSMTPPerms_ << box;
    }
    Finish(permissions);
}

QString fConfig_SMTPAuth::FormName(bool withEaseSSL) {
    return withEaseSSL ? QStringLiteral("fConfig_SMTPAuth124") : QStringLiteral("fConfig_SMTPAuth");
}

bool fConfig_SMTPAuth::GetUser(QString& sUser, QString& sPassword, QString& sPermissions) {
    for (int i = 0; i < chkSMTPPerms_.size(); ++i)
        chkSMTPPerms_[i]->setChecked(
            sPermissions.contains(QLatin1Char(kBoxes[i].letter), Qt::CaseInsensitive));
    if (!Edit(sUser, sPassword)) return false;
    sPermissions.clear();
    // The size test skips S where its box does not exist. With all six boxes, "tzmx" comes back as
    // "MZT": fixed order, upper case, the unknown x dropped.
    for (int i : kWritten)
        if (i < chkSMTPPerms_.size() && chkSMTPPerms_[i]->isChecked())
            sPermissions += QLatin1Char(kBoxes[i].letter);
    return true;
}

bool fConfig_SMTPAuth::AcceptPermissions() {
    for (QCheckBox* box : chkSMTPPerms_)
        if (box->isChecked()) return true;
    platform::ui::warning(QStringLiteral("You must select at least one allowed permission."));
    return false;
}
