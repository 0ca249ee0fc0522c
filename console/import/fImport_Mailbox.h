#pragma once

#include "MailboxImportFormat.h"
#include "MailboxImportRows.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/WizardKit.h"
#include "platform/ui/Form.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::comctl {
class ListView;
class PopupMenu;
class ProgressBar;
} // namespace platform::comctl

namespace DialogKit {
class BannerStrip;
}

// The mailbox import wizard: creates mailboxes in bulk from a delimited text file. A modeless
// window of six pages (pbFrame(0) to pbFrame(5), the current one shown by lblCurrentFrame):
// the file, its delimiter and qualifier with a preview, what each column holds, the import
// options, the verified list and the run. Only one is open at a time, and it goes with the
// connection it was opened on.
class fImport_Mailbox : public platform::ui::Form, public IMailboxImport {
    Q_OBJECT
public:
    // The pages in the order the wizard walks them.
    enum Page { FilePage, FormatPage, FieldsPage, OptionsPage, VerifyPage, RunPage };
    static constexpr int LastPage = RunPage;
    // The password choices of the options page: the first two for a file with a password
    // column, the other two for one without.
    enum PasswordChoice { ClearPasswords, EncodedPasswords, RandomPasswords, TemporaryPassword };

    explicit fImport_Mailbox(QWidget* parent = nullptr);
    ~fImport_Mailbox() override;

    // The domain the import is tied to, as the opener gave it; empty: none.
    QString Domain() const { return domain_; }
    Q_INVOKABLE void setDomain(const QString& domain) override;

    // Reads the file again with the options as they stand into lvMailboxes, one row per line
    // that passes its checks, then holds the rows against the server's mailboxes and domains:
    // rows that would fail there turn red with the reason as their tooltip. Every fault goes
    // into the error text (cmdErrorsView's tag); true when there was none. A lost connection
    // closes the wizard; Cancel in the progress window keeps the rows read so far.
    bool VerifyImportFile();
    // A password of letters and digits, from `shortest` to `longest` characters, every length
    // and every character equally likely, drawn from the system's secure random source.
    static QString RandomPassword(qint32 shortest, qint32 longest);
    // Adds the mailboxes of lvMailboxes to the server, with pbImport and lblImport showing how
    // far, and offers the error text at the end. Returns the number of mailboxes and lists
    // created, or -1 when no run took place: the server's domain list could not be read (the
    // wizard then stays on its last page, its buttons free) or the connection went (the wizard
    // is gone).
    int ImportMailboxes();
    // The rows of lvMailboxes as they stand (the user may have sorted them or taken some out).
    std::vector<MailboxImport::VerifiedRow> ListedRows() const;

    void LockButtons();
    void UnlockButtons();

    int CurrentPage() const { return wizard_->Current(); }
    QWidget* pbFrame(int page) const { return wizard_->Page(page); }
    QLabel* lblCaption() const { return lblCaption_; }
    QLabel* lblCurrentFrame() const { return lblCurrentFrame_; }
    QLineEdit* txtFileLoc() const { return txtFileLoc_; }
    QPushButton* cmdFileLoc() const { return cmdFileLoc_; }
    QRadioButton* optDelimiter(int index) const { return optDelimiter_.at(std::size_t(index)); }
    QLineEdit* txtOther() const { return txtOther_; }
    QComboBox* cmbQualifier() const { return cmbQualifier_; }
    QCheckBox* chkHeaders() const { return chkHeaders_; }
    platform::comctl::ListView* lvDelimiter() const { return lvDelimiter_; }
    platform::comctl::ListView* lvFields() const { return lvFields_; }
    QComboBox* cmbColumn() const { return cmbColumn_; }
    QComboBox* cmbDefinition() const { return cmbDefinition_; }
    QComboBox* cmbImportDomain() const { return cmbImportDomain_; }
    QLabel* lblImportDomain() const { return lblImportDomain_; }
    QCheckBox* chkBuildDomain() const { return chkBuildDomain_; }
    QRadioButton* optPassword(int index) const { return optPassword_.at(std::size_t(index)); }
    QLineEdit* txtTempPassword() const { return txtTempPassword_; }
    platform::comctl::ListView* lvMailboxes() const { return lvMailboxes_; }
    QPushButton* cmdMailboxDelete() const { return cmdMailboxDelete_; }
    QPushButton* cmdErrorsView() const { return cmdErrorsView_; }
    QPushButton* cmdErrorsDelete() const { return cmdErrorsDelete_; }
    platform::comctl::PopupMenu* mnuMailbox() const { return mnuMailbox_; }
    platform::comctl::ProgressBar* pbImport() const { return pbImport_; }
    QLabel* lblImport() const { return lblImport_; }
    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // The error text View Errors shows (the button's tag).
    QString ErrorsText() const { return errorsText_; }
    void setErrorsText(const QString& text) { errorsText_ = text; }

    // Refills the preview from the first lines of the file.
    void ShowPreview();
    // Gives column n (from 1) of the field list to the field options.
    void SelectFieldColumn(int column);

private:
    void BuildPages();

    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdFileLoc_Click();
    void cmdDefinition_Click();
    void cmdMailboxDelete_Click();
    void cmdErrorsDelete_Click();
    void cmdErrorsView_Click();
    void mnuMailbox_Click(int index);
    void lvMailboxes_KeyDown(int& keyCode, int shift);
    void lvMailboxes_MouseUp(int button, QPoint pos);

    void NextFromFile();
    void NextFromOptions();
    void GoToPage(Page page);
    void FocusPage(int page);
    void FocusFileBox();
    void FillDefinitionList();
    bool GuessFileFormat();
    void GuessFieldDefinitions();
    void ShowFieldCaption(int column);
    int ColumnCode(int column) const;
    QList<MailboxImport::Row> FieldRows() const;
    bool CheckFieldMapping();
    void ShowImportOptions();
    void RemoveRows(bool errorsOnly);
    void WarnVerifyErrors();
    QString DelimiterOfOptions() const;

    QString domain_;
    bool Filling_ = false;
    QString errorsText_;

    std::unique_ptr<WizardKit> wizard_;
    DialogKit::BannerStrip* banner_ = nullptr;
    QLabel* lblCaption_ = nullptr;
    QLabel* lblCurrentFrame_ = nullptr;
    QLineEdit* txtFileLoc_ = nullptr;
    QPushButton* cmdFileLoc_ = nullptr;
    std::array<QRadioButton*, 5> optDelimiter_{};
    QLineEdit* txtOther_ = nullptr;
    QComboBox* cmbQualifier_ = nullptr;
    QCheckBox* chkHeaders_ = nullptr;
    platform::comctl::ListView* lvDelimiter_ = nullptr;
    platform::comctl::ListView* lvFields_ = nullptr;
    QComboBox* cmbColumn_ = nullptr;
    QComboBox* cmbDefinition_ = nullptr;
    QLabel* lblImportDomain_ = nullptr;
    QComboBox* cmbImportDomain_ = nullptr;
    QCheckBox* chkBuildDomain_ = nullptr;
    std::array<QRadioButton*, 4> optPassword_{};
    QLabel* lblTempPassword_ = nullptr;
    QLineEdit* txtTempPassword_ = nullptr;
    platform::comctl::ListView* lvMailboxes_ = nullptr;
    QPushButton* cmdMailboxDelete_ = nullptr;
    QPushButton* cmdErrorsView_ = nullptr;
    QPushButton* cmdErrorsDelete_ = nullptr;
    platform::comctl::PopupMenu* mnuMailbox_ = nullptr;
    platform::comctl::ProgressBar* pbImport_ = nullptr;
    QLabel* lblImport_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};
