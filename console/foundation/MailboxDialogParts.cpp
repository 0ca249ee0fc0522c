#include "MailboxDialogParts.h"

#include "console/foundation/Security.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

bool securityUnlocked() {
    const Security* security = modStartup::AccessSecurity.get();
    return security && security->CurrentMode() == Security::Unlocked;
}

void preparePasswordConfirmation(QLabel* lblPassword2, QLineEdit* txtPassword, QLineEdit* txtPassword2) {
    const bool unlocked = securityUnlocked();
    lblPassword2->setEnabled(!unlocked);
    txtPassword2->setEnabled(!unlocked);
    QPalette confirmation = txtPassword2->palette();
    confirmation.setColor(QPalette::Base, unlocked ? txtPassword2->palette().color(QPalette::Button)
                                                   : txtPassword->palette().color(QPalette::Base));
    txtPassword2->setPalette(confirmation);
    if (!unlocked) {
        txtPassword->setEchoMode(QLineEdit::Password);
        txtPassword2->setEchoMode(QLineEdit::Password);
    }
}

QFrame* newBannerLine(QWidget* parent, int index) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1_%1").arg(index));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(index == 1 ? QFrame::Plain : QFrame::Sunken);
    return line;
}
