/*
 * Builds the pieces that mailbox dialogs have in common: header, button row, named fields and
 * banner lines, and reads the chosen POP3 options back from the controls. The widgets get the
 * dialog or given parent as their Qt parent, which deletes them with it.
 */
#include "MailboxDialogParts.h"

#include "console/foundation/modGeneral.h"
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

// Call it after the dialog's other rows are in the layout: the stretch added here pushes the
// buttons to the bottom, and the one in the row pushes them to the right.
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

void preparePasswordConfirmation(QLabel* lblPassword2, QLineEdit* txtPassword, QLineEdit* txtPassword2) {
    // A password never shows, so it is always typed twice.
    lblPassword2->setEnabled(true);
    txtPassword2->setEnabled(true);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword2->setEchoMode(QLineEdit::Password);
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    // Labels that belong to no input pass a null buddy.
    if (buddy) l->setBuddy(buddy);
    return l;
}

QLineEdit* namedLineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

Pop3Options chosenPop3Options(const QRadioButton* optAPOP, const QComboBox* cmbAuthentication,
                              const QComboBox* cmbConnectionSec, const QCheckBox* chkLeaveMessages,
                              const QLineEdit* txtOutBind) {
    Pop3Options o;
    // With an APOP button only that button is read, so the other controls may be null; the
    // remaining options keep their defaults. Without it, all four others are needed.
    if (optAPOP) {
        o.authentication = optAPOP->isChecked() ? 0 : 2;
        return o;
    }
    // The list position is the value itself, so the order of the entries in both combo boxes
    // matters.
    o.authentication = cmbAuthentication->currentIndex();
    o.security = cmbConnectionSec->currentIndex();
    o.leave = chkLeaveMessages->isChecked();
    o.outBind = txtOutBind->text();
    return o;
}

// The index goes into the name and picks the look: 1 gives "Line1_1" with a plain line, 0 gives
// "Line1_0" with a sunken one.
QFrame* newBannerLine(QWidget* parent, int index) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1_%1").arg(index));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(index == 1 ? QFrame::Plain : QFrame::Sunken);
    return line;
}
