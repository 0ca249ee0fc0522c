/*
 * Warns that the connected server does not match this application and lets the user open a
 * settings editor for a chosen edition anyway. The constructor builds the dialog and preselects a
 * row from the server's version. OK turns the row into a form name, creates that editor and shows
 * it in the chooser's place, while Cancel just closes the chooser.
 */
#include "fConfig_Chooser.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Edition {
    const char* text;
    QLatin1String form;
};

// The order matters: the combo box is filled from this table, EditionOfRow uses the row number as
// index into it, and the constructor preselects rows 0 and 3 by number.
const Edition kEditions[] = {
    {"Corvane Server 1.19 - 1.22 Configuration", SettingsWindow::Main},
    {"Corvane Server 1.23 Configuration", SettingsWindow::Main123},
    {"Corvane Server 1.24 Configuration", SettingsWindow::Main124},
    {"Corvane Server 1.25 Configuration", SettingsWindow::Main125},
};

} // namespace

fConfig_Chooser::fConfig_Chooser(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(SettingsWindow::Chooser);
    setWindowTitle(QStringLiteral("Corvane Server Configuration"));

    lblMessage_ = DialogKit::Label(this, "lblMessage", QStringLiteral("Incompatible Corvane Server Version"));
    QFont bold = lblMessage_->font();
    bold.setBold(true);
    lblMessage_->setFont(bold);
    lblWarning_ = DialogKit::Label(
        this, "lblWarning",
        QStringLiteral(
            "WARNING!  You are running a version of Corvane that is not compatible with this application.  "
            "Using this application to modify the server's configuration may result in unexpected errors "
            "and loss of messages."));
    lblWarning_->setWordWrap(true);
    cmbCompat_ = new QComboBox(this);
    cmbCompat_->setObjectName(QStringLiteral("cmbCompat"));
    for (const Edition& edition : kEditions)
        cmbCompat_->addItem(QLatin1String(edition.text));
    lblCompat_ = DialogKit::Label(this, "lblCompat", QStringLiteral("Compatibility Mode:"), cmbCompat_);
    cmdOk_ = DialogKit::Button(QStringLiteral("&Use Compatibility Mode"), QStringLiteral("cmdOk"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage_);
    layout->addWidget(lblWarning_);
    auto* compat = new QHBoxLayout;
    compat->addWidget(lblCompat_);
    compat->addWidget(cmbCompat_, 1);
    layout->addLayout(compat);
    layout->addStretch();
    DialogKit::AddButtonRow(layout, {cmdOk_, cmdCancel_});
    // Cancel is the default button as well as the Escape button, so pressing Enter right away does
    // not open an editor.
    setDefaultButton(cmdCancel_);
    setCancelButton(cmdCancel_);
    // Only the width counts; the layout's minimum size raises the height of 1 to what the contents
    // need.
    resize(460, 1);

    const qint32 version = ServerConnection::Current().Server()
                               ? ServerConnection::Current().Server()->ServerVersionNumeric()
                               : 0;
    // Version 125 and above selects the last row. Anything lower, such as 124, or the 0 used
    // without a server, selects the first.
    cmbCompat_->setCurrentIndex(version >= 125 ? 3 : 0);
    cmbCompat_->setFocus();

    connect(cmdOk_, &QPushButton::clicked, this, &fConfig_Chooser::cmdOk_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &fConfig_Chooser::cmdCancel_Click);
}

QString fConfig_Chooser::EditionOfRow(int row) {
    // A combo box without a selection reports -1, which gives an empty name here instead of a read
    // outside the table.
    return row >= 0 && row < int(std::size(kEditions)) ? QString(kEditions[row].form) : QString();
}

void fConfig_Chooser::cmdOk_Click() {
    QWidget* editor = platform::ui::createForm(EditionOfRow(cmbCompat_->currentIndex()));
    // The editor takes the chooser's place above the window it was opened from.
    QWidget* owner = platform::ui::ownerOf(this);
    // The owner has been read by now, before the chooser is hidden and unloaded. If no editor
    // could be created, the chooser still closes.
    hide();
    if (editor) platform::ui::showModeless(editor, owner);
    platform::ui::unload(this);
}

void fConfig_Chooser::cmdCancel_Click() {
    hide();
    platform::ui::unload(this);
}
