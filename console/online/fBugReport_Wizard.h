#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IBugReport.h"
#include "console/foundation/WizardKit.h"

#include <QStringList>

#include <memory>

class HTTPForm;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace platform::comctl {
class ProgressBar;
}

// The bug report wizard: seven frames in which the user describes a problem or a suggestion,
// sees the system information that goes with it, may leave contact details, and sends the whole
// as one form to the maker's bug report service ("http://", the service host,
// "/trnw/1/bugreport/go.asp").
//
// Two editions: the console's, opened modally through ReportError for a named part of the
// program, and the bug report tool's, the tool's only window, shown modeless, which reports on
// the entire application and unloads itself after Cancel or a report the service took.
class fBugReport_Wizard : public EntryDialog, public IBugReport {
    Q_OBJECT
public:
    enum class Edition { Console, Tool };
    // The frames in order; the last one shows the report being sent.
    enum Frame {
        GeneralFrame,
        DetailsFrame,
        StepsFrame,
        HappensFrame,
        SystemFrame,
        ContactFrame,
        SendingFrame
    };
    // The last frame that asks for input; Next reads "&Finish" on it.
    static constexpr int LastFrame = ContactFrame;
    // Milliseconds the post may wait for the service.
    static constexpr int PostTimeout = 10000;

    explicit fBugReport_Wizard(Edition edition = Edition::Console, QWidget* parent = nullptr);
    ~fBugReport_Wizard() override;

    // Shows the wizard modally with sModule as the selected module; true unless it was cancelled.
    // A report the service did not take leaves the wizard on its last page with everything
    // typed, so Finish can send it again or Cancel give it up.
    Q_INVOKABLE bool ReportError(const QString& sModule) override;

    // The 221 countries of the country box, in its order.
    static const QStringList& Countries();
    // The form's address for a service host.
    static QString ReportAddress(const QString& host);

    Edition edition() const { return edition_; }
    int CurrentFrame() const { return wizard_->Current(); }
    QWidget* pbFrame(int frame) const { return wizard_->Page(frame); }
    QLabel* lblCurrentFrame() const { return lblCurrentFrame_; }
    QLabel* lblModule() const { return lblModule_; }
    QComboBox* cmbReportType() const { return cmbReportType_; }
    QLineEdit* txtSummary() const { return txtSummary_; }
    QPlainTextEdit* txtDetails() const { return txtDetails_; }
    QPlainTextEdit* txtSteps() const { return txtSteps_; }
    QComboBox* cmbReproduce() const { return cmbReproduce_; }
    QPlainTextEdit* txtResults() const { return txtResults_; }
    QPlainTextEdit* txtExpected() const { return txtExpected_; }
    QLabel* lblVerWindows() const { return lblVerWindows_; }
    QLabel* lblVerIE() const { return lblVerIE_; }
    QLabel* lblVerCorvane() const { return lblVerCorvane_; }
    QLabel* lblVerCVKV() const { return lblVerCVKV_; }
    QLabel* lblIsAdmin() const { return lblIsAdmin_; }
    QCheckBox* chkContact() const { return chkContact_; }
    QComboBox* cmbTitle() const { return cmbTitle_; }
    QLineEdit* txtFirstName() const { return txtFirstName_; }
    QLineEdit* txtLastName() const { return txtLastName_; }
    QLineEdit* txtEMail() const { return txtEMail_; }
    QComboBox* cmbCountry() const { return cmbCountry_; }
    platform::comctl::ProgressBar* pgbProcess() const { return pgbProcess_; }
    QLabel* lblProcess() const { return lblProcess_; }
    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void BuildFrames();
    void FillSystemInformation();
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void chkContact_Click();
    // Posts the report and shows how it went; true when the service took it.
    bool Submit();
    void mHTTPForm_StateChange(const QString& StateName, qint32 CurrentIndex, qint32 MaxIndex);
    // Hides the wizard, ending its run as sent or as cancelled; the tool's edition unloads
    // itself too.
    void Close(bool sent);

    Edition edition_;
    HTTPForm* mHTTPForm_ = nullptr;
    std::unique_ptr<WizardKit> wizard_;
    QLabel* lblCurrentFrame_ = nullptr;
    QLabel* lblModule_ = nullptr;
    QComboBox* cmbReportType_ = nullptr;
    QLineEdit* txtSummary_ = nullptr;
    QPlainTextEdit* txtDetails_ = nullptr;
    QPlainTextEdit* txtSteps_ = nullptr;
    QComboBox* cmbReproduce_ = nullptr;
    QPlainTextEdit* txtResults_ = nullptr;
    QPlainTextEdit* txtExpected_ = nullptr;
    QLabel* lblVerWindows_ = nullptr;
    QLabel* lblVerIE_ = nullptr;
    QLabel* lblVerCorvane_ = nullptr;
    QLabel* lblVerCVKV_ = nullptr;
    QLabel* lblIsAdmin_ = nullptr;
    QCheckBox* chkContact_ = nullptr;
    QComboBox* cmbTitle_ = nullptr;
    QLineEdit* txtFirstName_ = nullptr;
    QLineEdit* txtLastName_ = nullptr;
    QLineEdit* txtEMail_ = nullptr;
    QComboBox* cmbCountry_ = nullptr;
    platform::comctl::ProgressBar* pgbProcess_ = nullptr;
    QLabel* lblProcess_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};
