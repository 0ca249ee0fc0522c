/*
 * Tests the list of file type icons: which list a size gives, how a name or number becomes an
 * index, and how icons are drawn. A SystemImageList has no list until Create is called and none
 * after Destroy, so the size is set first and lookups follow Create.
 */
#include "console/frozen/SystemImageList.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SystemImageList, TheSizeChoosesTheList) {
    SystemImageList small, large, huge;
    EXPECT_EQ(small.hIml(), nullptr);
    large.setIconSizeX(32);
    huge.setIconSizeX(48);
    ASSERT_TRUE(small.Create());
    ASSERT_TRUE(large.Create());
    ASSERT_TRUE(huge.Create());
    // No size was set for this one, so 16 is the default.
    EXPECT_EQ(small.hIml()->iconSize(), 16);
    EXPECT_EQ(large.hIml()->iconSize(), 32);
    // Compares the pointers: a size of 48 shares the list made for 32.
    EXPECT_EQ(huge.hIml(), large.hIml()); // one large list for the program
    small.Destroy();
    EXPECT_EQ(small.hIml(), nullptr);
}

TEST(SystemImageList, IndexesByExtensionWhateverTheName) {
    SystemImageList sil;
    sil.Create();
    // The number itself is not fixed, so the other names are compared with it. Case and folder
    // make no difference, and the file need not exist.
    const int txt = sil.ItemIndex(".txt");
    EXPECT_GE(txt, 0);
    EXPECT_EQ(sil.ItemIndex("readme.txt"), txt);
    EXPECT_EQ(sil.ItemIndex("/no/such/folder/notes.TXT"), txt);
    EXPECT_NE(sil.ItemIndex(".png"), txt);
    // Numbers are indexes already; a negative one has no icon.
    EXPECT_EQ(sil.ItemIndex("3"), 3);
    EXPECT_EQ(sil.ItemIndex(-1), -1);
    EXPECT_TRUE(sil.ItemHandle(-1).isNull());
    EXPECT_TRUE(sil.ItemPicture(-1).isNull());
    EXPECT_FALSE(sil.ItemHandle(".txt").isNull());
    // Looking at the file itself: a missing file gives the first icon; a present one its type's.
    EXPECT_EQ(sil.ItemIndex("/no/such/folder/notes.txt", true), 0);
    QTemporaryDir dir;
    QFile f(dir.filePath("plain.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text\n");
    f.close();
    EXPECT_EQ(sil.ItemIndex(f.fileName(), true), txt);
}

TEST(SystemImageList, StripsDrawingAndColours) {
    SystemImageList sil;
    EXPECT_TRUE(sil.ImagePictureStrip({".txt"}, 0x00FFFFFF, false).isNull()); // no list yet
    sil.Create();
    EXPECT_TRUE(sil.ImagePictureStrip({}, 0x00FFFFFF, false).isNull());
    const QPixmap strip = sil.ImagePictureStrip({".txt", ".png", "2"}, 0x000000FF, false);
    // Three icons of 16 pixels side by side make 48, the plain index "2" included.
    EXPECT_EQ(strip.size(), QSize(48, 16));

    // Draws on a fresh white canvas each time, so two results differ only by the look asked for.
    auto draw = [&](bool cut, bool disabled) {
        QImage canvas(16, 16, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        sil.DrawImage(".txt", p, 0, 0, false, cut, disabled, 0x000000FF);
        return canvas;
    };
    // Cut wins over disabled; each look differs from the plain one.
    EXPECT_EQ(draw(true, true), draw(true, false));
    EXPECT_NE(draw(true, false), draw(false, false));
    EXPECT_NE(draw(false, true), draw(false, false));

    EXPECT_EQ(SystemImageList::TranslateColor(0x000000FF), 0x0000FFl);
    // The high bit marks a system colour whose number is in the low byte. 0xFF names none, which
    // gives -1, while Window below resolves to a real colour; a plain colour passes unchanged.
    EXPECT_EQ(SystemImageList::TranslateColor(0x800000FF), -1);
    EXPECT_GE(SystemImageList::TranslateColor(platform::ui::syscolor::Window), 0);
    EXPECT_TRUE(SystemImageList::IconToPicture(QIcon()).isNull());
    EXPECT_GT(SystemImageList::SystemColourDepth(), 0);
}
