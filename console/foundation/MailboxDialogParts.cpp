/*
 * Holds two small helpers for building dialogs and views: one puts a password pair into its
 * working state, the other makes a banner's edge line and leaves its placing to the caller.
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

void preparePasswordConfirmation(QLabel* lblPassword2, QLineEdit* txtPassword, QLineEdit* txtPassword2) {
    // A password never shows, so it is always typed twice.
    lblPassword2->setEnabled(true);
    txtPassword2->setEnabled(true);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword2->setEchoMode(QLineEdit::Password);
}

QFrame* newBannerLine(QWidget* parent, int index) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1_%1").arg(index));
    line->setFrameShape(QFrame::HLine);
    // Any index other than 1 gives a sunken line; the index also goes into the object name.
    line->setFrameShadow(index == 1 ? QFrame::Plain : QFrame::Sunken);
    return line;
}
