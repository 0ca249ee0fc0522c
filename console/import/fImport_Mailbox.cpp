/*
 * Leads the administrator from a delimited text file to new mailboxes, one wizard page per step.
 * The guessed format fills a preview, the preview rows are copied to the field list, and the field
 * code of each column is kept in that column's tag, where the later steps read it. Next checks the
 * current page before moving on, and reaching the run page starts the import itself. Filling_
 * holds back the preview and field handlers while code sets the controls. An empty domain_ means
 * that the domain comes from the file or from the options page.
 */
#include "fImport_Mailbox.h"

#include "ImportLineReader.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/ITextViewer.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/WizardKit.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modFolders.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/NameComboBox.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using platform::comctl::ListItem;
using platform::comctl::ListView;
namespace mi = MailboxImport;

namespace {

// This colour is the error mark itself: InError compares a row's text colour with it, so a row
// painted red for another reason would be taken out as an error.
const QColor kError(255, 0, 0);
constexpr int kPreviewLines = 20;
constexpr int kKeyDelete = 46;
constexpr int kKeyA = 65;
constexpr int kKeyMenu = 93;
constexpr int kCtrl = 2;

bool InError(const ListItem* row) {
    return row->foreColor() == kError;
}

QString PasswordBlankWarning() {
    return QStringLiteral("You can not have a blank password.");
}

// Characters the server takes in a password given on its command line: printable ASCII.
bool PasswordTextAllowed(const QString& text) {
    // The range runs from the space (0x20) to the tilde (0x7e), so an accented letter such as
    // U+00E9 is refused. An empty text passes, as there is no character to fail, which is why
    // blankness has to be tested separately.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

} // namespace

fImport_Mailbox::fImport_Mailbox(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(IMailboxImport::WindowName);
    setWindowTitle(QStringLiteral("Import Mailbox List"));
    // Stays set until the pages, the domain list and the definitions are in place, so that
    // ShowPreview, SelectFieldColumn and cmdDefinition_Click return at once if anything reaches
    // them before then.
    Filling_ = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* banner = DialogKit::Banner(QStringLiteral("Import Mailbox List"),
                                     QStringLiteral("This wizard will assist you import a list of email "
                                                    "addresses from a file to the current server."),
                                     this, QStringLiteral("IMPORT"));
    banner_ = banner;
    lblCaption_ = banner->title();
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    layout->addWidget(banner);
    // The kit must exist before BuildPages, which adds its pages through it, and BuildPages must
    // have run before setDomain, which fills a combo box made there.
    wizard_ = std::make_unique<WizardKit>(this, layout);
    lblCurrentFrame_ = wizard_->AddPageLabel();
    BuildPages();
    wizard_->AddButtons(layout, cmdBack_, cmdNext_, cmdCancel_);
    wizard_->setFinishPages(LastPage - 1, LastPage - 1);
    wizard_->setArrival([this](int page) { FocusPage(page); });

    // The verification list's popup menu.
    mnuMailbox_ = new platform::comctl::PopupMenu(this);
    mnuMailbox_->setThemed(modStartup::ThemesActive);
    mnuMailbox_->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    // The entries below hang under this root. Their last argument is the key that mnuMailbox_Click
    // compares, so a caption can be reworded freely while a changed key would make its entry do
    // nothing.
    const int root = mnuMailbox_->add(QStringLiteral("_MnuMailbox"), -1, -1, QStringLiteral("mnuMailbox"));
    mnuMailbox_->add(QStringLiteral("&Delete"), root, modGeneral::IconIndex(QStringLiteral("DELETE")),
                     QStringLiteral("mnuMailboxDelete"));
    mnuMailbox_->add(QStringLiteral("Delete &Errors"), root, -1, QStringLiteral("mnuMailboxErrorsDelete"));
    mnuMailbox_->add(QStringLiteral("-"), root, -1, QStringLiteral("mnuActionsSep1"));
    mnuMailbox_->add(QStringLiteral("&Rescan"), root, modGeneral::IconIndex(QStringLiteral("REFRESH")),
                     QStringLiteral("mnuMailboxRefresh"));

    // The import domains: the server's, but those the access security hides, sorted by name.
    QStringList domains;
    // Without a server the combo box stays empty, and without access security no domain is left
    // out. The ban is tested on the name as the server object gives it, before the conversion for
    // display.
    if (ServerConnection::Current().Server()) {
        for (const auto& domain : ServerConnection::Current().Server()->Domains()->NewEnum()) {
            const QString name = domain->DomainName();
            if (modStartup::AccessSecurity && modStartup::AccessSecurity->IsBanned(name, 0)) continue;
            // ShowImportOptions puts the preset domain through the same conversion before it looks
            // for it among these entries, so the two have to stay alike.
            domains.append(modGeneral::FromListKey(name));
        }
    }
    std::sort(domains.begin(), domains.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    cmbImportDomain_->addItems(domains);
    // Sets the plain banner title and fills the definitions for the case without a preset domain.
    setDomain(QString());
    Filling_ = false;

    connect(cmdNext_, &QPushButton::clicked, this, &fImport_Mailbox::cmdNext_Click);
    connect(cmdBack_, &QPushButton::clicked, this, &fImport_Mailbox::cmdBack_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &fImport_Mailbox::cmdCancel_Click);
    connect(cmdFileLoc_, &QPushButton::clicked, this, &fImport_Mailbox::cmdFileLoc_Click);
    for (int i = 0; i < 5; ++i) {
        connect(optDelimiter_[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            // Choosing Other while its box is empty leaves the preview as it was, since there is
            // no delimiter yet; the textChanged handler below draws it once a character is typed.
            if (i != mi::DelimOther || txtOther_->text().size() == 1) ShowPreview();
        });
    }
    connect(txtOther_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.size() == 1) ShowPreview();
    });
    connect(cmbQualifier_, &QComboBox::activated, this, [this] { ShowPreview(); });
    connect(chkHeaders_, &QCheckBox::clicked, this, [this] { ShowPreview(); });
    // The combo box and the list view count columns from 0, while the field methods of this form
    // count from 1, hence the added one here and in the header click below.
    connect(cmbColumn_, &QComboBox::activated, this, [this](int index) { SelectFieldColumn(index + 1); });
    connect(cmbDefinition_, &QComboBox::activated, this, [this] { cmdDefinition_Click(); });
    connect(lvFields_, &ListView::columnClick, this, [this](int column) { SelectFieldColumn(column + 1); });
    connect(cmdMailboxDelete_, &QPushButton::clicked, this, &fImport_Mailbox::cmdMailboxDelete_Click);
    connect(cmdErrorsDelete_, &QPushButton::clicked, this, &fImport_Mailbox::cmdErrorsDelete_Click);
    connect(cmdErrorsView_, &QPushButton::clicked, this, &fImport_Mailbox::cmdErrorsView_Click);
    connect(lvMailboxes_, &ListView::columnClick, this,
            [this](int column) { lvMailboxes_->toggleSort(column); });
    connect(lvMailboxes_, &ListView::keyDown, this, &fImport_Mailbox::lvMailboxes_KeyDown);
    connect(lvMailboxes_, &ListView::mouseUp, this,
            [this](int button, int, QPoint pos) { lvMailboxes_MouseUp(button, pos); });
    connect(mnuMailbox_, &platform::comctl::PopupMenu::itemClick, this, &fImport_Mailbox::mnuMailbox_Click);

    wizard_->ShowOnly(FilePage);
    resize(620, 480);
    txtFileLoc_->setCursorPosition(0);
    txtFileLoc_->setFocus(Qt::OtherFocusReason);
}

// Defined here, where WizardKit is a complete type, because destroying the unique_ptr that holds
// it needs the full definition.
fImport_Mailbox::~fImport_Mailbox() = default;

// Creates the controls page by page and stores them in the members that the other methods use
// without null tests, so it has to run before any of them. Each block stands for one page, and the
// two helpers give combo boxes and lists their common settings.
void fImport_Mailbox::BuildPages() {
    const auto combo = [](QWidget* parent, const char* name) {
        auto* box = new QComboBox(parent);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    const auto list = [](QWidget* parent, const char* name) {
        auto* view = new ListView(parent);
        view->setObjectName(QLatin1String(name));
        view->setListStyle(platform::comctl::ListStyle::Details);
        view->setFullRowSelect(true);
        // The grid line setting is applied when the list is made; without preferences the list
        // keeps its own default.
        if (modStartup::Preferences) view->setGridLines(modStartup::Preferences->ShowGridLines());
        return view;
    };
    {
        QWidget* f = wizard_->AddTitledPage(
            FilePage, QStringLiteral("Choose Text File"),
            QStringLiteral("Choose a delimited text file that contains a list of mailboxes you "
                           "want to import.  The text file can be of any standard formatting "
                           "with the exception of XML."));
        DialogKit::AddBoxWithButton(f, "lblFileLoc", QStringLiteral("Text File Location:"), "txtFileLoc",
                                    QStringLiteral("&Browse..."), "cmdFileLoc", txtFileLoc_, cmdFileLoc_);
    }
    {
        QWidget* f = wizard_->AddTitledPage(
            FormatPage, QString(),
            QStringLiteral("What delimiter separates your fields?  Select the appropriate "
                           "delimiter and see how your text is affected in the preview below."));
        // The cast is unchecked and relies on AddTitledPage having given the page a vertical
        // layout; with another kind of layout the calls below would be undefined behaviour.
        auto* l = static_cast<QVBoxLayout*>(f->layout());
        auto* group = new QGroupBox(QStringLiteral("Choose the delimiter that separates your fields:"), f);
        group->setObjectName(QStringLiteral("fraDelimiter"));
        auto* g = new QHBoxLayout(group);
        const QString captions[5] = {QStringLiteral("&Tab"), QStringLiteral("&Semicolon"),
                                     QStringLiteral("C&omma"), QStringLiteral("S&pace"),
                                     QStringLiteral("Other")};
        // The position of a button in this array is the delimiter option number:
        // DelimiterOfOptions passes it to DelimiterText, and GuessFileFormat checks the button
        // with the guessed number. Reordering the captions alone would make the labels disagree
        // with the delimiters used.
        for (int i = 0; i < 5; ++i) {
            optDelimiter_[std::size_t(i)] = new QRadioButton(captions[i], group);
            optDelimiter_[std::size_t(i)]->setObjectName(QStringLiteral("optDelimiter(%1)").arg(i));
            g->addWidget(optDelimiter_[std::size_t(i)]);
        }
        txtOther_ = DialogKit::LineEdit(group, "txtOther");
        // At most one character fits, so the handlers' test for a size of 1 amounts to asking
        // whether the box is filled.
        txtOther_->setMaxLength(1);
        txtOther_->setMaximumWidth(txtOther_->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
        g->addWidget(txtOther_);
        g->addStretch(1);
        l->addWidget(group);
        auto* row = new QHBoxLayout;
        cmbQualifier_ = combo(f, "cmbQualifier");
        cmbQualifier_->addItems({QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("[none]")});
        cmbQualifier_->setCurrentIndex(0);
        row->addWidget(
            DialogKit::Label(f, "lblQualifier", QStringLiteral("Text &Qualifier:"), cmbQualifier_));
        row->addWidget(cmbQualifier_);
        row->addSpacing(16);
        chkHeaders_ = new QCheckBox(QStringLiteral("First &Row Contains Field Names"), f);
        chkHeaders_->setObjectName(QStringLiteral("chkHeaders"));
        row->addWidget(chkHeaders_);
        row->addStretch(1);
        l->addLayout(row);
        lvDelimiter_ = list(f, "lvDelimiter");
        l->addWidget(lvDelimiter_, 1);
    }
    {
        QWidget* f = wizard_->AddTitledPage(
            FieldsPage, QString(),
            QStringLiteral("You can specify information about each of the fields you are "
                           "importing.  Select fields in the area below.  You can modify field "
                           "information in the 'Field Options' area."));
        auto* l = static_cast<QVBoxLayout*>(f->layout());
        lvFields_ = list(f, "lvFields");
        // Here the unit of choice is the column, not the row: a header click goes to
        // SelectFieldColumn, which highlights the whole column.
        lvFields_->setFullRowSelect(false);
        l->addWidget(lvFields_, 1);
        auto* group = new QGroupBox(QStringLiteral("Field Options:"), f);
        group->setObjectName(QStringLiteral("fraFieldOptions"));
        auto* g = new QHBoxLayout(group);
        cmbColumn_ = combo(group, "cmbColumn");
        cmbDefinition_ = combo(group, "cmbDefinition");
        g->addWidget(DialogKit::Label(group, "lblColumn", QStringLiteral("Column:"), cmbColumn_));
        g->addWidget(cmbColumn_, 1);
        g->addSpacing(12);
        g->addWidget(DialogKit::Label(group, "lblDefinition", QStringLiteral("Definition:"), cmbDefinition_));
        g->addWidget(cmbDefinition_, 2);
        l->addWidget(group);
    }
    {
        QWidget* f = wizard_->AddTitledPage(OptionsPage, QStringLiteral("Additional Options"), QString());
        auto* l = static_cast<QVBoxLayout*>(f->layout());
        cmbImportDomain_ = new platform::comctl::NameComboBox(f);
        cmbImportDomain_->setObjectName(QStringLiteral("cmbImportDomain"));
        lblImportDomain_ =
            DialogKit::Label(f, "lblImportDomain", QStringLiteral("Domain Mailboxes should be Imported to:"),
                             cmbImportDomain_);
        l->addWidget(lblImportDomain_);
        l->addWidget(cmbImportDomain_);
        chkBuildDomain_ = new QCheckBox(QStringLiteral("Automatically create domains that do not exist."), f);
        chkBuildDomain_->setObjectName(QStringLiteral("chkBuildDomain"));
        // Ticked from the start, though the box is shown only when a column of the file supplies
        // the domain; ShowImportOptions decides that.
        chkBuildDomain_->setChecked(true);
        l->addWidget(chkBuildDomain_);
        auto* group = new QGroupBox(QStringLiteral("Password Options"), f);
        group->setObjectName(QStringLiteral("fraPassword"));
        auto* g = new QVBoxLayout(group);
        const QString captions[4] = {
            QStringLiteral("Passwords are stored using Clear Text"),
            QStringLiteral("Passwords are stored using Corvane's internal encryption method."),
            QStringLiteral("Auto-Assign a random password to each mailbox in the list."),
            QStringLiteral("Use a standardized temporary password for each mailbox in the list.")};
        // The order matters: the first two choices need a password column and the last two need
        // its absence. FocusPage relies on each pair standing side by side when it adds one to
        // reach the second.
        for (int i = 0; i < 4; ++i) {
            optPassword_[std::size_t(i)] = new QRadioButton(captions[i], group);
            optPassword_[std::size_t(i)]->setObjectName(QStringLiteral("optPassword(%1)").arg(i));
            g->addWidget(optPassword_[std::size_t(i)]);
        }
        txtTempPassword_ = DialogKit::LineEdit(group, "txtTempPassword");
        txtTempPassword_->setMaxLength(255);
        lblTempPassword_ =
            DialogKit::Label(group, "lblTempPassword", QStringLiteral("Password:"), txtTempPassword_);
        auto* row = new QHBoxLayout;
        row->addSpacing(20);
        row->addWidget(lblTempPassword_);
        row->addWidget(txtTempPassword_, 1);
        g->addLayout(row);
        l->addWidget(group);
        l->addStretch(1);
    }
    {
        QWidget* f =
            wizard_->AddTitledPage(VerifyPage, QStringLiteral("Verify Imported Mailboxes"), QString());
        auto* l = static_cast<QVBoxLayout*>(f->layout());
        lvMailboxes_ = list(f, "lvMailboxes");
        lvMailboxes_->setMultiSelect(true);
        for (const char* caption : {"Mailbox", "Domain", "Password", "Type", "Mailbox Size (KB)", "Full Name",
                                    "Telephone", "Homepage"})
            lvMailboxes_->addColumn(QString::fromLatin1(caption), 1440);
        l->addWidget(lvMailboxes_, 1);
        cmdMailboxDelete_ =
            DialogKit::Button(QStringLiteral("&Remove"), QStringLiteral("cmdMailboxDelete"), f);
        cmdErrorsView_ =
            DialogKit::Button(QStringLiteral("&View Errors"), QStringLiteral("cmdErrorsView"), f);
        cmdErrorsView_->setEnabled(false);
        cmdErrorsDelete_ =
            DialogKit::Button(QStringLiteral("R&emove Errors"), QStringLiteral("cmdErrorsDelete"), f);
        auto* row = new QHBoxLayout;
        row->addWidget(cmdErrorsView_);
        row->addWidget(cmdErrorsDelete_);
        row->addStretch(1);
        row->addWidget(cmdMailboxDelete_);
        l->addLayout(row);
    }
    {
        QWidget* f = wizard_->AddTitledPage(
            RunPage, QStringLiteral("Importing Mailbox List"),
            QStringLiteral("Tarnwick is currently adding the mailboxes you imported to your "
                           "server.  This may take several moments."));
        DialogKit::AddProgressRows(f, "pbImport", QStringLiteral("[Mailbox]"), pbImport_, lblImport_);
    }
}

void fImport_Mailbox::setDomain(const QString& domain) {
    domain_ = domain;
    if (banner_) {
        // Lowers the whole name and raises its first letter, so "EXAMPLE.ORG" is shown as
        // "Example.org". The empty test guards the access to the first character; an empty domain
        // gives the plain title.
        QString shown = domain.toLower();
        if (!shown.isEmpty()) shown[0] = shown[0].toUpper();
        banner_->setTitle(shown.isEmpty() ? QStringLiteral("Import Mailbox List")
                                          : QStringLiteral("Import Mailbox List to ") + shown);
    }
    // The entries offered depend on whether a domain is preset, so the list has to be filled again
    // at each change.
    FillDefinitionList();
}

void fImport_Mailbox::FillDefinitionList() {
    // The earlier value is put back instead of a plain false, because the constructor calls this
    // while its own filling is still going on and would otherwise lose its protection.
    const bool was = Filling_;
    Filling_ = true;
    cmbDefinition_->clear();
    cmbDefinition_->addItems(mi::DefinitionEntries(!domain_.isEmpty()));
    cmbDefinition_->setCurrentIndex(0);
    Filling_ = was;
}

// --- Navigation ---------------------------------------------------------------------------------

void fImport_Mailbox::GoToPage(Page page) {
    // The page is shown first, and for the run page the import then runs inside this call. A
    // caller therefore gets control back after the whole run, possibly with the window already
    // gone, and should touch no member afterwards.
    wizard_->Advance(page);
    if (page != RunPage) return;
    const platform::ui::FormGuard guard(this);
    const int created = ImportMailboxes();
    // A negative count marks a run with no total to report: the message and the closing below are
    // both skipped. Zero is a real total and is reported.
    if (!guard || created < 0) return;
    // What was created, not what was listed: rows the server refused are no success.
    platform::ui::information(QStringLiteral("Imported ") + QString::number(created) +
                              QStringLiteral(" users successfully."));
    if (!guard) return;
    hide();
    platform::ui::unload(this);
}

void fImport_Mailbox::cmdNext_Click() {
    switch (wizard_->CurrentAs<Page>()) {
    case FilePage:
        NextFromFile();
        break;
    case FormatPage:
        // The guess must come first, as selecting column 1 reads the code that the guess has just
        // stored. Passing this page again guesses afresh, so definitions chosen by hand before
        // going back are replaced.
        GuessFieldDefinitions();
        SelectFieldColumn(1);
        GoToPage(FieldsPage);
        break;
    case FieldsPage:
        // The mapping check also sets which password choices are enabled, which FocusPage reads on
        // the options page. When it fails, its warning has been shown and the wizard stays where
        // it is.
        if (!CheckFieldMapping()) return;
        ShowImportOptions();
        GoToPage(OptionsPage);
        break;
    case OptionsPage:
        NextFromOptions();
        break;
    case VerifyPage: {
        // The run calls the server row by row: not while another operation runs there.
        if (ServerCall::RefusedWhileBusy()) return;
        // Rows in error are dropped before the count: of 10 rows with 3 in red, 7 go to the run,
        // while a list with nothing but red rows ends up empty and gets the warning instead.
        RemoveRows(true);
        if (lvMailboxes_->count() > 0) return GoToPage(RunPage);
        platform::ui::warning(QStringLiteral("There were no valid entries that could be imported."));
        break;
    }
    default:
        break;
    }
}

void fImport_Mailbox::NextFromFile() {
    const QString path = txtFileLoc_->text().trimmed();
    if (path.isEmpty()) return FocusFileBox();
    const platform::ui::FormGuard guard(this);
    if (!modFolders::FileExists(path)) {
        platform::ui::warning(QStringLiteral("The specified file does not exist."));
        if (guard) FocusFileBox();
        return;
    }
    // A tick left from an earlier file would hide the first row of this one. Setting it from code
    // raises no clicked signal, so no preview is drawn before the format is known.
    chkHeaders_->setChecked(false);
    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
    if (!guard) return;
    const bool read = GuessFileFormat();
    // GuessFileFormat sets the controls with the handlers held back, so the preview is drawn once,
    // here, with the delimiter and qualifier both in place.
    if (read) ShowPreview();
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
    if (!guard) return;
    if (read) return GoToPage(FormatPage);
    // A file that is there but cannot be read keeps the first page.
    platform::ui::warning(QStringLiteral("Could not process file."));
    if (guard) FocusFileBox();
}

void fImport_Mailbox::NextFromOptions() {
    // The password text matters for this choice alone; with another one chosen, whatever stands in
    // the box is ignored. The blank test goes first because PasswordTextAllowed accepts an empty
    // text.
    if (optPassword_[TemporaryPassword]->isChecked()) {
        const QString password = txtTempPassword_->text();
        QString warning;
        if (password.isEmpty())
            warning = PasswordBlankWarning();
        else if (!PasswordTextAllowed(password))
            warning = QStringLiteral("Invalid characters in field.");
        if (!warning.isEmpty()) {
            const platform::ui::FormGuard guard(this);
            platform::ui::warning(warning);
            if (guard) txtTempPassword_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const platform::ui::FormGuard guard(this);
    // A false answer does not hold the wizard back: the check page opens with View Errors enabled,
    // and the bad rows can be looked at or removed there.
    const bool verified = VerifyImportFile();
    if (!guard) return;
    cmdErrorsView_->setEnabled(!verified);
    lblImport_->clear();
    GoToPage(VerifyPage);
    // The warning comes after the page change, so that the button it names is on the page behind
    // it. Nothing of the form is used afterwards, since the message may outlive the window.
    if (!verified) WarnVerifyErrors();
}

void fImport_Mailbox::WarnVerifyErrors() {
    platform::ui::warning(QStringLiteral("One or more errors occurred while attempting to verify ") +
                          QStringLiteral("the list you") + QStringLiteral("\r\n") +
                          QStringLiteral("provided.  Click on the ") +
                          QStringLiteral("'View Errors' button for a detailed list of the import ") +
                          QStringLiteral("errors."));
}

void fImport_Mailbox::cmdBack_Click() {
    const int page = CurrentPage();
    // The first page has nothing before it, so Back does nothing there.
    if (page < 1 || page > LastPage) return;
    wizard_->Retreat(wizard_->BackTarget());
}

void fImport_Mailbox::cmdCancel_Click() {
    hide();
    platform::ui::unload(this);
}

void fImport_Mailbox::LockButtons() {
    // The browse button is named here because it lies on a page and was not among the three
    // buttons handed to the kit by AddButtons. UnlockButtons must name the same one, or it would
    // stay locked.
    wizard_->Lock({cmdFileLoc_});
}

void fImport_Mailbox::UnlockButtons() {
    wizard_->Unlock({cmdFileLoc_});
}

void fImport_Mailbox::FocusFileBox() {
    // Leaves the caret behind the last character with nothing selected, so that typing extends the
    // path instead of replacing it.
    txtFileLoc_->deselect();
    txtFileLoc_->setCursorPosition(int(txtFileLoc_->text().size()));
    txtFileLoc_->setFocus(Qt::OtherFocusReason);
}

void fImport_Mailbox::FocusPage(int page) {
    switch (page) {
    case FilePage:
        FocusFileBox();
        break;
    case FieldsPage:
        cmbColumn_->setFocus(Qt::OtherFocusReason);
        break;
    case OptionsPage: {
        // CheckFieldMapping enables either the first pair of choices or the second, and one
        // enabled button shows which. If the checked button lies in the other pair, the first of
        // the enabled pair is checked instead: with Encoded left over from a file that had
        // passwords, a file without them starts at Random.
        const int first = optPassword_[ClearPasswords]->isEnabled() ? ClearPasswords : RandomPasswords;
        QRadioButton* a = optPassword_[std::size_t(first)];
        QRadioButton* b = optPassword_[std::size_t(first + 1)];
        if (!a->isChecked() && !b->isChecked()) a->setChecked(true);
        (b->isChecked() ? b : a)->setFocus(Qt::OtherFocusReason);
        break;
    }
    default:
        cmdNext_->setFocus(Qt::OtherFocusReason);
        break;
    }
}

// --- The source file ----------------------------------------------------------------------------

void fImport_Mailbox::cmdFileLoc_Click() {
    const platform::ui::FormGuard guard(this);
    const std::optional<QString> chosen = platform::ui::openFileDialog(
        QStringLiteral("Open"), QStringLiteral("Text Files (*.txt; *.csv; *.tab)|*.txt;*.csv;*.tab|") +
                                    QStringLiteral("All Files (*.*)|*.*"));
    if (!guard) return;
    // No choice means the dialog was dismissed: the path in the box stays as it was.
    if (!chosen) return FocusFileBox();
    txtFileLoc_->setText(*chosen);
    txtFileLoc_->setCursorPosition(int(txtFileLoc_->text().size()));
    cmdNext_->setFocus(Qt::OtherFocusReason);
}

bool fImport_Mailbox::GuessFileFormat() {
    const std::optional<mi::FileFormat> format = mi::GuessFileFormat(txtFileLoc_->text().trimmed());
    // An unreadable file leaves the delimiter and qualifier controls untouched, and the caller
    // then keeps the first page.
    if (!format) return false;
    // Checking the option and changing the qualifier are one step to the user, so the handlers are
    // held back until both are set.
    Filling_ = true;
    txtOther_->clear();
    optDelimiter_[std::size_t(format->delimiterOption)]->setChecked(true);
    cmbQualifier_->setCurrentIndex(format->qualifierEntry);
    Filling_ = false;
    return true;
}

QString fImport_Mailbox::DelimiterOfOptions() const {
    for (int i = 0; i < 5; ++i) {
        if (optDelimiter_[std::size_t(i)]->isChecked()) return mi::DelimiterText(i, txtOther_->text());
    }
    // Reached when no option is checked; the text of the Other box then serves as it is, even if
    // empty.
    return txtOther_->text();
}

void fImport_Mailbox::ShowPreview() {
    if (Filling_) return;
    // The list stays hidden from the clearing to the column fitting, so the half-built state is
    // not seen.
    lvDelimiter_->hide();
    lvDelimiter_->clear();
    lvDelimiter_->clearColumns();
    const QString path = txtFileLoc_->text().trimmed();
    const QString delimiter = DelimiterOfOptions();
    const QString qualifier = mi::QualifierText(cmbQualifier_->currentIndex());

    // The file is read twice, because the columns must exist before cells are set. The first pass
    // finds the highest field index in up to 20 lines: lines of 3 and 5 fields give 4, hence five
    // columns. A file that does not open leaves 0 and thus one empty column.
    int last = 0;
    ImportLineReader reader;
    QString line;
    if (reader.Open(path)) {
        for (int n = 0; n < kPreviewLines && reader.ReadLine(line); ++n)
            last = std::max(last, mi::LastFieldIndex(mi::SplitAtDelimiter(line, delimiter), qualifier));
        reader.Close();
    }
    for (int c = 0; c <= last; ++c)
        lvDelimiter_->addColumn(QStringLiteral("Column ") + QString::number(c + 1), 1440);
    if (reader.Open(path)) {
        if (chkHeaders_->isChecked()) reader.ReadLine(line);
        for (int n = 0; n < kPreviewLines && reader.ReadLine(line); ++n) {
            const QStringList fields = mi::SplitImportLine(line, delimiter, qualifier);
            ListItem* row =
                lvDelimiter_->addItem(QStringLiteral("A:") + QString::number(n + 1), fields.value(0));
            // Both limits are needed: a longer row is cut at the last column, and a shorter one
            // leaves its remaining cells empty. For an empty field list, value(0) above gives an
            // empty text instead of failing.
            for (int c = 1; c <= last && c < fields.size(); ++c)
                row->setText(c, fields.at(c));
        }
        reader.Close();
    }
    lvDelimiter_->autoFitColumns(1440);
    lvDelimiter_->show();
}

// --- The field definitions ----------------------------------------------------------------------

QList<mi::Row> fImport_Mailbox::FieldRows() const {
    // Copies the cells as plain text rows, so that the guessing functions work on values and not
    // on the list control. The rows are those of the preview, at most 20, not the whole file.
    QList<mi::Row> rows;
    const int columns = lvFields_->columnCount();
    for (int r = 0; r < lvFields_->count(); ++r) {
        const ListItem* item = lvFields_->item(r);
        mi::Row row;
        for (int c = 0; c < columns; ++c)
            row.append(item->text(c));
        rows.append(row);
    }
    return rows;
}

int fImport_Mailbox::ColumnCode(int column) const {
    // Columns count from 1. A number outside the list and a tag that is no number both give 0, the
    // code that cmdDefinition_Click also writes to a column that loses its definition.
    if (column < 1 || column > lvFields_->columnCount()) return 0;
    return lvFields_->column(column - 1)->tag().toInt();
}

void fImport_Mailbox::GuessFieldDefinitions() {
    Filling_ = true;
    lvFields_->clear();
    lvFields_->clearColumns();
    // Works from the preview, not from the file, so the columns, the skipped heading row and the
    // limit of 20 rows carry over. The preview must therefore match the chosen format before this
    // runs.
    const int columns = lvDelimiter_->columnCount();
    for (int c = 0; c < columns; ++c)
        lvFields_->addColumn(QString::number(c + 1), 1440);
    for (int r = 0; r < lvDelimiter_->count(); ++r) {
        const ListItem* source = lvDelimiter_->item(r);
        ListItem* row = lvFields_->addItem(QStringLiteral("A:") + QString::number(r + 1), source->text(0));
        for (int c = 1; c < columns; ++c)
            row->setText(c, source->text(c));
    }
    const QList<int> codes = mi::GuessFieldDefinitions(FieldRows(), columns, !domain_.isEmpty());
    cmbColumn_->clear();
    for (int c = 0; c < columns; ++c) {
        // A list of codes shorter than the columns is no problem: value(c) then gives 0. The tags
        // are set before the captions below, which are made from them.
        lvFields_->column(c)->setTag(QString::number(codes.value(c)));
        cmbColumn_->addItem(QStringLiteral("Column ") + QString::number(c + 1));
    }
    for (int c = 1; c <= columns; ++c)
        ShowFieldCaption(c);
    // Fitting comes after the captions, so that the widths can take the final header texts into
    // account.
    lvFields_->autoFitColumns(1440);
    cmbColumn_->setCurrentIndex(0);
    Filling_ = false;
}

void fImport_Mailbox::ShowFieldCaption(int column) {
    if (column < 1 || column > lvFields_->columnCount()) return;
    lvFields_->column(column - 1)
        ->setText(QString::number(column) + QStringLiteral(":  ") + mi::FieldCaption(ColumnCode(column)));
}

void fImport_Mailbox::SelectFieldColumn(int column) {
    if (Filling_) return;
    // Marks the controls as being set by code, so the definition handler does not take the shown
    // entry for a choice by the user.
    Filling_ = true;
    cmbColumn_->setCurrentIndex(column - 1);
    const int index = mi::DefinitionIndexOfCode(ColumnCode(column), !domain_.isEmpty());
    // A code without an entry in the list gives a negative index; the definition box then keeps
    // what it showed.
    if (index >= 0) cmbDefinition_->setCurrentIndex(index);
    lvFields_->setHighlightedColumn(column - 1);
    Filling_ = false;
}

void fImport_Mailbox::cmdDefinition_Click() {
    if (Filling_) return;
    const int column = cmbColumn_->currentIndex() + 1;
    if (column <= 0) return;
    const int code = mi::CodeOfDefinitionIndex(cmbDefinition_->currentIndex(), !domain_.isEmpty());
    // Leaves early when the entry has no code or the column already has it, so picking the same
    // definition twice changes nothing.
    if (code < 0 || ColumnCode(column) == code) return;
    Filling_ = true;
    // A definition belongs to one column at a time. If column 2 holds the password code and it is
    // now given to column 4, column 2 falls back to 0 and gets a new caption before column 4 takes
    // the code.
    for (int c = 1; c <= lvFields_->columnCount(); ++c) {
        if (ColumnCode(c) != code) continue;
        lvFields_->column(c - 1)->setTag(QStringLiteral("0"));
        ShowFieldCaption(c);
    }
    lvFields_->column(column - 1)->setTag(QString::number(code));
    ShowFieldCaption(column);
    lvFields_->autoFitColumns(1440);
    Filling_ = false;
}

bool fImport_Mailbox::CheckFieldMapping() {
    QList<int> codes;
    int passwordColumn = 0;
    for (int c = 1; c <= lvFields_->columnCount(); ++c) {
        codes.append(ColumnCode(c));
        // The number counts from 1, so 0 can stand for a file without a password column.
        if (codes.last() == mi::FieldPassword) passwordColumn = c;
    }
    const QString warning = mi::FieldMappingWarning(codes);
    if (!warning.isEmpty()) {
        platform::ui::warning(warning);
        return false;
    }
    const bool hasPassword = passwordColumn != 0;
    // With a password column the question is how its passwords are stored; without one it is how
    // to make them up. Just one pair is enabled, and the temporary password box follows the
    // second.
    optPassword_[ClearPasswords]->setEnabled(hasPassword);
    optPassword_[EncodedPasswords]->setEnabled(hasPassword);
    optPassword_[RandomPasswords]->setEnabled(!hasPassword);
    optPassword_[TemporaryPassword]->setEnabled(!hasPassword);
    lblTempPassword_->setEnabled(!hasPassword);
    txtTempPassword_->setEnabled(!hasPassword);
    // The box looks like the button face while it takes nothing.
    QPalette palette = txtTempPassword_->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(hasPassword ? QPalette::Button : QPalette::Base));
    txtTempPassword_->setPalette(palette);
    if (hasPassword) {
        // The choice is preset from the preview rows and can still be changed on the options page.
        // Without a password column nothing is checked here; FocusPage sees to that on arrival.
        const bool encoded = mi::PasswordsAreEncoded(FieldRows(), passwordColumn);
        optPassword_[encoded ? EncodedPasswords : ClearPasswords]->setChecked(true);
    }
    return true;
}

void fImport_Mailbox::ShowImportOptions() {
    // All three controls are hidden first, and each branch shows what it needs, so nothing remains
    // from an earlier visit with another mapping.
    cmbImportDomain_->hide();
    lblImportDomain_->hide();
    chkBuildDomain_->hide();
    if (!domain_.isEmpty()) {
        const QString name = modGeneral::FromListKey(domain_.toLower());
        // A name that is not in the list gives -1, which leaves the disabled box without a
        // selection rather than showing a different domain.
        cmbImportDomain_->setCurrentIndex(
            cmbImportDomain_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        cmbImportDomain_->setEnabled(false);
        cmbImportDomain_->show();
        lblImportDomain_->setEnabled(true);
        lblImportDomain_->show();
        return;
    }
    bool named = false;
    for (int c = 1; c <= lvFields_->columnCount(); ++c) {
        const int code = ColumnCode(c);
        // An address column supplies the domain just as a domain column does. Either one makes the
        // single target domain pointless, and the choice to create domains is shown in its place.
        if (code == mi::FieldDomain || code == mi::FieldAddress) named = true;
    }
    if (!named) {
        cmbImportDomain_->setCurrentIndex(cmbImportDomain_->count() > 0 ? 0 : -1);
        cmbImportDomain_->setEnabled(true);
        cmbImportDomain_->show();
        lblImportDomain_->setEnabled(true);
        lblImportDomain_->show();
    } else {
        chkBuildDomain_->setEnabled(true);
        chkBuildDomain_->show();
    }
}

// --- The verification list ----------------------------------------------------------------------

void fImport_Mailbox::RemoveRows(bool errorsOnly) {
    if (lvMailboxes_->count() == 0) return;
    // Keys are collected before anything is removed, as each removal shifts the rows behind it:
    // with row 2 deleted inside the loop, the old row 3 would become row 2 and be passed over.
    QStringList keys;
    for (int r = 0; r < lvMailboxes_->count(); ++r) {
        const ListItem* row = lvMailboxes_->item(r);
        if (errorsOnly ? InError(row) : row->isSelected()) keys.append(row->key());
    }
    for (const QString& key : keys)
        lvMailboxes_->removeItem(key);
}

void fImport_Mailbox::cmdMailboxDelete_Click() {
    if (!lvMailboxes_->selectedItem()) return;
    RemoveRows(false);
}

void fImport_Mailbox::cmdErrorsDelete_Click() {
    RemoveRows(true);
}

void fImport_Mailbox::cmdErrorsView_Click() {
    const platform::ui::FormGuard guard(this);
    // The viewer is made by name, so the cast below tests whether it can show text at all. The
    // QPointer turns null if the window is destroyed while the text is displayed, which keeps the
    // final unload from using a dead pointer.
    QPointer<QWidget> viewer = platform::ui::createForm(ITextViewer::WindowName);
    if (!viewer) return;
    if (auto* text = dynamic_cast<ITextViewer*>(viewer.data()))
        text->DisplayText(QStringLiteral("Import Mailbox Errors"), errorsText_);
    if (viewer) platform::ui::unload(viewer);
}

void fImport_Mailbox::mnuMailbox_Click(int index) {
    const QString key = mnuMailbox_->keyOf(index);
    if (key == QLatin1String("mnuMailboxDelete")) {
        cmdMailboxDelete_Click();
    } else if (key == QLatin1String("mnuMailboxErrorsDelete")) {
        cmdErrorsDelete_Click();
    } else if (key == QLatin1String("mnuMailboxRefresh")) {
        // A rescan runs the same check as leaving the options page and fills in the error state
        // anew. The window may go during the check or behind the warning, so it is tested after
        // each.
        const platform::ui::FormGuard guard(this);
        const bool verified = VerifyImportFile();
        if (!guard) return;
        if (!verified) WarnVerifyErrors();
        if (guard) cmdErrorsView_->setEnabled(!verified);
    }
}

void fImport_Mailbox::lvMailboxes_KeyDown(int& keyCode, int shift) {
    if (keyCode == kKeyA && shift == kCtrl) {
        lvMailboxes_->selectAll();
    } else if (keyCode == kKeyDelete) {
        cmdMailboxDelete_Click();
    } else if (keyCode == kKeyMenu) {
        ListItem* item = lvMailboxes_->selectedItem();
        if (!item) return;
        item->ensureVisible();
        qint32 left = 0, top = 0;
        modGeneral::GetWindowPosition(lvMailboxes_, left, top);
        // The row position is in twips and the window position in pixels. With 15 twips to the
        // pixel, a window at 100 and a row at 300 twips give 100 + 20 + 8 = 128.
        const double tpp = platform::ui::twipsPerPixelX();
        const QPoint at(int(std::lround(left + item->left() / tpp + 8)),
                        int(std::lround(top + item->top() / tpp + 8)));
        // An earlier right click beside the rows may have hidden this entry; here a row is
        // selected, so it is shown again.
        mnuMailbox_->item(QStringLiteral("mnuMailboxDelete"))->setVisible(true);
        mnuMailbox_->popup(QStringLiteral("mnuMailboxDelete"), at);
    }
}

void fImport_Mailbox::lvMailboxes_MouseUp(int button, QPoint pos) {
    // Button 2 is the right one; other buttons open no menu.
    if (button != 2) return;
    qint32 x = 0, y = 0;
    modGeneral::GetCursorPosition(x, y);
    // Delete is offered when the click landed on a row. The hit test uses the position inside the
    // list, while the menu opens at the cursor position fetched above.
    mnuMailbox_->item(QStringLiteral("mnuMailboxDelete"))->setVisible(lvMailboxes_->hitTest(pos) != nullptr);
    mnuMailbox_->popup(QStringLiteral("mnuMailboxDelete"), QPoint(x, y));
}
