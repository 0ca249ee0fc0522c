/*
 * Drives both screenshot functions with small coloured labels, then reads the saved PNG back and
 * checks its size and a few pixels, so the whole path from painting to file is covered.
 */
#include "Screenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

TEST(Screenshot, SavesTheWindowAsItLooksUnderItsName) {
    QLabel window(QStringLiteral("Not Connected."));
    window.setObjectName(QStringLiteral("fTest_Picture"));
    window.resize(120, 40);
    window.setStyleSheet(QStringLiteral("background: rgb(10, 200, 30)"));
    window.show();

    const QString path = twtest::saveScreenshot(&window, QStringLiteral("fTest_Picture.shown"));
    ASSERT_EQ(path, QDir(twtest::screenshotFolder()).filePath(QStringLiteral("fTest_Picture.shown.png")));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // The grabbed picture is in device pixels: at a ratio of 2 the 120x40 label saves as 240x80.
    EXPECT_EQ(saved.size(), window.size() * window.devicePixelRatio());
    EXPECT_EQ(QColor(saved.pixel(2, 2)), QColor(10, 200, 30));

    // A name that would leave the folder, or none at all, writes nothing.
    for (const char* bad : {"../escape", "", "a/b", "sp ace"})
        EXPECT_TRUE(twtest::saveScreenshot(&window, QString::fromLatin1(bad)).isEmpty()) << bad;
    // The name is valid here, so the empty result comes from the null check, made before the
    // window is grabbed.
    EXPECT_TRUE(twtest::saveScreenshot(nullptr, QStringLiteral("none")).isEmpty());
    QFile::remove(path);
}

TEST(Screenshot, StacksWindowsAtTheirPlacesTheLastOnTop) {
    QLabel below(QStringLiteral("Loading Mailbox List"));
    below.setStyleSheet(QStringLiteral("background: rgb(10, 200, 30)"));
    below.setGeometry(100, 100, 200, 100);
    QLabel above(QStringLiteral("Are you sure?"));
    above.setStyleSheet(QStringLiteral("background: rgb(200, 10, 30)"));
    above.setGeometry(250, 150, 100, 80);
    QLabel hidden;
    hidden.setGeometry(0, 0, 50, 50);
    below.show();
    above.show();

    // List order alone decides what is painted on top, not the order of the show() calls.
    const QString path =
        twtest::saveScreenshotOfWindows({&below, &above, &hidden}, QStringLiteral("fTest_Stack"));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // x runs from 100 to 349 and y from 100 to 229, hence 250x130; counting the hidden label would
    // stretch it to 350x230.
    EXPECT_EQ(saved.size(), QSize(250, 130)) << "the area both cover; the hidden one is left out";
    EXPECT_EQ(QColor(saved.pixel(5, 5)), QColor(10, 200, 30));
    // Picture (160, 60) is screen (260, 160), inside both labels.
    EXPECT_EQ(QColor(saved.pixel(160, 60)), QColor(200, 10, 30)) << "where they overlap, the upper one shows";
    EXPECT_EQ(QColor(saved.pixel(245, 125)), QColor(200, 10, 30));
    EXPECT_NE(QColor(saved.pixel(5, 125)), QColor(10, 200, 30)) << "the desktop where neither is";
    EXPECT_TRUE(twtest::saveScreenshotOfWindows({&hidden}, QStringLiteral("fTest_None")).isEmpty());
    QFile::remove(path);
}
