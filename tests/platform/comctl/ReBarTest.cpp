#include "platform/comctl/ReBar.h"

#include "platform/com/ComError.h"

#include <QApplication>
#include <QSignalSpy>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace platform::comctl;

namespace {
// A child whose wanted height a test sets.
class Block : public QWidget {
public:
    explicit Block(int h) : h_(h) {}
    QSize sizeHint() const override { return {100, h_}; }
    void grow(int h) {
        h_ = h;
        updateGeometry();
    }

private:
    int h_;
};
} // namespace

TEST(ReBar, BandsStackInOrderAndTheHeightFollowsThem) {
    QWidget window;
    window.resize(400, 300);
    auto* bar = new ReBar(&window);
    QSignalSpy heights(bar, &ReBar::heightChanged);
    auto* menu = new Block(20);
    auto* tools = new Block(30);
    EXPECT_EQ(bar->addBand(menu, "", "MenuBar"), 0);
    EXPECT_EQ(bar->addBand(tools, "", "Toolbar"), 1);
    EXPECT_EQ(bar->bandIndex("toolbar"), 1);
    EXPECT_EQ(bar->bandChild(0), menu);
    EXPECT_EQ(bar->heightPixels(), 50);
    ASSERT_FALSE(heights.isEmpty());
    EXPECT_EQ(heights.last().at(0).toInt(), 50);

    // A key held already is refused and the bar is unchanged.
    Block extra(10);
    try {
        bar->addBand(&extra, "", "MENUBAR");
        ADD_FAILURE() << "no error";
    } catch (const platform::com::ComError& e) {
        EXPECT_EQ(e.number(), 457);
    }
    EXPECT_EQ(bar->bandCount(), 2);

    window.show();
    QApplication::processEvents();
    EXPECT_LT(menu->geometry().top(), tools->geometry().top()); // the menu row lies above
    EXPECT_EQ(menu->width(), bar->width());                     // each row as wide as the bar

    // A band that grows (its buttons wrap, say) makes the bar tell its new height.
    tools->grow(60);
    QApplication::processEvents();
    EXPECT_EQ(bar->heightPixels(), 80);
    EXPECT_EQ(heights.last().at(0).toInt(), 80);

    bar->setBandMinHeight(0, 24);
    EXPECT_EQ(bar->heightPixels(), 84);

    // A hidden band takes no room; a deleted child leaves with its band.
    tools->hide();
    QApplication::processEvents();
    EXPECT_EQ(bar->heightPixels(), 24);
    delete tools;
    EXPECT_EQ(bar->bandCount(), 1);

    bar->tearDown();
    EXPECT_EQ(bar->bandCount(), 0);
    EXPECT_EQ(bar->heightPixels(), 0);
    // The child leaves the bar hidden but stays owned, by the window the bar is on.
    EXPECT_EQ(menu->parent(), &window);
    EXPECT_TRUE(menu->isHidden());
}

TEST(ReBar, GoesWithTheWindowTogetherWithItsBands) {
    // The bands' children are the bar's children; destroying the window must not let a
    // departing child call back into the bar being destroyed.
    auto* window = new QWidget;
    auto* bar = new ReBar(window);
    bar->addBand(new Block(20), QString(), "MenuBar");
    bar->addBand(new Block(30), QString(), "Toolbar");
    QSignalSpy heights(bar, &ReBar::heightChanged);
    delete window;
    EXPECT_TRUE(heights.isEmpty());
}
