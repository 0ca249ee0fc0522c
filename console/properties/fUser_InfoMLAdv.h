#pragma once

#include "AccountTab.h"
#include "IMailingListAdvanced.h"
#include "console/foundation/EntryDialog.h"

#include <QTimer>

class AliasesTab;
class CustomActionsTab;
class Pop3LinksTab;
class QPushButton;

namespace platform::comctl {
class TabStrip;
}

// The settings a mailing list shares with a mailbox: its aliases and external POP3 links,
// changed on the server at once, and its custom actions, stored by OK.
class fUser_InfoMLAdv : public EntryDialog, public IAccountTabHost, public IMailingListAdvanced {
    Q_OBJECT
public:
    explicit fUser_InfoMLAdv(QWidget* parent = nullptr);
    ~fUser_InfoMLAdv() override;

    // sUserName, sDomain: the list and its domain in list-key form. Loads the three tabs and
    // shows the window until it hides. False only when the connection was lost (the caller
    // then closes too); a tab that could not be loaded keeps the window unseen.
    Q_INVOKABLE bool ViewUser(const QString& sUserName, const QString& sDomain) override;

    QString Domain() const override { return domain_; }
    QString Account() const override { return listName_; }
    void ConnectionLost() override;
    void AccountGone(const MissingEntry& missing) override;
    bool Gone() const override { return gone_; }
    QString GoneDomain() const override { return goneDomain_; }

    // "&OK": stores the custom actions; the window hides once they are stored.
    void Save();

    platform::comctl::TabStrip* tcProperties() const { return tcProperties_; }
    AliasesTab* aliases() const { return aliases_; }
    Pop3LinksTab* pop3Links() const { return pop3Links_; }
    CustomActionsTab* actions() const { return actions_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void TabSwitch();
    void PlacePanels();
    QList<AccountTab*> Tabs() const;

    platform::comctl::TabStrip* tcProperties_;
    AliasesTab* aliases_;
    Pop3LinksTab* pop3Links_;
    CustomActionsTab* actions_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QTimer tmrXPTheme_;
    QString domain_;
    QString listName_;
    bool lost_ = false;
    bool gone_ = false;  // the list was removed on the server meanwhile
    QString goneDomain_; // its domain, when that went
};
