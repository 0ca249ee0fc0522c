/*
 * Edits one external authentication method held as a line of quoted fields with tabs between them.
 * GetMethod splits the line into the boxes and parameter rows, runs the dialog, and joins them
 * again after confirmation. Accept checks the name, the base challenge where there is one, and the
 * command before the line is built. Whether the base challenge box exists decides how many fields
 * come before the parameters.
 */
#include "fConfig_SMTPExtAuth.h"

#include "SettingsChecks.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ParameterList.h"
#include "console/foundation/modGeneral.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A name: plain text without blanks or double quotes, not empty.
bool IsPlainName(const QString& text) {
    return !text.isEmpty() && modGeneral::IsPlainText(text, false, false);
}

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

fConfig_SMTPExtAuth::fConfig_SMTPExtAuth(Edition edition, QWidget* parent)
    : EntryDialog(FormName(edition), QStringLiteral("SMTP External Authentication"),
                  QStringLiteral("Add or edit a custom authentication method used with SMTP sessions by "
                                 "specifying the external module or command, and its parameters."),
                  parent),
      edition_(edition) {
    txtAuthMethod_ = DialogKit::LineEdit(this, "txtAuthMethod");
    txtAuthMethod_->setMaxLength(255);
    lblAuthMethod_ = DialogKit::Label(this, "lblAuthMethod", QStringLiteral("&Method Name:"), txtAuthMethod_);
    txtCommand_ = DialogKit::LineEdit(this, "txtCommand");
    txtCommand_->setMaxLength(255);

    auto* grid = new QGridLayout;
    grid->addWidget(lblAuthMethod_, 0, 0);
    grid->addWidget(txtAuthMethod_, 0, 1);
    // In the newer edition txtBaseChallenge_ stays null, and GetMethod and Accept test that
    // pointer rather than the edition. Grid row 1 is then left unused.
    if (!newer()) {
        txtBaseChallenge_ = DialogKit::LineEdit(this, "txtBaseChallenge");
        txtBaseChallenge_->setMaxLength(255);
        grid->addWidget(
            DialogKit::Label(this, "lblBaseChallenge", QStringLiteral("&Base Challenge:"), txtBaseChallenge_),
            1, 0);
        grid->addWidget(txtBaseChallenge_, 1, 1);
    }
    grid->addWidget(DialogKit::Label(this, "lblCommand", QStringLiteral("C&ommand:"), txtCommand_), 2, 0);
    grid->addWidget(txtCommand_, 2, 1);
    grid->setColumnStretch(1, 1);

    parameters_ = new ParameterList(1440, QStringLiteral("cmdParamUp"), QStringLiteral("cmdParamDown"),
                                    {QStringLiteral("Enter the value of the new parameter you wish to add "
                                                    "to the external command upon execution."),
                                     QStringLiteral("External Authentication Method"),
                                     QStringLiteral("Invalid command parameter.")},
                                    this);

    auto* fields = new QVBoxLayout;
    fields->addLayout(grid);
    fields->addWidget(parameters_, 1);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(440, 400);
}

QString fConfig_SMTPExtAuth::FormName(Edition edition) {
    return edition == Edition::Newer ? QStringLiteral("fConfig_SMTPExtAuth124")
                                     : QStringLiteral("fConfig_SMTPExtAuth");
}

platform::comctl::ListView* fConfig_SMTPExtAuth::lvParameters() const {
    return parameters_->list();
}

QString fConfig_SMTPExtAuth::pNewItemKey() {
    // The counter lives in the parameter list, so the dialog keeps no number of its own.
    return parameters_->NextKey();
}

QString fConfig_SMTPExtAuth::pFileTitle(const QString& text) {
    return SettingsChecks::FileTitle(text);
}

bool fConfig_SMTPExtAuth::GetMethod(QString& Method) {
    const bool adding = Method.isEmpty();
    cmdUpdate_->setText(adding ? QStringLiteral("&Add") : QStringLiteral("&Update"));
    ShowLocked(txtAuthMethod_, !adding);
    lblAuthMethod_->setEnabled(adding);
    lvParameters()->clear();
    if (!adding) {
        QStringList fields;
        // Fields are split at tabs first and unquoted one by one, so blanks inside a field do not
        // divide it.
        for (const QString& field : Method.split(QLatin1Char('\t')))
            fields << modGeneral::Unquote(field);
        // The index walks the fields in the order they are written. In the older edition the
        // fields LOGIN, Hello, check.exe, -u fill name, challenge and command, and -u becomes the
        // first row; in the newer one Hello would be the command. A short line gives empty boxes,
        // because value() returns an empty string past the end.
        qsizetype next = 0;
        txtAuthMethod_->setText(fields.value(next++));
        if (txtBaseChallenge_) txtBaseChallenge_->setText(fields.value(next++));
        txtCommand_->setText(fields.value(next++));
        for (; next < fields.size(); ++next)
            lvParameters()->addItem(pNewItemKey(), fields.at(next));
    }
    if (!RunModal()) return false;
    // The order here must match the reading above: name, challenge if there is a box for it,
    // command, then the rows from top to bottom.
    QStringList line{Quoted(txtAuthMethod_->text())};
    if (txtBaseChallenge_) line << Quoted(txtBaseChallenge_->text());
    line << Quoted(txtCommand_->text());
    for (int i = 0; i < lvParameters()->count(); ++i)
        line << Quoted(lvParameters()->item(i)->text());
    Method = line.join(QLatin1Char('\t'));
    return true;
}

void fConfig_SMTPExtAuth::Refuse(QLineEdit* box, const QString& message) {
    platform::ui::warning(message);
    if (!box->text().isEmpty()) box->selectAll();
    // A locked method box cannot take the focus; the focus then stays where it was.
    if (box->isEnabled()) box->setFocus();
}

// The checks stop at the first refusal, so the user gets one warning at a time.
bool fConfig_SMTPExtAuth::Accept() {
    if (!IsPlainName(txtAuthMethod_->text().trimmed())) {
        Refuse(txtAuthMethod_, QStringLiteral("Invalid authentication name."));
        return false;
    }
    if (txtBaseChallenge_ && !IsPlainName(txtBaseChallenge_->text().trimmed())) {
        Refuse(txtBaseChallenge_, QStringLiteral("Invalid base challenge."));
        return false;
    }
    const QString command = txtCommand_->text().trimmed();
    if (command.isEmpty() || !ParameterList::IsPlainField(command) || pFileTitle(command).isEmpty()) {
        Refuse(txtCommand_, QStringLiteral("Invalid external command name."));
        return false;
    }
    return true;
}
