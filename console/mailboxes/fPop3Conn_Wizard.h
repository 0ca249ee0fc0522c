#pragma once

#include "Pop3ConnectionPanel.h"
#include "console/foundation/EntryDialog.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/WizardKit.h"

#include <QList>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ctxUpDown;

// The POP3 connector wizard: seven pages that lead to one server-wide POP3 connector, which
// forwards an external mailbox to one address, redistributes it to the same recipients on
// another domain, or appends a text to the recipients' domain. The kind travels as the first
// character of the connector's local domain ("@", "?" or "&").
//
// One window for the three editions of the server: up to 1.23 the connection page offers APOP
// or clear-text login only (window name fPop3Conn_Wizard), 1.24 adds the security, leave and
// outbound choices (fPop3Conn_Wizard124), 1.25 the fully secured connection
// (fPop3Conn_Wizard125). Created for one GetConnector call; on a lost connection it unloads
// itself, so the caller holds it by a QPointer.
class fPop3Conn_Wizard : public EntryDialog, public IPop3ConnectorWizard {
    Q_OBJECT
public:
    explicit fPop3Conn_Wizard(Pop3Options::Edition edition, QWidget* parent = nullptr);
    ~fPop3Conn_Wizard() override;

    // The window name of an edition, as the form factory knows it.
    static QString FormName(Pop3Options::Edition edition);

    // Shows the wizard modally; true only when a connector was added.
    Q_INVOKABLE bool GetConnector() override;

    enum Action { Forward = 0, Redistribute = 1, Append = 2 };
    // The pages: the action, the connection, one page per action, the domains handled and the
    // summary.
    enum Page {
        ActionPage,
        ConnectionPage,
        ForwardPage,
        RedistributePage,
        AppendPage,
        DomainsPage,
        SummaryPage
    };

    int CurrentPage() const { return wizard_->Current(); }
    QWidget* pbFrame(int page) const { return wizard_->Page(page); }
    // The last summary built, with CR LF line breaks, as txtReview shows it.
    QString Summary() const { return summary_; }

    Pop3Options::Edition edition() const { return edition_; }
    QRadioButton* optAction(int action) const { return optAction_[action]; }
    QLineEdit* txtPopServer() const { return connection_.txtServer; }
    QLineEdit* txtPort() const { return connection_.txtPort; }
    ctxUpDown* updPort() const { return connection_.updPort; }
    QLineEdit* txtUserName() const { return connection_.txtUserName; }
    QLineEdit* txtPassword() const { return connection_.txtPassword; }
    QLineEdit* txtPassword2() const { return connection_.txtPassword2; }
    QComboBox* cmbAuthentication() const { return connection_.cmbAuthentication; }
    QComboBox* cmbConnectionSec() const { return connection_.cmbConnectionSec; }
    QRadioButton* optAPOP() const { return connection_.optAPOP; }
    QRadioButton* optCLR() const { return connection_.optCLR; }
    QCheckBox* chkLeaveMessages() const { return connection_.chkLeaveMessages; }
    QLineEdit* txtOutBind() const { return connection_.txtOutBind; }
    QLineEdit* txtForward() const { return txtForward_; }
    QLineEdit* txtTargetDomain() const { return txtTargetDomain_; }
    QLineEdit* txtAppend() const { return txtAppend_; }
    QLineEdit* txtDomain() const { return txtDomain_; }
    QPushButton* cmdDomainAdd() const { return cmdDomainAdd_; }
    QPushButton* cmdDomainDel() const { return cmdDomainDel_; }
    QListWidget* lstDomain() const { return lstDomain_; }
    QPlainTextEdit* txtReview() const { return txtReview_; }
    QCheckBox* chkEnabled() const { return chkEnabled_; }
    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void BuildConnectionPage(QWidget* page);
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdDomainAdd_Click();
    void cmdDomainDel_Click();
    // Runs the checks of the page being left; false after the first refusal.
    bool CheckPage(int page);
    bool CheckConnection();
    void Refuse(const QString& message, QLineEdit* box, bool caretAtEnd = true);
    Action ChosenAction() const;
    QStringList HandledDomains() const;
    Pop3Options ChosenOptions() const;
    void BuildSummary();
    QString ConnectionParagraph() const;
    QString ActionParagraph() const;
    void Finish();

    Pop3Options::Edition edition_;
    std::unique_ptr<WizardKit> wizard_;
    QRadioButton* optAction_[3];
    Pop3ConnectionPanel connection_;
    QLineEdit* txtForward_;
    QLineEdit* txtTargetDomain_;
    QLineEdit* txtAppend_;
    QLineEdit* txtDomain_;
    QPushButton* cmdDomainAdd_;
    QPushButton* cmdDomainDel_;
    QListWidget* lstDomain_;
    QPlainTextEdit* txtReview_;
    QCheckBox* chkEnabled_;
    QPushButton* cmdBack_;
    QPushButton* cmdNext_;
    QPushButton* cmdCancel_;

    QString summary_;
};
