/*
 * Asks for a profile name in a modal dialog and adds a profile under that name to the phonebook.
 * AddEntry runs the dialog; the Add button's handler checks the name, stores the profile, keeps
 * its key in key_ and ends the run as confirmed, after which AddEntry hands the key back.
 */
#include "fPhonebook_New.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PictureBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

fPhonebook_New::fPhonebook_New(QWidget* parent) : EntryDialog(parent) {
    setObjectName(ShellWindow::PhonebookNew);
    setWindowTitle(QStringLiteral("Add New Server Entry"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    picIcon_ = new platform::ui::PictureBox(this);
    picIcon_->setObjectName(QStringLiteral("picIcon"));
    picIcon_->setFixedSize(48, 48);
    top->addWidget(picIcon_);
    auto* info = new QLabel(
        QStringLiteral("Enter a friendly name for the server you want to add to your server list."), this);
    info->setWordWrap(true);
    top->addWidget(info, 1);
    layout->addLayout(top);

    auto* label = new QLabel(QStringLiteral("&Profile Name"), this);
    txtProfile_ = new QLineEdit(this);
    txtProfile_->setObjectName(QStringLiteral("txtProfile"));
    label->setBuddy(txtProfile_);
    layout->addWidget(label);
    layout->addWidget(txtProfile_);

    DialogKit::AddOkCancel(this, layout, QStringLiteral("&Add"), QStringLiteral("&Cancel"), cmdAdd_,
                           cmdCancel_);
    cmdAdd_->setObjectName(QStringLiteral("cmdAdd"));
    connect(cmdAdd_, &QPushButton::clicked, this, &fPhonebook_New::Add);
    CancelBy(cmdCancel_);

    modGeneral::DrawIcon(QStringLiteral("SERVERLIST"), 48, *picIcon_);
}

bool fPhonebook_New::AddEntry(QString& sKey) {
    const Outcome outcome = Run();
    // An unloaded dialog returns before key_ is read and leaves sKey as the caller passed it. A
    // cancelled new dialog sets sKey to the still empty key_.
    if (outcome == Outcome::Unloaded) return false;
    sKey = key_;
    return outcome == Outcome::Confirmed;
}

void fPhonebook_New::Add() {
    const QString name = txtProfile_->text().trimmed();
    if (name.isEmpty()) return;
    const auto& profiles = modStartup::Profiles;
    if (!profiles) return;
    // The look-up takes the lower-cased name: " Office " is trimmed and looked up as "office". A
    // refusal leaves the dialog open for another name.
    if (profiles->Exists(name.toLower())) {
        platform::ui::information(QStringLiteral("The entry already exists in the phonebook."));
        return;
    }
    // The profile gets the name in the case typed, while key_ is lower case;
    // fPhonebook_Connect::setCurrentEntry compares without regard to case, so it still finds the
    // new entry.
    profiles->Add(name, QString(), 6017, true, true);
    key_ = name.toLower();
    CloseAsConfirmed();
}

void fPhonebook_New::closeEvent(QCloseEvent* e) {
    // Closing the window cancels: the dialog hides and the modal run ends as cancelled.
    e->ignore();
    hide();
}
