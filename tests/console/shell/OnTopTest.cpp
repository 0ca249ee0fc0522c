/*
 * Checks that OnTop sets and clears the stay-on-top flag on both the widget and its native window
 * handle while the window stays visible and in place, and that a null or child widget changes
 * nothing.
 */
#include "console/shell/OnTop.h"

#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

TEST(OnTop, ChangesOnlyTheWindowsPlaceInTheTopMostBand) {
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    window.show();
    const QRect before = window.geometry();

    OnTop::MakeTopMost(&window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // QWidget::setWindowFlags hides a window that is showing, so a flag change made through it
    // alone would fail here.
    EXPECT_TRUE(window.isVisible()) << "the window is not hidden on the way";
    EXPECT_EQ(window.geometry(), before);

    OnTop::MakeNormal(&window);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
}

TEST(OnTop, NoWindowOrAChildChangesNothing) {
    OnTop::MakeTopMost(nullptr);
    OnTop::MakeNormal(nullptr);
    QWidget window;
    QWidget* child = new QWidget(&window);
    OnTop::MakeTopMost(child);
    EXPECT_FALSE(child->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // A window not shown yet takes the state with it when it appears.
    OnTop::MakeTopMost(&window);
    // Showing creates the native handle, which has to pick up the flag set while there was none.
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}
