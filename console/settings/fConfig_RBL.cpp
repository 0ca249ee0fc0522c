/*
 * Asks for one RBL server and what happens to a sender it lists. GetRBL fills the boxes from its
 * two arguments, runs the dialog modally and writes both arguments back only when the user
 * confirms. Accept checks the host name on confirmation, and ActionOptions turns the chosen option
 * and delay into the single code the caller gets.
 */
#include "fConfig_RBL.h"

#include "ActionOptions.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

fConfig_RBL::fConfig_RBL(QWidget* parent)
    : EntryDialog(
          fConfig_RBL::WindowName, QStringLiteral("RBL Server"),
          QStringLiteral("RBL Servers allow you to check the incoming IP address against a database of "
                         "known spammers before accepting messages."),
          parent) {
    txtServer_ = DialogKit::LineEdit(this, "txtServer");
    txtServer_->setMaxLength(255);
    lblServer_ = DialogKit::Label(this, "lblServer", QStringLiteral("&Server:"), txtServer_);
    fraActions_ = new QGroupBox(QStringLiteral("Actions"), this);
    fraActions_->setObjectName(QStringLiteral("fraActions"));
    actions_ =
        new ActionOptions(fraActions_, {"optAction", "txtDelay", "updDelay", "lblDelay"},
                          {QStringLiteral("Require authentication to send messages."),
                           QStringLiteral("Return 'Server use forbidden.' and disconnect on failure.")},
                          0, 1);
    fraActions_->setLayout(actions_->layout());

    auto* server = new QHBoxLayout;
    server->addWidget(lblServer_);
    server->addWidget(txtServer_, 1);
    auto* fields = new QVBoxLayout;
    fields->addLayout(server);
    fields->addWidget(fraActions_);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(420, 1);
}

bool fConfig_RBL::GetRBL(QString& sServer, qint32& lAction) {
    const bool update = !sServer.isEmpty();
    cmdUpdate_->setText(update ? QStringLiteral("&Update") : QStringLiteral("&Add"));
    if (update) {
        txtServer_->setText(sServer);
        // The name stays fixed during an update, so only the action can change.
        ShowLocked(txtServer_, true);
        lblServer_->setEnabled(false);
        // Codes 0 and 1 are options of their own; any other value is taken as a delay, whatever
        // its sign. The value is widened to 64 bits before its absolute value is taken, because
        // the lowest 32-bit number has no positive counterpart. So -5 shows 5 seconds and -90 is
        // held to 60.
        if (lAction == 0 || lAction == 1)
            actions_->Choose(lAction);
        else
            actions_->Choose(2, std::clamp<qint64>(std::llabs(qint64(lAction)), 1, 60));
    }
    if (!RunModal()) return false;
    sServer = txtServer_->text().trimmed();
    lAction = actions_->Code();
    return true;
}

bool fConfig_RBL::Accept() {
    QString server = txtServer_->text();
    if (modGeneral::IsValidHostName(server)) return true;
    platform::ui::warning(QStringLiteral("Invalid RBL Server name."));
    return false;
}
