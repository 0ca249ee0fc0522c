/*
 * Lets the user choose one of three kinds of security filter and enter the keyword for it, then
 * hands both to the caller without storing the filter itself. The choice lives in kind_:
 * SwitchKind sets it and shows the one matching input, Confirm checks that input before the dialog
 * may close, and GetFilter reads it after the run to pick the keyword and the SecurityKey type.
 */
#include "fSecurity_FiltersAdd.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/PasswordRule.h"
#include "console/foundation/SecurityKey.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/NameComboBox.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These values index the captions and options arrays in SwitchKind, so their order must match: 1
// picks "Password" and optPassword_. They are the dialog's own numbers; GetFilter translates them
// to SecurityKey values.
enum DialogKind : qint32 { ByName = 0, ByPassword = 1, ByDomain = 2 };

} // namespace

fSecurity_FiltersAdd::fSecurity_FiltersAdd(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("fSecurity_FiltersAdd"));
    setWindowTitle(QStringLiteral("Add Security Filter"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogKit::Banner(
        QStringLiteral("Security Filters"),
        QStringLiteral("Security filters help you specify information that should not always be displayed."),
        this));
    auto* info =
        new QLabel(QStringLiteral("Filters let you hide domains and mailboxes from being viewed within the "
                                  "application.  Select the filter you wish to add."),
                   this);
    info->setWordWrap(true);
    layout->addWidget(info);

    // The buttons share this dialog as parent, which is what makes Qt treat them as one exclusive
    // group.
    auto option = [this, layout](const char* name, const QString& caption) {
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button);
        return button;
    };
    optUsername_ = option("optUsername", QStringLiteral("Hide all mailboxes with a specified name."));
    optPassword_ = option("optPassword", QStringLiteral("Hide all mailboxes with a specified password."));
    optDomain_ = option("optDomain", QStringLiteral("Hide an entire domain."));

    lblOption_ = new QLabel(this);
    lblOption_->setObjectName(QStringLiteral("lblOption"));
    txtUsername_ = new QLineEdit(this);
    txtUsername_->setObjectName(QStringLiteral("txtUsername"));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    // Only the listed domains can be hidden: the lists show nothing else.
    cmbDomain_ = new platform::comctl::NameComboBox(this);
    cmbDomain_->setObjectName(QStringLiteral("cmbDomain"));
    layout->addWidget(lblOption_);
    layout->addWidget(txtUsername_);
    layout->addWidget(txtPassword_);
    layout->addWidget(cmbDomain_);

    DialogKit::AddOkCancel(this, layout, QStringLiteral("&OK"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);

    connect(optUsername_, &QRadioButton::clicked, this, [this] { SwitchKind(ByName); });
    connect(optPassword_, &QRadioButton::clicked, this, [this] { SwitchKind(ByPassword); });
    connect(optDomain_, &QRadioButton::clicked, this, [this] { SwitchKind(ByDomain); });
    connect(cmdOk_, &QPushButton::clicked, this, &fSecurity_FiltersAdd::Confirm);
    CancelBy(cmdCancel_);

    // Has to follow the creation of the inputs and option buttons, since it touches them all. It
    // also hides the two inputs that don't belong to the starting kind.
    SwitchKind(ByName);
    // The domains as last fetched: no server call, and the filters themselves are not asked.
    if (const auto server = ServerConnection::Current().Server()) {
        if (const auto domains = server->Domains()) {
            for (const auto& domain : domains->NewEnum())
                cmbDomain_->addItem(modGeneral::FromListKey(domain->DomainName()));
        }
    }
    if (cmbDomain_->count() > 0) cmbDomain_->setCurrentIndex(0);
}

// The kind must be 0 to 2, because it indexes both arrays unchecked. Text typed in an input stays
// there while it is hidden and shows again when the user switches back.
void fSecurity_FiltersAdd::SwitchKind(qint32 kind) {
    static const char* const captions[] = {"Username", "Password", "Domain"};
    kind_ = kind;
    lblOption_->setText(QLatin1String(captions[kind]));
    txtUsername_->setVisible(kind == ByName);
    txtPassword_->setVisible(kind == ByPassword);
    cmbDomain_->setVisible(kind == ByDomain);
    QRadioButton* options[] = {optUsername_, optPassword_, optDomain_};
    // Needed for the constructor's call, where no click has checked a button. It can't loop back
    // here, because setChecked emits no clicked signal.
    options[kind]->setChecked(true);
}

// A refused entry returns before CloseAsConfirmed, so the dialog stays open with the text as
// typed.
void fSecurity_FiltersAdd::Confirm() {
    if (kind_ == ByName) {
        QString name = txtUsername_->text().trimmed();
        if (!modGeneral::IsValidUserName(name, false)) {
            platform::ui::warning(QStringLiteral("Invalid mailbox name."));
            return;
        }
    } else if (kind_ == ByPassword) {
        // The password is checked exactly as typed, with no trimming first.
        const PasswordRule::Fault fault = PasswordRule::Check(txtPassword_->text());
        if (fault == PasswordRule::Fault::Blank) {
            platform::ui::information(PasswordRule::Text(fault));
            return;
        }
        if (fault == PasswordRule::Fault::Spaced) {
            platform::ui::warning(PasswordRule::Text(fault));
            return;
        }
    }
    CloseAsConfirmed();
}

// The return value decides whether the outputs count, since a cancelled run fills them too:
// "sales" typed as a mailbox name and then cancelled still sets sKeyword to "sales", but gives
// false. After an unload neither output is written.
bool fSecurity_FiltersAdd::GetFilter(QString& sKeyword, qint32& eFilterType) {
    const Outcome outcome = Run();
    if (outcome == Outcome::Unloaded) return false;
    switch (kind_) {
    case ByName:
        eFilterType = SecurityKey::MailboxName;
        sKeyword = txtUsername_->text();
        break;
    case ByPassword:
        eFilterType = SecurityKey::MailboxPassword;
        sKeyword = txtPassword_->text();
        break;
    // Stands for ByDomain, and as the default it ensures that both outputs are set whatever kind_
    // holds.
    default:
        eFilterType = SecurityKey::Domain;
        sKeyword = cmbDomain_->currentText();
        break;
    }
    return outcome == Outcome::Confirmed;
}
