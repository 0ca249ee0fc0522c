/*
 * Takes the custom actions of a mailbox through the real wizard and editors and checks the bytes
 * that reach the fake server. Each test loads a file with serve(), scripts the form in ui.modal(),
 * clicks the tab's button and compares uploaded() after Save(). The script must be in place before
 * the click, because the form is modal and the click returns only once it has closed. The server's
 * edition, set before the connection is made, decides which wizard form opens.
 */
#include "MailboxDialogFixture.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailproc/MailProcForms.h"
#include "console/mailproc/fMailProc_CmdEdit.h"
#include "console/mailproc/fMailProc_Wizard.h"
#include "console/properties/CustomActionsTab.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using uiseam::text;

namespace {

const QString kFile = QStringLiteral("\\domains\\a.com\\joe\\mailproc.tab");

// The custom actions of joe@a.com as the mailbox window carries them.
class Host : public QWidget, public IAccountTabHost {
public:
    Host() : tab(*this, QStringLiteral("Could not retrieve custom actions."), this) {
        (new QVBoxLayout(this))->addWidget(&tab);
    }
    QString Domain() const override { return QStringLiteral("a.com"); }
    QString Account() const override { return QStringLiteral("joe"); }
    void ConnectionLost() override { hide(); }
    CustomActionsTab tab;
};

// The mailbox's actions made and edited through the real wizard and editors, stored on the fake
// server.
class CustomActionsWizardTest : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        MailProcForms::Register();
        modStartup::Preferences->setForceLowerCase(false);
        host.show();
    }
    void TearDown() override {
        host.hide();
        // Gives each form name an empty creator, so that the real forms do not stay registered for
        // the tests that follow.
        for (const char* name :
             {"fMailProc_Wizard124", "fMailProc_Wizard", "fMailProc_CmdEdit", "fMailProc_FilterEdit",
              "fMailProc_Relay124", "fMailProc_Relay", "fMailProc_RelaysEdit124", "fMailProc_RelaysEdit"})
            platform::ui::registerFormCreator(QLatin1String(name), {});
        MailboxDialogFixture::TearDown();
    }
    // Puts the file on the server and reconnects on `edition`.
    void serve(const QByteArray& text, const QString& edition) {
        // File and edition are set first, then the connection is made and the lists read; Load()
        // comes last since it needs the connection.
        server.withState([&](twtest::ServerState& s) { twtest::serverfiles::write(s, kFile, text); });
        server.setEdition(edition);
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        ASSERT_TRUE(host.tab.Load());
    }
    // What the last upload carried, line ends included.
    QByteArray uploaded() {
        return State([](twtest::ServerState& s) {
            return s.uploads.isEmpty() ? QByteArray("(none)") : s.uploads.last().data;
        });
    }
    // Return in the box adds the target to the wizard's list, so one visit to the page can give
    // several redirects.
    static void typeTarget(QLineEdit* box, const QString& target) {
        box->setText(target);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }

    Host host;
};

} // namespace

TEST_F(CustomActionsWizardTest, NewOnANewerServerStoresTheWizardsRedirects) {
    ASSERT_NO_FATAL_FAILURE(serve("\"mailbox\"\r\n", QStringLiteral("1.25")));
    ui.modal(text("fMailProc_Wizard124"), [this](QWidget* f) {
        auto& w = *static_cast<fMailProc_Wizard*>(f);
        // No choice is made on the first page: the redirect page is what Next leads to by default.
        w.cmdNext()->click();
        typeTarget(w.txtRedirect(), QStringLiteral("x@b.com"));
        // The space at the end does not reach the stored line.
        typeTarget(w.txtRedirect(), QStringLiteral("Joe@Example.COM "));
        w.cmdNext()->click();
    });
    host.tab.actions()->cmdActionAdd()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(host.tab.actions()->lvActions()->count(), 3);
    EXPECT_EQ(host.tab.Save(), ServerResult::Done);
    EXPECT_EQ(uploaded(),
              "\"mailbox\"\r\n\"REDIRECT\"\t\"x@b.com\"\r\n\"REDIRECT\"\t\"Joe@Example.COM\"\r\n");
}

TEST_F(CustomActionsWizardTest, AnOlderServerGetsTheOlderWizard) {
    ASSERT_NO_FATAL_FAILURE(serve("\"mailbox\"\r\n", QStringLiteral("1.23")));
    ui.modal(text("fMailProc_Wizard"), [](QWidget* f) {
        auto& w = *static_cast<fMailProc_Wizard*>(f);
        w.optAction(fMailProc_Wizard::Closing)->setChecked(true);
        w.cmdNext()->click();
        w.cmdNext()->click();
    });
    host.tab.actions()->cmdActionAdd()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(host.tab.Save(), ServerResult::Done);
    // The line read keeps its small letters and the new one is written in capitals, so both
    // spellings stand in one file.
    EXPECT_EQ(uploaded(), "\"mailbox\"\r\n\"MAILBOX\"\r\n");
}

TEST_F(CustomActionsWizardTest, AnExternalRowEditedThroughTheEditorIsStoredInItsPlace) {
    ASSERT_NO_FATAL_FAILURE(
        serve("\"redirect\"\t\"a@b.com\"\r\n\"external\"\t\"5\"\t\"900\"\t\"c:\\bin\\run.exe\"\t\"-"
              "x\"\r\n\"mailbox\"\r\n",
              QStringLiteral("1.25")));
    host.tab.actions()->lvActions()->item(1)->setSelected(true);
    ui.modal(text("fMailProc_CmdEdit"), [](QWidget* f) {
        auto& e = *static_cast<fMailProc_CmdEdit*>(f);
        EXPECT_EQ(e.txtCommand()->text(), "c:\\bin\\run.exe");
        // The stored wait of 900 already appears as 600, and 600 is written although the box is
        // not touched.
        EXPECT_EQ(e.txtWaitTime()->text(), "600");
        // Index 0 of the priority list is written as -1, in place of the 5 that was read.
        e.cmbPriority()->setCurrentIndex(0);
        e.cmdOk()->click();
    });
    host.tab.actions()->cmdActionEdit()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(host.tab.Save(), ServerResult::Done);
    // Only the edited line is rewritten, keyword in capitals; its neighbours keep their place and
    // their spelling.
    EXPECT_EQ(uploaded(),
              "\"redirect\"\t\"a@b.com\"\r\n\"EXTERNAL\"\t\"-1\"\t\"600\"\t\"c:\\bin\\run.exe\"\t\"-"
              "x\"\r\n\"mailbox\"\r\n");
}
