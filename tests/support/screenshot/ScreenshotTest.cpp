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
    EXPECT_EQ(saved.size(), window.size() * window.devicePixelRatio());
    EXPECT_EQ(QColor(saved.pixel(2, 2)), QColor(10, 200, 30));

    // A name that would leave the folder, or none at all, writes nothing.
    for (const char* bad : {"../escape", "", "a/b", "sp ace"})
        EXPECT_TRUE(twtest::saveScreenshot(&window, QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_TRUE(twtest::saveScreenshot(nullptr, QStringLiteral("none")).isEmpty());
    QFile::remove(path);
}
