#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/ServerResult.h"
#include "cvcomm121/CVUserType.h"

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

class ICommands;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class PictureBox;
}

// What the add-mailbox and add-mailing-list dialogs share: the domain, name and password boxes,
// the Add button that creates the account and writes its first variables, and Cancel. The
// caller creates a fresh dialog, presets Domain, opens it and unloads it afterwards; on success
// Domain and Username name the new account in key form.
class AccountAddDialog : public EntryDialog, public IAccountAdd {
    Q_OBJECT
public:
    Q_INVOKABLE QString Domain() const override { return Domain_; }
    // The domain to offer first, matched without regard to letter case; without a match the
    // first entry stays selected.
    Q_INVOKABLE void setDomain(const QString& domain) override;
    Q_INVOKABLE QString Username() const override { return Username_; }

    QComboBox* cmbDomain() const { return cmbDomain_; }
    QLineEdit* txtUserName() const { return txtUserName_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QLineEdit* txtPassword2() const { return txtPassword2_; }
    QLabel* lblPassword2() const { return lblPassword2_; }
    QLineEdit* txtRealName() const { return txtRealName_; }
    QLabel* lblCaption() const { return lblCaption_; }
    platform::ui::PictureBox* pbIcon() const { return pbIcon_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    // The texts that tell the two dialogs apart.
    struct Texts {
        QLatin1String name;
        const char* caption;
        const char* icon;
        const char* intro;
        const char* nameLabel;
        const char* realNameLabel;
        const char* badName;
        const char* badPassword;
        const char* settingsFailed;
        cvcomm121::CVUserType type;
    };
    AccountAddDialog(const Texts& texts, QWidget* parent);

    // The rows of the dialog's own controls, under the shared ones.
    QGridLayout* own() const { return own_; }
    // Puts the dialog's own controls into the focus order after the description box and before
    // Add and Cancel, so Tab walks the visible controls top to bottom.
    void setFocusOrder(std::initializer_list<QWidget*> ownControls);
    // A check box of the dialog's own, and the flag value it stands for: "1" ticked, "0" not.
    QCheckBox* NewCheck(const char* name, const char* text, bool ticked);
    static QString Flag(const QCheckBox* box);

    // The dialog's own input check after the shared ones: a message, or nothing when all is well.
    virtual QString CheckMore() { return QString(); }
    // The variables to write, in order; rows with an empty value are left out.
    virtual QList<QPair<QString, QString>> Settings() const = 0;
    // The last step after the variables, a call on `commands` as the other steps make theirs:
    // the facade's result, Done when there is nothing to do.
    virtual ServerResult Finish(ICommands& /*commands*/, const QString& /*domain*/, const QString& /*name*/) {
        return ServerResult::Done;
    }

private:
    void cmdAdd_Click();
    // Runs one step (a callable taking ICommands&, the facade it calls) through ServerCall: again
    // while the user asks to retry; Lost closes the dialog as cancelled. Returns the result it
    // ended with.
    template <class Call> ServerResult Step(Call call);

    Texts texts_;
    platform::ui::PictureBox* pbIcon_;
    QLabel* lblCaption_;
    QComboBox* cmbDomain_;
    QLineEdit* txtUserName_;
    QLineEdit* txtPassword_;
    QLabel* lblPassword2_;
    QLineEdit* txtPassword2_;
    QLineEdit* txtRealName_;
    QGridLayout* own_;
    QPushButton* cmdAdd_;
    QPushButton* cmdCancel_;

    QString Domain_;
    QString Username_;
    // The account this dialog created, as domain and name in key form; another Add for the same
    // account goes on after the creation.
    QString createdDomain_;
    QString createdName_;
};
