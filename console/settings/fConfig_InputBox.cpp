/*
 * Asks for one line of text and lets the dialog be confirmed only when the text passes the checks
 * chosen by the caller. GetValue stores the flags and the value's name before it runs the dialog,
 * because Accept reads them through Refusal while the dialog is open. The caller's value changes
 * only after a confirmation.
 */
#include "fConfig_InputBox.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A plain decimal number with an optional sign, point and exponent, whole: "12", "-3", "1e3".
// Read in the C locale, so the user's decimal comma never turns "12,5" into a number.
bool IsWholeNumber(const QString& text) {
    QLocale c = QLocale::c();
    // Without this option the C locale takes commas as group separators, and "1,000" would pass as
    // 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    // "1e3" gives 1000 and equals its rounding; "1.5" rounds to 2 and is refused. An infinity
    // would equal its own rounding, hence the test for a finite value.
    return ok && std::isfinite(value) && value == std::round(value);
}

} // namespace

fConfig_InputBox::fConfig_InputBox(QWidget* parent)
    : EntryDialog(fConfig_InputBox::WindowName, QStringLiteral("[Caption]"), QString(), parent) {
    lblDescription_ = DialogKit::Label(this, "lblDescription", QStringLiteral("[Description]"));
    lblDescription_->setWordWrap(true);
    txtValue_ = DialogKit::LineEdit(this, "txtValue");
    txtValue_->setMaxLength(255);
    txtValue_->setMinimumWidth(300);
    auto* fields = new QVBoxLayout;
    fields->addWidget(lblDescription_);
    fields->addWidget(txtValue_);
    cmdOK_ = AddButtons(fields, QStringLiteral("cmdOK"), QStringLiteral("&New"));
}

QString fConfig_InputBox::ModeCaption(qint32 lMode) {
    switch (lMode) {
    case 0:
        return QStringLiteral("&OK");
    case 1:
        return QStringLiteral("&Update");
    case 2:
        return QStringLiteral("&Add");
    default:
        return QStringLiteral("&New");
    }
}

bool fConfig_InputBox::GetValue(const QString& sDescription, const QString& sTitle, const QString& sInitial,
                                qint32 lMode, qint32 lFlags, const QString& sValueName, QString& sValue) {
    setWindowTitle(sTitle);
    lblDescription_->setText(sDescription);
    txtValue_->setText(sInitial);
    if (!sInitial.isEmpty()) txtValue_->selectAll();
    cmdOK_->setText(ModeCaption(lMode));
    flags_ = lFlags;
    valueName_ = sValueName;
    if (!RunModal()) return false;
    // Trimmed in the same way as in Accept, so the caller gets exactly the text that was checked.
    sValue = (flags_ & AcceptAnything) ? txtValue_->text() : txtValue_->text().trimmed();
    return true;
}

QString fConfig_InputBox::Refusal(const QString& value) const {
    // This flag overrides the others, even NotBlank.
    if (flags_ & AcceptAnything) return {};
    const QString invalid = QStringLiteral("Invalid ") + valueName_ + QLatin1Char('.');
    // Tested ahead of the formats, so a blank box gets its own message. Without NotBlank a blank
    // value still has to pass the other checks set, and WholeNumber refuses it.
    if ((flags_ & NotBlank) && value.isEmpty())
        return QStringLiteral("The ") + valueName_ + QStringLiteral(" can not be blank.");
    const bool wildcards = flags_ & Wildcards;
    QString checked = value;
    if ((flags_ & DomainName) && !modGeneral::IsValidDomainName(value, wildcards)) return invalid;
    // The user name and host name checks work on a copy, renewed between them, so a change made by
    // the one cannot reach the other or the later checks.
    if ((flags_ & UserName) && !modGeneral::IsValidUserName(checked, wildcards)) return invalid;
    checked = value;
    if ((flags_ & HostName) && !modGeneral::IsValidHostName(checked)) return invalid;
    if ((flags_ & IPAddress) && !modGeneral::IsValidIPAddress(value)) return invalid;
    if ((flags_ & EmailAddress) && !modGeneral::IsValidEmailAddress(value, wildcards))
        return QStringLiteral("Invalid email address.");
    if ((flags_ & WholeNumber) && !IsWholeNumber(value)) return invalid;
    return {};
}

bool fConfig_InputBox::Accept() {
    const QString refusal = Refusal(txtValue_->text().trimmed());
    if (refusal.isEmpty()) return true;
    platform::ui::warning(refusal);
    return false;
}
