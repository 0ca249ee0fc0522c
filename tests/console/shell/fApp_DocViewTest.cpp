/*
 * Opens the text viewer through the form factory, lets DisplayText block on it, and inspects it
 * from the scripted modal step. That step ends the wait by pressing Return on the OK button.
 * Afterwards the form is hidden but still loaded, and the test unloads it as a caller must.
 */
#include "Screenshot.h"
#include "Script.h"
#include "console/foundation/ITextViewer.h"

#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_DocView.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PictureBox.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(fApp_DocViewTest, ShowsTheTextUntilOk) {
    GeneralDialogs::Register();
    QPointer<QWidget> form = platform::ui::createForm(ITextViewer::WindowName);
    auto* w = dynamic_cast<fApp_DocView*>(form.data());
    ASSERT_NE(w, nullptr);
    const QString report =
        QStringLiteral("Line 3: \"bad@\" is not an address.\nLine 9: duplicate \"a@b.org\".\n") +
        QStringLiteral("More\n").repeated(80);

    uiseam::Script ui;
    // Set only inside the modal step, so it also proves that the step ran.
    bool shownWhileOpen = false;
    ui.modal(uiseam::text(ITextViewer::WindowName), [&](QWidget* shown) {
        ASSERT_EQ(shown, w);
        shownWhileOpen = w->isVisible();
        EXPECT_EQ(w->windowTitle(), "Import Errors");
        EXPECT_EQ(w->txtDisplay()->toPlainText(), report);
        const int centre = w->cmdOk()->x() + w->cmdOk()->width() / 2;
        // One pixel of tolerance covers the halves lost when odd widths are divided by two.
        EXPECT_LE(std::abs(centre - w->pbCenter()->width() / 2), 1) << "OK sits in the middle of its strip";
        // The icon was drawn: the picture is not all one colour.
        const QImage& icon = w->pbIcon()->image();
        // Looks for a pixel unlike the top left one and stops at the first. An empty image has no
        // pixels to compare and so counts as not drawn.
        bool drawn = false;
        for (int y = 0; y < icon.height() && !drawn; ++y)
            for (int x = 0; x < icon.width() && !drawn; ++x)
                drawn = icon.pixel(x, y) != icon.pixel(0, 0);
        EXPECT_TRUE(drawn);
        twtest::saveScreenshot(w, ITextViewer::WindowName);
        QTest::keyClick(w->cmdOk(), Qt::Key_Return);
    });
    w->DisplayText(QStringLiteral("Import Errors"), report);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(platform::ui::isFormLoaded(w)) << "the caller releases it";
    platform::ui::unload(w);
}

} // namespace
