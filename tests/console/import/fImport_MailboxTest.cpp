/*
 * Drives the mailbox import wizard through its own buttons and boxes and checks what a user would
 * see: the guesses made from the file, the warnings, and which page Next leads to. The pages run
 * from 0 (file) through 1 (preview), 2 (fields) and 3 (options) to 4 (verification), and the
 * helpers walk a new wizard to the page a test needs. A dialog the wizard will raise is announced
 * to `ui` before the click that raises it, and `ui.done()` afterwards confirms that it came. Combo
 * box choices need an emitted `activated`, because Qt sends that signal only for a user's choice
 * and not for `setCurrentIndex`.
 */
#include "console/import/fImport_Mailbox.h"
#include "ImportTestFiles.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/ITextViewer.h"
#include "console/foundation/ServerConnection.h"
#include "console/shell/fApp_DocView.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/FormFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using platform::comctl::ListView;
using uiseam::text;

namespace {

// The text colour is what marks a faulty row: Remove Errors and the last Next take away rows
// painted in it, so `addRow` needs nothing else to fake an error.
const QColor kRed(255, 0, 0);

using importtest::cells;

QStringList headers(const ListView& list) {
    QStringList out;
    for (int c = 0; c < list.columnCount(); ++c)
        out << list.column(c)->text();
    return out;
}

// The console connected to the fake server with the domains a.com and example.com.
class MailboxImportWizard : public MailboxDialogFixture {
protected:
    // The base fixture goes first because the server is used here. The new domain is put straight
    // into the server's state, so DomainList has to run before the client knows it, and the
    // journal is cleared last to drop that request.
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        platform::ui::registerFormCreator(ITextViewer::WindowName, [] { return new fApp_DocView; });
        server.withState([](twtest::ServerState& s) { s.accounts.addDomain(QStringLiteral("example.com")); });
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        server.clearJournal();
    }
    // The empty creator replaces the one from SetUp before the base fixture is taken down, so no
    // later test gets this viewer by name.
    void TearDown() override {
        platform::ui::registerFormCreator(ITextViewer::WindowName, {});
        MailboxDialogFixture::TearDown();
    }

    QString file(const QByteArray& bytes, const QString& suffix = QStringLiteral(".txt")) {
        return importtest::writeFile(dir_, files_, bytes, suffix);
    }

    // An empty domain leaves the wizard untied. A given one is set before `show`, so the wizard is
    // tied from its first page on. The caller ends with `platform::ui::unload`, unless the wizard
    // closes itself.
    fImport_Mailbox* open(const QString& domain = QString()) {
        auto* w = new fImport_Mailbox;
        if (!domain.isEmpty()) w->setDomain(domain);
        w->show();
        return w;
    }

    // Page 0 to page 1 with the file `bytes`.
    void toPreview(fImport_Mailbox& w, const QByteArray& bytes) {
        // The blanks around the path are deliberate: the wizard has to trim them, or the file
        // would not be found and Next would stay on page 0.
        w.txtFileLoc()->setText(QStringLiteral("  ") + file(bytes) + QStringLiteral(" "));
        w.cmdNext()->click();
        // A failed ASSERT leaves only this helper, not the test, which is why callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(w.CurrentPage(), 1);
    }

    // Through to page 3 with addresses in column 1, no password column.
    void toOptions(fImport_Mailbox& w) {
        toPreview(w, "ann@a.com,Ann\r\nbob@a.com,Bob\r\n");
        w.cmdNext()->click();
        ASSERT_EQ(w.CurrentPage(), 2);
        w.cmdNext()->click();
        ASSERT_EQ(w.CurrentPage(), 3);
    }

    void addRow(fImport_Mailbox& w, const QString& mailbox, bool error) {
        auto* row = w.lvMailboxes()->addItem(mailbox + QStringLiteral("@a.com"), mailbox);
        row->setText(1, QStringLiteral("a.com"));
        if (error) row->setForeColor(kRed);
    }

    QTemporaryDir dir_;
    int files_ = 0;
};

TEST_F(MailboxImportWizard, TheFilePageRefusesABlankOrMissingPathAndTheFileIsGuessedOnNext) {
    fImport_Mailbox* w = open();
    EXPECT_EQ(w->lblCaption()->text(), "Import Mailbox List");
    // An untied wizard offers 14 definitions. One tied to a domain offers 13, because Domain is
    // left out.
    EXPECT_EQ(w->cmbDefinition()->count(), 14);
    EXPECT_FALSE(w->cmdBack()->isEnabled());
    twtest::saveScreenshot(w, QStringLiteral("fImport_Mailbox.page0"));
    twtest::saveScreenshot(w, IMailboxImport::WindowName);

    w->txtFileLoc()->setText(QStringLiteral("   "));
    w->cmdNext()->click();
    EXPECT_EQ(w->CurrentPage(), 0);
    EXPECT_TRUE(ui.shown().empty()) << "a blank path gives no message";

    // The path lies in the temporary directory but nothing was written there, so the file is sure
    // to be missing.
    w->txtFileLoc()->setText(dir_.filePath(QStringLiteral("missing.txt")));
    ui.message(text("The specified file does not exist."));
    w->cmdNext()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(w->CurrentPage(), 0);

    // A file that is there but cannot be read (this one fails every read, even for root) keeps
    // the first page.
    w->txtFileLoc()->setText(QStringLiteral("/proc/self/mem"));
    ui.message(text("Could not process file."));
    w->cmdNext()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(w->CurrentPage(), 0);

    // Browse: a chosen file replaces the path; a cancelled dialog keeps it.
    const QString chosen = file("a;b\n");
    ui.openFile(testing::_, chosen);
    w->cmdFileLoc()->click();
    EXPECT_EQ(w->txtFileLoc()->text(), chosen);
    ui.openFile(testing::_, std::nullopt);
    w->cmdFileLoc()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(w->txtFileLoc()->text(), chosen);

    // Ticked on purpose before leaving the page, so that the check below shows Next resetting it
    // and not merely finding it clear.
    w->chkHeaders()->setChecked(true);
    w->cmdNext()->click();
    EXPECT_EQ(w->CurrentPage(), 1);
    EXPECT_FALSE(w->chkHeaders()->isChecked()) << "Next clears the header flag";
    // The delimiter options seen in these tests are 1 for the semicolon, 2 for the comma and 4 for
    // the Other box. The one line "a;b" is enough for the guess.
    EXPECT_TRUE(w->optDelimiter(1)->isChecked());
    EXPECT_EQ(w->cmbQualifier()->currentIndex(), 2);
    // `cells` gives one string for a row, with a bar between columns, so an empty last column
    // shows as a trailing bar.
    EXPECT_EQ(cells(*w->lvDelimiter()), (QStringList{"a|b"}));
    platform::ui::unload(w);
}

TEST_F(MailboxImportWizard, ThePreviewShowsTwentyLinesAndRefreshesOnEveryChange) {
    // 25 lines: the header has four fields, line 22 (not counted, not shown) has eight.
    QByteArray bytes = "h1,h2,h3,h4\r\n";
    for (int n = 2; n <= 25; ++n)
        bytes += n == 22 ? "a,b,c,d,e,f,g,h\r\n" : "r" + QByteArray::number(n) + ",x\r\n";
    fImport_Mailbox* w = open();
    ASSERT_NO_FATAL_FAILURE(toPreview(*w, bytes));
    EXPECT_TRUE(w->optDelimiter(2)->isChecked());
    w->chkHeaders()->click();
    EXPECT_EQ(headers(*w->lvDelimiter()), (QStringList{"Column 1", "Column 2", "Column 3", "Column 4"}));
    const QStringList rows = cells(*w->lvDelimiter());
    ASSERT_EQ(rows.size(), 20);
    // The line "r2,x" has two fields, and the other two of the four columns stay empty.
    EXPECT_EQ(rows.first(), "r2|x||");
    EXPECT_EQ(rows.last(), "r21|x||");
    twtest::saveScreenshot(w, QStringLiteral("fImport_Mailbox.page1"));

    // Typing the Other box's one character refreshes the preview with the option still chosen.
    QFile f(w->txtFileLoc()->text().trimmed());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("'p,q',z\r\n'p,q',z\r\n");
    f.close();
    w->txtOther()->setText(QStringLiteral(";"));
    // Two equal lines give one row because the header flag is still set and takes the first of
    // them.
    EXPECT_EQ(cells(*w->lvDelimiter()), (QStringList{"'p|q'|z"})) << "still the comma, no qualifier";
    w->cmbQualifier()->setCurrentIndex(1);
    emit w->cmbQualifier()->activated(1);
    // With the single quote as qualifier the comma inside the quotes no longer splits, so the line
    // gives the two fields p,q and z.
    EXPECT_EQ(cells(*w->lvDelimiter()), (QStringList{"p,q|z"}));
    w->optDelimiter(4)->click();
    // The line holds no semicolon and so is a single field. Its quotes stay, as more text follows
    // the closing one.
    EXPECT_EQ(cells(*w->lvDelimiter()), (QStringList{"'p,q',z"})) << "Other with ';'";
    platform::ui::unload(w);
}

// A lone carriage return counts as a line end too. Were it not split, the three lines would show
// as one row.
TEST_F(MailboxImportWizard, EveryLineEndReadsAlike) {
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n")}) {
        fImport_Mailbox* w = open();
        ASSERT_NO_FATAL_FAILURE(toPreview(*w, "name;type" + end + "ann;U" + end + "bob;M" + end));
        EXPECT_TRUE(w->optDelimiter(1)->isChecked());
        EXPECT_EQ(cells(*w->lvDelimiter()), (QStringList{"name|type", "ann|U", "bob|M"}))
            << end.toHex().data();
        platform::ui::unload(w);
    }
}

TEST_F(MailboxImportWizard, TheFieldPageGuessesAndAChosenDefinitionLeavesOtherColumns) {
    fImport_Mailbox* w = open();
    // Column 3 holds "U" and "m", so the type letter is recognised in either case. The other short
    // texts stay undefined.
    ASSERT_NO_FATAL_FAILURE(toPreview(*w, "n1,x,U,y,ann@a.com\r\nn2,x,m,y,bob@a.com\r\n"));
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 2);
    EXPECT_EQ(headers(*w->lvFields()), (QStringList{"1:  Undefined", "2:  Undefined", "3:  Type",
                                                    "4:  Undefined", "5:  Email Address"}));
    EXPECT_EQ(w->lvFields()->item(0)->key(), "A:1");
    EXPECT_EQ(w->cmbColumn()->count(), 5);
    EXPECT_EQ(w->cmbColumn()->currentIndex(), 0);
    twtest::saveScreenshot(w, QStringLiteral("fImport_Mailbox.page2"));

    w->cmbColumn()->setCurrentIndex(1);
    emit w->cmbColumn()->activated(1);
    EXPECT_EQ(w->cmbDefinition()->currentIndex(), 0);
    w->cmbDefinition()->setCurrentIndex(3);
    emit w->cmbDefinition()->activated(3);
    // A column's tag holds the code of its definition, 3 for Email Address and 0 for none. A
    // definition belongs to one column at a time, so giving it to column 2 takes it away from
    // column 5.
    EXPECT_EQ(w->lvFields()->column(1)->tag(), "3");
    EXPECT_EQ(w->lvFields()->column(4)->tag(), "0");
    EXPECT_EQ(headers(*w->lvFields()).at(1), "2:  Email Address");
    EXPECT_EQ(headers(*w->lvFields()).at(4), "5:  Undefined");

    // A column header click gives the column to the field options.
    emit w->lvFields()->columnClick(2);
    // The signal counts columns from 0, so 2 is the third one. Its caption says "Type" where the
    // combo box says "Mailbox Type".
    EXPECT_EQ(w->cmbColumn()->currentIndex(), 2);
    EXPECT_EQ(w->cmbDefinition()->currentText(), "Mailbox Type");

    // Mailbox and Email Address together: the first warning keeps the page.
    w->cmbColumn()->setCurrentIndex(0);
    emit w->cmbColumn()->activated(0);
    w->cmbDefinition()->setCurrentIndex(1);
    emit w->cmbDefinition()->activated(1);
    ui.message(
        text("You can not have the username defined if you also \r\n have the email address defined."));
    w->cmdNext()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(w->CurrentPage(), 2);

    // Without an address or domain column the domain chooser shows, the check box does not.
    w->cmbColumn()->setCurrentIndex(1);
    emit w->cmbColumn()->activated(1);
    w->cmbDefinition()->setCurrentIndex(0);
    emit w->cmbDefinition()->activated(0);
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 3);
    EXPECT_TRUE(w->cmbImportDomain()->isVisible());
    EXPECT_TRUE(w->cmbImportDomain()->isEnabled());
    EXPECT_EQ(w->cmbImportDomain()->currentText(), "a.com");
    EXPECT_FALSE(w->chkBuildDomain()->isVisible());
    // The password options are 0 for clear text, 1 for encoded, 2 for random and 3 for the
    // temporary password typed in the box. The first needs a password column and is disabled
    // without one.
    EXPECT_TRUE(w->optPassword(2)->isChecked()) << "no password column: a random password";
    EXPECT_FALSE(w->optPassword(0)->isEnabled());
    platform::ui::unload(w);
}

// Both values decode as encoded passwords, so the wizard picks option 1 by itself. The address
// column supplies the domains, which hides the chooser and shows the box for building them.
TEST_F(MailboxImportWizard, EncodedPasswordsAreOfferedAsEncoded) {
    fImport_Mailbox* w = open();
    ASSERT_NO_FATAL_FAILURE(toPreview(*w, "ann@a.com\t040706\r\nbob@a.com\t0a0b\r\n"));
    w->cmdNext()->click();
    EXPECT_EQ(headers(*w->lvFields()), (QStringList{"1:  Email Address", "2:  Password"}));
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 3);
    EXPECT_TRUE(w->optPassword(1)->isChecked());
    EXPECT_FALSE(w->txtTempPassword()->isEnabled());
    EXPECT_TRUE(w->chkBuildDomain()->isVisible());
    EXPECT_FALSE(w->cmbImportDomain()->isVisible());
    platform::ui::unload(w);
}

TEST_F(MailboxImportWizard, ADomainTiesTheWizardAndAHiddenDomainIsNotOffered) {
    // The lock is in place before the wizard opens, since the domain chooser is checked right
    // after opening and must already lack a.com.
    modStartup::AccessSecurity =
        std::make_shared<SecurityInMode>(Security::Locked, QList<std::pair<QString, qint32>>{{"a.com", 0}});
    fImport_Mailbox* w = open(QStringLiteral("EXAMPLE.com"));
    // The domain is matched without regard to case. The caption capitalises it, while the chooser
    // below shows the server's spelling.
    EXPECT_EQ(w->lblCaption()->text(), "Import Mailbox List to Example.com");
    EXPECT_EQ(w->cmbDefinition()->count(), 13);
    EXPECT_EQ(w->cmbDefinition()->findText(QStringLiteral("Domain")), -1);
    EXPECT_EQ(w->cmbImportDomain()->findText(QStringLiteral("a.com")), -1) << "hidden while locked";
    ASSERT_NO_FATAL_FAILURE(toOptions(*w));
    // The file's addresses name a.com, yet the tied domain wins: the chooser is shown but fixed,
    // and no domain can be built.
    EXPECT_TRUE(w->cmbImportDomain()->isVisible());
    EXPECT_FALSE(w->cmbImportDomain()->isEnabled());
    EXPECT_EQ(w->cmbImportDomain()->currentText(), "example.com");
    EXPECT_FALSE(w->chkBuildDomain()->isVisible());
    platform::ui::unload(w);
}

TEST_F(MailboxImportWizard, TheTemporaryPasswordMustBePlainText) {
    fImport_Mailbox* w = open();
    ASSERT_NO_FATAL_FAILURE(toOptions(*w));
    w->optPassword(3)->setChecked(true);
    struct Case {
        QString password;
        const char* warning;
    };
    // The cases are an empty text, a tab, a letter above ASCII and a control character. Each one
    // must keep the page and put the focus back into the box.
    for (const Case& c : {Case{QString(), "You can not have a blank password."},
                          Case{QStringLiteral("a\tb"), "Invalid characters in field."},
                          Case{QStringLiteral("\u00e9"), "Invalid characters in field."},
                          Case{QStringLiteral("a\x01"), "Invalid characters in field."}}) {
        w->txtTempPassword()->setText(c.password);
        ui.message(text(QString::fromLatin1(c.warning)));
        w->cmdNext()->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(w->CurrentPage(), 3);
        EXPECT_EQ(w->focusWidget(), w->txtTempPassword());
    }
    twtest::saveScreenshot(w, QStringLiteral("fImport_Mailbox.page3"));
    // A single blank passes because this password is not trimmed before the blank check.
    w->txtTempPassword()->setText(QStringLiteral(" "));
    EXPECT_EQ(w->cmdNext()->text(), "&Next >");
    w->cmdNext()->click();
    EXPECT_EQ(w->CurrentPage(), 4) << "blanks count as text";
    EXPECT_EQ(w->cmdNext()->text(), "&Finish");
    w->cmdBack()->click();
    EXPECT_EQ(w->cmdNext()->text(), "&Next >");
    platform::ui::unload(w);
}

TEST_F(MailboxImportWizard, TheVerificationPageRemovesShowsErrorsAndRefusesAnEmptyList) {
    fImport_Mailbox* w = open();
    // Line 2 is no address: the verification fails.
    ASSERT_NO_FATAL_FAILURE(toPreview(*w, "ann@a.com,Ann\r\nbad,Bad\r\nbob@a.com,Bob\r\n"));
    w->cmdNext()->click();
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 3);
    ui.message(
        text("One or more errors occurred while attempting to verify the list you\r\nprovided.  Click on "
             "the 'View Errors' button for a detailed list of the import errors."));
    w->cmdNext()->click();
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(w->CurrentPage(), 4);
    EXPECT_TRUE(w->cmdErrorsView()->isEnabled());
    // The page's own commands, on rows and errors of its own.
    w->lvMailboxes()->clear();
    addRow(*w, QStringLiteral("ann"), false);
    addRow(*w, QStringLiteral("bad"), true);
    addRow(*w, QStringLiteral("bob"), false);
    addRow(*w, QStringLiteral("worse"), true);
    w->setErrorsText(QStringLiteral("Line 2: no mailbox\nLine 4: no domain"));
    twtest::saveScreenshot(w, QStringLiteral("fImport_Mailbox.page4"));

    // The handler runs while the viewer is open and has to press OK, which ends the modal call
    // inside the click below. The cast relies on the creator registered in SetUp.
    ui.modal(text("fApp_DocView"), [](QWidget* form) {
        auto* viewer = static_cast<fApp_DocView*>(form);
        EXPECT_EQ(viewer->windowTitle(), "Import Mailbox Errors");
        EXPECT_EQ(viewer->txtDisplay()->toPlainText(), "Line 2: no mailbox\nLine 4: no domain");
        viewer->cmdOk()->click();
    });
    w->cmdErrorsView()->click();
    EXPECT_TRUE(ui.done());

    // The popup: Delete only over a row.
    ListView* list = w->lvMailboxes();
    // An empty key closes the menu without a choice. The point lies three pixels above the lower
    // edge of the list, below the four rows, so no row is hit.
    ui.popup(QString());
    emit list->mouseUp(2, 0, QPoint(5, list->height() - 3));
    ASSERT_TRUE(ui.done());
    // Looks in the menu shown last, so it can be used again after the next popup. A key that is
    // not in the menu counts as not visible.
    auto visible = [this](const char* key) {
        for (const auto& e : ui.lastPopup())
            if (e.key == QLatin1String(key)) return e.visible;
        return false;
    };
    EXPECT_FALSE(visible("mnuMailboxDelete"));
    EXPECT_TRUE(visible("mnuMailboxErrorsDelete"));
    EXPECT_TRUE(visible("mnuMailboxRefresh"));

    // From the keyboard the menu has no mouse position to go by. The selected row makes Delete
    // available and is the one removed.
    list->item(0)->setSelected(true);
    ui.popup(QStringLiteral("mnuMailboxDelete"));
    int menuKey = 93;
    emit list->keyDown(menuKey, 0);
    ASSERT_TRUE(ui.done());
    EXPECT_TRUE(visible("mnuMailboxDelete"));
    EXPECT_EQ(cells(*list).size(), 3);
    EXPECT_FALSE(list->contains(QStringLiteral("ann@a.com")));

    w->cmdErrorsDelete()->click();
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "bob");

    // Only red rows left: Next removes them, warns and stays.
    addRow(*w, QStringLiteral("bad"), true);
    list->item(0)->setSelected(true);
    // The delete key removes the selected row at once, with no menu, and leaves only the red one.
    int deleteKey = 46;
    emit list->keyDown(deleteKey, 0);
    EXPECT_EQ(list->count(), 1);
    ui.message(text("There were no valid entries that could be imported."));
    w->cmdNext()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(w->CurrentPage(), 4);
    EXPECT_EQ(list->count(), 0);
    platform::ui::unload(w);
}

TEST_F(MailboxImportWizard, CancelUnloadsTheWizard) {
    // There is no unload at the end because Cancel has to do it. The QPointer turns null instead
    // of dangling once the wizard is deleted.
    QPointer<fImport_Mailbox> w = open();
    ASSERT_NO_FATAL_FAILURE(toPreview(*w, "a,b\n"));
    w->cmdCancel()->click();
    EXPECT_FALSE(platform::ui::loadedForm(IMailboxImport::WindowName));
}

} // namespace
