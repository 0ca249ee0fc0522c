#include "MailboxDialogParts.h"

#include "console/foundation/Security.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

void addDialogHeader(QWidget* form, QBoxLayout* layout, const QString& iconKey, const QString& text,
                     platform::ui::PictureBox*& pbIcon, QLabel*& lblCaption, const QString& captionName) {
    pbIcon = new platform::ui::PictureBox(form);
    pbIcon->setObjectName(QStringLiteral("pbIcon"));
    pbIcon->setFixedSize(48, 48);
    modGeneral::DrawIcon(iconKey, 48, *pbIcon);

    lblCaption = new QLabel(text, form);
    lblCaption->setObjectName(captionName);
    lblCaption->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(pbIcon, 0, Qt::AlignTop);
    row->addWidget(lblCaption, 1);
    layout->addLayout(row);
}

void addUpdateCancelButtons(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdUpdate,
                            QPushButton*& cmdCancel) {
    cmdUpdate = new QPushButton(QStringLiteral("&Add"), form);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    layout->addStretch();
    layout->addLayout(buttons);
    form->setDefaultButton(cmdUpdate);
    form->setCancelButton(cmdCancel);
}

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
