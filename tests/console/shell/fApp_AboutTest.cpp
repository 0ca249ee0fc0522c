/*
 * Checks the About box in two ways: created through the form factory, with the files delivered
 * beside the test program, and built directly on a temporary directory where files are absent or
 * carry no version. Both tests compare the version list with the build's own stamp and then close
 * the box. Closing only schedules the deletion, so the tests send the deferred-delete events
 * themselves.
 */
#include "Screenshot.h"
#include "Script.h"

#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_About.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The delivered files as the box lists them: name and version.
QList<QPair<QString, QString>> versions(const fApp_About& w) {
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < w.lvVersions()->count(); ++i)
        out << qMakePair(w.lvVersions()->item(i)->text(0), w.lvVersions()->item(i)->text(1));
    return out;
}

TEST(fApp_AboutTest, ShowsTheStampedVersionsOfTheDeliveredFiles) {
    GeneralDialogs::Register();
    // The version macro supplies the first parts and a dot, the build number the last part, giving
    // the full text each file must show.
    const QString built = QStringLiteral(TW_PROJECT_VERSION ".") + QStringLiteral(TW_BUILD_NUMBER);
    QPointer<QWidget> form = platform::ui::createForm(ShellWindow::About);
    auto* w = dynamic_cast<fApp_About*>(form.data());
    ASSERT_NE(w, nullptr);
    w->show();

    EXPECT_EQ(w->windowTitle(), "About Tarnwick");
    // This test program carries the stamp 1.3.0.180.
    EXPECT_EQ(w->lblProductName()->text(), "Tarnwick 1.3");
    EXPECT_EQ(w->lblVersion()->text(), "Build:  180");
    EXPECT_FALSE(w->lblCopyright()->text().isEmpty());
    EXPECT_EQ(w->lblCopyright()->text(), w->lblCopyright()->text().trimmed());
    const QList<QPair<QString, QString>> expected = {
        {"tarnwick", built}, {"libcvmime10.so", built}, {"libcvcomm121.so", built}};
    EXPECT_EQ(versions(*w), expected);
    EXPECT_EQ(w->lvVersions()->column(0)->text(), "File Name");
    EXPECT_EQ(w->lvVersions()->column(1)->text(), "Version");

    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The box sits above the middle, at two thirds of the centred position. The division comes
    // first and drops the remainder: 200 / 3 * 2 gives 132, while 200 * 2 / 3 would give 133.
    const int centred = area.y() + (area.height() - w->height()) / 2;
    EXPECT_EQ(w->y(), centred / 3 * 2);
    twtest::saveScreenshot(w, ShellWindow::About);

    QTest::mouseClick(w->cmdClose(), Qt::LeftButton);
    EXPECT_FALSE(platform::ui::isFormLoaded(form));
    EXPECT_FALSE(form && form->isVisible());
    // The object may still exist here although the form is unloaded; if it does, it must have
    // given up staying on top.
    if (form) {
        EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    // No event loop runs in the test, so the pending deletion is carried out by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(fApp_AboutTest, AFileMissingOrUnstampedShowsZeros) {
    const QString bin = QCoreApplication::applicationDirPath();
    const QString built = QStringLiteral(TW_PROJECT_VERSION ".") + QStringLiteral(TW_BUILD_NUMBER);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/libcvmime10.so"), dir.filePath("libcvmime10.so")));
    QFile plain(dir.filePath("tarnwick"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\nexit 0\n");
    plain.close();

    for (bool controls6 : {false, true}) {
        SCOPED_TRACE(controls6);
        // Set before the box is built: with the switch on, column 0 is highlighted, otherwise none
        // (-1). The switch is global, so it is put back after the loop.
        modStartup::CommonControls6 = controls6;
        QPointer<fApp_About> w = new fApp_About(dir.path());
        const QList<QPair<QString, QString>> expected = {
            {"tarnwick", "0.0.0.0"}, {"libcvmime10.so", built}, {"libcvcomm121.so", "0.0.0.0"}};
        EXPECT_EQ(versions(*w), expected);
        EXPECT_EQ(w->lvVersions()->highlightedColumn(), controls6 ? 0 : -1);
        // Escape closes it like its button.
        w->show();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(platform::ui::isFormLoaded(w));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    modStartup::CommonControls6 = false;
}

} // namespace
