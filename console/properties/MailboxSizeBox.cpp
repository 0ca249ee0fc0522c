/*
 * Keeps a check box and a text box in step as one optional size limit. ShowLimit puts a loaded
 * limit into both, and Toggled answers the changes that come after it by swapping the box between
 * a number and "(Unlimited)". Whether the box is enabled is the record of the limit, which Limited
 * and State read; TypedSize checks the digits before a save.
 */
#include "MailboxSizeBox.h"

#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

namespace {
const QString kUnlimited = QStringLiteral("(Unlimited)");
}

MailboxSizeBox::MailboxSizeBox(QCheckBox* check, QLineEdit* box) : QObject(box), check_(check), box_(box) {
    connect(check_, &QCheckBox::toggled, this, &MailboxSizeBox::Toggled);
}

void MailboxSizeBox::ShowLimit(const std::optional<QString>& limit) {
    // setChecked emits toggled at once. Unguarded, Toggled would replace the loaded size with the
    // remembered text, or remember "(Unlimited)" as if it were a size.
    showing_ = true;
    if (limit) {
        box_->setText(*limit);
        box_->setEnabled(true);
        check_->setChecked(true);
    } else {
        box_->setText(kUnlimited);
        box_->setEnabled(false);
        remembered_ = QStringLiteral("10000");
        check_->setChecked(false);
    }
    showing_ = false;
}

bool MailboxSizeBox::Limited() const {
    return box_->isEnabled();
}

std::optional<QString> MailboxSizeBox::TypedSize(const std::function<void()>& showBox) {
    // Kilobytes as a whole number of digits: no sign, fraction or exponent.
    const QString size = box_->text().trimmed();
    // all_of is true for an empty text, so emptiness needs its own test.
    if (!size.isEmpty() &&
        std::all_of(size.begin(), size.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return size;
    platform::ui::warning(QStringLiteral("Invalid mailbox size."));
    if (showBox) showBox();
    box_->setCursorPosition(int(box_->text().size()));
    box_->setFocus();
    return std::nullopt;
}

QString MailboxSizeBox::Text() const {
    return box_->text().trimmed();
}

QString MailboxSizeBox::State() const {
    // The text goes in untrimmed, so an added blank already counts as a different state.
    return box_->isEnabled() ? QStringLiteral("on ") + box_->text() : QStringLiteral("off");
}

void MailboxSizeBox::Toggled(bool restricted) {
    if (showing_) return;
    if (restricted) {
        box_->setText(remembered_);
        box_->setEnabled(true);
    } else {
        remembered_ = box_->text();
        box_->setText(kUnlimited);
        box_->setEnabled(false);
    }
}
