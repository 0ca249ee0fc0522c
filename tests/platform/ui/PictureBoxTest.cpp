/*
 * Draws straight into a picture box's backing image and reads pixels back after resizing, clearing
 * and recolouring, then grabs the widget itself to see the border around that image.
 */
#include "platform/ui/PictureBox.h"

#include <QPainter>
#include <gtest/gtest.h>

using platform::ui::PictureBox;

TEST(PictureBox, KeepsWhatWasDrawnUntilCleared) {
    PictureBox box;
    box.resize(20, 20);
    box.setBackColor(Qt::white);
    // The temporary painter ends with this statement, so it no longer holds the image when resize
    // needs it.
    QPainter(&box.image()).fillRect(0, 0, 5, 5, Qt::blue);
    box.update();

    box.resize(40, 30); // growing keeps the drawing; the new area is the back colour
    ASSERT_EQ(box.image().size(), QSize(40, 30));
    EXPECT_EQ(box.image().pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(box.image().pixelColor(35, 25), QColor(Qt::white));

    box.cls();
    EXPECT_EQ(box.image().pixelColor(2, 2), QColor(Qt::white));
    box.setBackColor(Qt::green);
    EXPECT_EQ(box.image().pixelColor(2, 2), QColor(Qt::green));
}

TEST(PictureBox, ShowsItsImageWithOrWithoutABorder) {
    PictureBox box;
    box.resize(10, 10);
    box.setBackColor(Qt::yellow);
    // Any style other than 0 means a border and reads back as 1, as the 7 shows.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {7, true}};
    for (const auto& [style, bordered] : cases) {
        box.setBorderStyle(style);
        const QImage shown = box.grab().toImage();
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::yellow)) << style;
        EXPECT_EQ(shown.pixelColor(0, 0) != QColor(Qt::yellow), bordered) << style;
        EXPECT_EQ(box.borderStyle(), bordered ? 1 : 0);
    }
}
