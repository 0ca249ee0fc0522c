/*
 * Checks which of four editor editions the server settings command offers and what opens when one
 * is chosen. A test gives the test server an edition, connects, calls
 * modGeneral::ShowServerSettings and looks the chooser up among the loaded forms. The editors are
 * replaced by plain forms whose creators log their names in `created`, so an empty list means no
 * editor was opened. Chooser and editor are both modeless, so the tests go on working them after
 * the call that opened them has returned.
 */
#include "console/settings/fConfig_Chooser.h"
#include "ConnectedConsole.h"
#include "Screenshot.h"
#include "console/foundation/modGeneral.h"
#include "console/settings/SettingsDialogForms.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormFactory.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest/QTest>

namespace {

// The console connected to a server of a version no editor edition fits; the four editions are
// recording stand-ins.
class EditionChooser : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        SettingsDialogForms::Register();
        for (int row = 0; row < 4; ++row) {
            // The form name comes from the chooser's own row mapping, the same one the tests use
            // to work out which name must appear in `created`.
            const QString name = fConfig_Chooser::EditionOfRow(row);
            platform::ui::registerFormCreator(name, [this, name] {
                created << name;
                auto* editor = new platform::ui::Form;
                editor->setObjectName(name);
                return editor;
            });
        }
    }
    void TearDown() override {
        platform::ui::unloadAllForms();
        // Deferred deletes wait for an event loop, and none is running here. Sending them by hand
        // destroys the closed windows before the base class tears down the connection.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& name : platform::ui::registeredFormNames())
            platform::ui::registerFormCreator(name, {});
        ConnectedConsole::TearDown();
    }
    // The chooser as the server settings command opens it for a server greeting as `edition`.
    fConfig_Chooser* OpenFor(const char* edition) {
        // The edition has to be set before Connect, because the server announces it in its
        // greeting.
        server.setEdition(QLatin1String(edition));
        Connect();
        modGeneral::ShowServerSettings();
        return platform::ui::findForm<fConfig_Chooser>();
    }

    // Names of the editors created so far, in order. The fixture does not empty it between rounds;
    // a test that opens several editors has to.
    QStringList created;
};

} // namespace

TEST_F(EditionChooser, PreselectsTheEditionByTheServersVersion) {
    // The row expected for each version: 1.18 gets the first, 1.26 the last, and the higher 2.05
    // falls back to the last as well.
    const std::pair<const char*, int> cases[] = {{"1.18", 0}, {"1.26", 3}, {"2.05", 3}};
    for (const auto& [edition, row] : cases) {
        SCOPED_TRACE(edition);
        // A QPointer turns null when its window is destroyed, so `w` does not dangle once the
        // click on Cancel has closed the chooser.
        QPointer<fConfig_Chooser> w = OpenFor(edition);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(platform::ui::isShownModal(w));
        EXPECT_EQ(w->windowTitle(), "Corvane Server Configuration");
        EXPECT_EQ(w->cmbCompat()->currentIndex(), row);
        EXPECT_EQ(w->cmbCompat()->count(), 4);
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("lblMessage"))->font().bold());
        if (row == 0) twtest::saveScreenshot(w, SettingsWindow::Chooser);
        w->cmdCancel()->click();
        EXPECT_FALSE(platform::ui::isFormLoaded(w));
    }
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(EditionChooser, EnterAndEscapeOpenNothing) {
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        QPointer<fConfig_Chooser> w = OpenFor("1.26");
        ASSERT_TRUE(w);
        // The key goes to the widget that has the focus, or to the window itself if none has, as
        // it would for a user who has touched nothing yet.
        QWidget* focus = w->focusWidget() ? w->focusWidget() : w.data();
        // With the focus on this button, Return could press it and open an editor. Return is
        // expected to close the chooser just as Escape does.
        EXPECT_NE(focus, w->cmdOk());
        QTest::keyClick(focus, Qt::Key(key));
        EXPECT_FALSE(platform::ui::isFormLoaded(w)) << key;
    }
    EXPECT_TRUE(created.isEmpty());
    EXPECT_TRUE(platform::ui::forms().isEmpty());
}

TEST_F(EditionChooser, TheButtonOpensTheChosenEditionModelessAndGoes) {
    // The first two pairs choose the row that is preselected anyway. The third picks row 2 where
    // 1.18 preselects row 0, which shows that the list decides and not the server's version.
    for (const auto& [edition, row] : {std::pair{"1.18", 0}, std::pair{"1.26", 3}, std::pair{"1.18", 2}}) {
        SCOPED_TRACE(std::string(edition) + " row " + std::to_string(row));
        // The whole list is compared below, so names from an earlier round would make it fail.
        created.clear();
        QPointer<fConfig_Chooser> w = OpenFor(edition);
        ASSERT_TRUE(w);
        w->cmbCompat()->setCurrentIndex(row);
        w->cmdOk()->click();
        EXPECT_FALSE(platform::ui::isFormLoaded(w));
        ASSERT_EQ(created, QStringList{fConfig_Chooser::EditionOfRow(row)});
        QWidget* editor = platform::ui::loadedForm(created.first());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(platform::ui::isShownModal(editor));
        // The editor is modeless and would still be loaded when the next round opens the chooser.
        platform::ui::unload(editor);
    }
}

TEST_F(EditionChooser, TheChosenEditionStaysAboveTheWindowTheChooserWasOpenedFrom) {
    server.setEdition(QStringLiteral("1.26"));
    Connect();
    QWidget main;
    // The window must be shown first: a widget has no window handle before its native window
    // exists, and the comparisons below need one.
    main.show();
    modGeneral::ShowServerSettings(&main);
    QPointer<fConfig_Chooser> w = platform::ui::findForm<fConfig_Chooser>();
    ASSERT_TRUE(w && w->windowHandle());
    EXPECT_EQ(w->windowHandle()->transientParent(), main.windowHandle());
    // The chooser closes on this click, so the editor has to be tied to `main`; tied to the
    // chooser it would lose the window it should stay above.
    w->cmdOk()->click();
    ASSERT_EQ(created.size(), 1);
    QWidget* editor = platform::ui::loadedForm(created.first());
    ASSERT_TRUE(editor && editor->windowHandle());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowHandle()->transientParent(), main.windowHandle());
}

TEST_F(EditionChooser, OpeningTheSettingsAgainBringsTheChooserForward) {
    QPointer<fConfig_Chooser> w = OpenFor("1.26");
    ASSERT_TRUE(w);
    modGeneral::ShowServerSettings();
    modGeneral::ShowServerSettings();
    EXPECT_TRUE(created.isEmpty());
    // Loaded forms are counted by object name, so a second chooser from the two repeated calls
    // would be found even if it were hidden behind the first.
    int choosers = 0;
    for (QWidget* form : platform::ui::forms())
        choosers += form->objectName() == SettingsWindow::Chooser;
    EXPECT_EQ(choosers, 1);
    EXPECT_TRUE(w->isVisible());
    // Closed from its frame, it opens nothing either.
    w->close();
    EXPECT_FALSE(platform::ui::isFormLoaded(w));
    EXPECT_TRUE(created.isEmpty());
}
