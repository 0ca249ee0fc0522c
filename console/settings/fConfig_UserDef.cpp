/*
 * Runs the dialog for one mailbox property. GetVariable fills the boxes, runs the dialog and hands
 * the texts back, while Accept decides whether the texts may be confirmed. Both trim the boxes in
 * the same way, so the caller gets the very text that was checked.
 */
#include "fConfig_UserDef.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/modGeneral.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

fConfig_UserDef::fConfig_UserDef(QWidget* parent)
    : EntryDialog(
          fConfig_UserDef::WindowName, QStringLiteral("Default Mailbox Property"),
          QStringLiteral("Mailbox properties are used to store settings and additional information for "
                         "both mailboxes and mailing lists alike."),
          parent) {
    txtVarName_ = DialogKit::LineEdit(this, "txtVarName");
    // The limit holds for text set by code as well as for typed text.
    txtVarName_->setMaxLength(255);
    txtVarValue_ = DialogKit::LineEdit(this, "txtVarValue");
    txtVarValue_->setMaxLength(255);
    lblVarName_ = DialogKit::Label(this, "lblVarName", QStringLiteral("&Variable"), txtVarName_);
    lblVarValue_ = DialogKit::Label(this, "lblVarValue", QStringLiteral("Va&lue"), txtVarValue_);
    auto* fields = new QGridLayout;
    fields->addWidget(lblVarName_, 0, 0);
    fields->addWidget(txtVarName_, 0, 1);
    fields->addWidget(lblVarValue_, 1, 0);
    fields->addWidget(txtVarValue_, 1, 1);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    resize(380, 1);
}

bool fConfig_UserDef::GetVariable(QString& sName, QString& sValue) {
    const bool update = !sName.isEmpty();
    // Both boxes are written in either case, so a value passed along with an empty name is not
    // shown.
    txtVarName_->setText(update ? sName : QString());
    txtVarValue_->setText(update ? sValue : QString());
    ShowLocked(txtVarName_, update);
    cmdUpdate_->setText(update ? QStringLiteral("&Update") : QStringLiteral("&Add"));
    if (!RunModal()) return false;
    sName = txtVarName_->text().trimmed();
    sValue = txtVarValue_->text().trimmed();
    return true;
}

bool fConfig_UserDef::Accept() {
    const QString name = txtVarName_->text().trimmed();
    // Trimming comes first, so a name of blanks alone counts as empty and is refused. The name is
    // checked before the value, so with both wrong only the name is reported.
    if (name.isEmpty() || !modGeneral::IsPlainText(name, false, false)) {
        RefuseIn(txtVarName_, QStringLiteral("Invalid Mailbox Property name."), false);
        return false;
    }
    if (!modGeneral::IsPlainText(txtVarValue_->text().trimmed(), true, false)) {
        RefuseIn(txtVarValue_, QStringLiteral("Invalid Mailbox Property value."), false);
        return false;
    }
    return true;
}
