#pragma once

#include "AccountTab.h"
#include "console/foundation/EntryDialog.h"
#include "console/foundation/IUserProperties.h"

#include <QList>
#include <QTimer>

class AliasesTab;
class CustomActionsTab;
class MailboxInfoTab;
class MailboxVariablesTab;
class Pop3LinksTab;
class QLabel;
class QPushButton;

namespace platform::comctl {
class TabStrip;
}

// The properties of one mailbox on five tabs: its information, aliases, external POP3 links,
// custom actions and variables. The lists reach the server at once; the password, full name,
// size limit, access switches and custom actions when OK is pressed.
class fUser_InfoStd : public EntryDialog, public IUserProperties, public IAccountTabHost {
    Q_OBJECT
public:
    explicit fUser_InfoStd(QWidget* parent = nullptr);
    ~fUser_InfoStd() override;

    // Loads the mailbox and shows the window modally; true when it was saved or deleted. False
    // without showing it when a loader failed or the connection went.
    bool ViewUser(const QString& sUserName, const QString& sDomain) override;
    bool Gone() const override { return gone_; }
    QString GoneDomain() const override { return goneDomain_; }

    QString Domain() const override { return domain_; }
    QString Account() const override { return mailbox_; }
    void ConnectionLost() override;
    void AccountGone(const MissingEntry& missing) override;

    bool LoadVariables();

    platform::comctl::TabStrip* tcProperties() const { return tcProperties_; }
    MailboxInfoTab* info() const { return info_; }
    MailboxVariablesTab* variables() const { return variables_; }
    AliasesTab* aliases() const { return aliases_; }
    Pop3LinksTab* pop3Links() const { return pop3Links_; }
    CustomActionsTab* actions() const { return actions_; }
    QWidget* panel(const QString& tabKey) const;
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }

private:
    struct Tab {
        QString key;
        AccountTab* tab; // also the tab's panel
    };

    void TabSwitch();
    void PlacePanels();
    void Ok();
    void Cancel();
    void Delete();
    void ReloadVariables(bool statistics);
    bool eventFilter(QObject* watched, QEvent* e) override;

    QLabel* lblCaption_;
    QLabel* lblDescription_;
    platform::comctl::TabStrip* tcProperties_;
    MailboxInfoTab* info_;
    MailboxVariablesTab* variables_;
    AliasesTab* aliases_;
    Pop3LinksTab* pop3Links_;
    CustomActionsTab* actions_;
    QList<Tab> tabs_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QPushButton* cmdDelete_;
    QTimer tmrXPTheme_;

    // The mailbox, or its domain (`domain`, else empty), was found removed on the server meanwhile
    // (the user has been told): nothing is left to edit, and the window closes.
    void CloseAsGone(const QString& domain);

    QString domain_;
    QString mailbox_;
    bool lost_ = false;  // the connection went: the window hides and sends nothing more
    QString goneDomain_; // its domain, when that went
    bool gone_ = false;  // the mailbox was removed on the server meanwhile
};
