/*
 * Tests the format editor against a live bar. The editor works on eighteen copies of the bar's
 * formats, one for each tree node, and a panel of fields shows the current copy. Moving to another
 * node or saving to a file stores the panel into that copy, and ApplyChanges carries the copies to
 * the bar. The tests therefore edit through the widgets and then look at the copies, the bar and
 * the count of Modified signals separately. Replies to file, font and message dialogs are queued
 * on a script before the click that opens them.
 */
#include "navbar/designer/ctxFormats.h"
#include "Screenshot.h"
#include "Script.h"
#include "ctxOutlookBar.h"
#include "modOB_ErrorHandling.h"
#include "navbar/designer/FormatFields.h"
#include "navbar/designer/PreviewBox.h"
#include "platform/comctl/TreeView.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PropertyBag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using platform::ui::OlePicture;
using platform::ui::PropertyBag;
using testing::HasSubstr;

namespace {

// The colour carries its alpha in the top byte: 0xFFFF0000 is opaque red, and a top byte of 0
// would make the image transparent.
QImage solidImage(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The bar is declared before the editor, so the editor is destroyed first, while the bar it edits
// still exists.
class FormatsEditor : public ::testing::Test {
protected:
    // The bar needs its properties before the selection, because the editor takes its copies from
    // it then.
    void SetUp() override {
        bar.InitProperties();
        ed.show();
        ed.SelectionChanged({&bar});
    }

    platform::comctl::TreeView& tree() { return *ed.trvFormats(); }
    FormatFields& f() { return *ed.fields(); }
    // Looked up at each call, so a test sees the copy the editor holds now, also after
    // ApplyChanges has renewed it.
    OBFormatDefPtr copy(int position) { return ed.workingCopies().at(position); }

    // A click on the node with the key, as the designer makes it.
    void clickNode(const QString& key) {
        platform::comctl::TreeNode* node = tree().node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // A node outside the visible part of the tree has a rectangle outside the viewport, and
        // the click at its centre would miss it.
        tree().scrollToItem(node);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(node).center());
    }
    // Delete changes the text only if the box held any. Typing 500 into an empty box thus gives
    // three changes, one for each character.
    static void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // The user picks the item with `value` from a list box.
    static void choose(QComboBox* box, qint32 value) {
        // The value is looked up as item data, so -1 can be chosen like any other kind; a result
        // of -1 means that no item carries the value.
        const int i = box->findData(value);
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        // Qt sends activated only when a user picks an item, not for setCurrentIndex(), so it is
        // emitted here.
        emit box->activated(i);
    }
    // The file is closed when the function returns, which flushes the bytes before the path is
    // used. A failed open is recorded, but the path is returned all the same.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    uiseam::Script ui;
    QTemporaryDir dir;
    ctxOutlookBar bar;
    ctxFormats ed;
    // Connected while the fixture is constructed, before SetUp selects the bar, so signals sent
    // during the first filling would be counted too.
    QSignalSpy modified{&ed, &ctxFormats::Modified};
};

TEST_F(FormatsEditor, TheFirstSelectionShowsControlInATreeOfEighteenCopies) {
    // The positions used below, up to 17, are valid only with this count, so a wrong one ends the
    // test.
    ASSERT_EQ(ed.workingCopies().size(), 18);
    ASSERT_EQ(tree().count(), 18);
    ASSERT_NE(tree().selectedNode(), nullptr);
    EXPECT_EQ(tree().selectedNode()->text(), "Control");
    EXPECT_EQ(ed.currentIndex(), 0);
    EXPECT_FALSE(ed.picFormat()->isHidden());
    EXPECT_EQ(modified.count(), 0); // filling is no edit
    // A key is the parent's key, an underscore and the label. That keeps nodes 8 and 17 apart,
    // both labelled "Selected": one is under _Control_Item, the other under _Control_Large Icon.
    struct Node {
        int index;
        const char* key;
        const char* label;
        const char* parent;
    } nodes[] = {
        {0, "_Control", "Control", nullptr},
        {2, "_Control_Group_Hover", "Hover", "_Control_Group"},
        {8, "_Control_Item_Selected", "Selected", "_Control_Item"},
        {9, "_Control_Item (in Large Icons)", "Item (in Large Icons)", "_Control"},
        {17, "_Control_Large Icon_Selected", "Selected", "_Control_Large Icon"},
    };
    for (const Node& n : nodes) {
        platform::comctl::TreeNode* node = tree().node(n.index);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->key(), n.key);
        EXPECT_EQ(node->text(), n.label);
        EXPECT_EQ(node->parentNode() ? node->parentNode()->key() : QString(), n.parent ? n.parent : "");
        // Parents have to be expanded, or clickNode() could not hit their children.
        EXPECT_TRUE(!node->parentNode() || node->parentNode()->isExpanded());
    }
    // The copies are not the bar's formats, but inherit from them.
    EXPECT_NE(copy(1), bar.FormatGroup());
    // The parent is the bar's own Group format and not copy(1), which holds edits that are not
    // applied yet.
    EXPECT_EQ(copy(2)->ParentFmt(), bar.FormatGroup());
    EXPECT_EQ(copy(1)->Contents(), bar.FormatGroup()->Contents());
    EXPECT_EQ(ed.txtFont()->text(), "None");
    EXPECT_EQ(f().txtPadding()->text(), "2");
    EXPECT_EQ(f().cobForeColor()->currentText(), "WindowText - &H08");
    twtest::saveScreenshot(&ed, QStringLiteral("ctxFormats"));
}

TEST_F(FormatsEditor, AppliedEditsReachTheBarAndTheNodeStaysWithTheClampedValues) {
    clickNode(QStringLiteral("_Control_Group"));
    ASSERT_EQ(ed.currentIndex(), 1);
    EXPECT_EQ(modified.count(), 0); // moving through the tree is no edit
    // 500 is above what the bar keeps: it counts as typed here and comes out of ApplyChanges as
    // 128, in the bar, the field and the copy.
    type(f().txtPadding(), QStringLiteral("500"));
    EXPECT_EQ(modified.count(), 3); // each typed character
    choose(f().cobHorAlignment(), 2);
    EXPECT_EQ(bar.FormatGroup()->Padding(), FormatFields::Unset); // nothing before Apply

    ed.ApplyChanges();
    EXPECT_EQ(bar.FormatGroup()->Padding(), 128);
    EXPECT_EQ(bar.FormatGroup()->HorAlignment(), 2);
    EXPECT_EQ(ed.currentIndex(), 1);
    EXPECT_EQ(tree().selectedNode()->text(), "Group");
    EXPECT_EQ(f().txtPadding()->text(), "128");
    EXPECT_EQ(copy(1)->Padding(), 128); // a fresh copy of what the bar now holds

    // Moving on stores the fields of the first copy before the second is shown.
    type(f().txtOffsetX(), QStringLiteral("-7"));
    clickNode(QStringLiteral("_Control_Item"));
    EXPECT_EQ(copy(1)->OffsetX(), -7);
    EXPECT_EQ(bar.FormatGroup()->OffsetX(), FormatFields::Unset);
}

TEST_F(FormatsEditor, TheFillKindShowsItsFieldsAndStoresWhatItNeeds) {
    // Each row names a fill kind and the widgets it shows. All rows run on one editor, so a widget
    // left over from the kind before is caught too: 6 shows the alpha box, and 7 has to hide it
    // again.
    struct Row {
        qint32 kind;
        bool colour, second, offset, alpha, bitmap, absolute;
    } rows[] = {
        {0, true, false, false, false, false, false},   {1, true, true, false, false, false, false},
        {3, true, true, false, false, false, false},    {4, false, false, false, false, false, false},
        {5, true, false, true, false, false, false},    {6, true, true, false, true, false, false},
        {7, false, false, false, false, true, false},   {8, false, false, false, false, true, true},
        {-1, false, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        choose(f().cobGradType(), r.kind);
        SCOPED_TRACE(r.kind);
        // isHidden() looks at the widget's own state, where isVisible() would also depend on its
        // parents.
        EXPECT_EQ(!ed.labGradColor()->isHidden(), r.colour);
        EXPECT_EQ(!f().cobGradColor()->isHidden(), r.colour);
        EXPECT_EQ(!f().cmdGradColor()->isHidden(), r.colour);
        EXPECT_EQ(!f().cobGradSecondColor()->isHidden(), r.second);
        EXPECT_EQ(!ed.labGradSecondColor()->isHidden(), r.second);
        EXPECT_EQ(!ed.picColorOffset()->isHidden(), r.offset);
        EXPECT_EQ(!f().txtGradAlpha()->isHidden(), r.alpha);
        EXPECT_EQ(!ed.picSelectBitmap()->isHidden(), r.bitmap);
        EXPECT_EQ(!ed.chkTileAbsolute()->isHidden(), r.absolute);
    }
    // Nine kinds were chosen, so at least nine edits are due. The last of them, -1, is still
    // selected when the changes are applied.
    EXPECT_GE(modified.count(), 9);
    // "<Undefined>" inherits the whole fill.
    ed.ApplyChanges();
    EXPECT_EQ(bar.FormatControl()->BackGradient()->GradientType(), -1);
}

TEST_F(FormatsEditor, FillParametersAndPicturesFollowTheKind) {
    OBGradientDef& group = *bar.FormatGroup()->BackGradient();
    group.setGradientType(0);
    group.setAlpha(100);
    OBGradientDef& item = *bar.FormatItem()->BackGradient();
    item.setGradientType(0);
    item.setPicture(OlePicture::fromImage(solidImage(8, 8, 0xFFFF0000)));
    OBGradientDef& icon = *bar.FormatSmallIcon()->BackGradient();
    icon.setGradientType(5);
    icon.setOffsetHue(120);
    icon.setPercentSaturation(-30);
    icon.setPercentBrightness(40);
    // The fixture's editor took its copies in SetUp, before these fills were set, so a second
    // editor is made to pick them up.
    ctxFormats other;
    other.SelectionChanged({&bar});

    other.trvFormats()->setCurrentItem(other.trvFormats()->node(QStringLiteral("_Control_Group")));
    // This editor is never shown, so the signal is emitted directly and not by a mouse click in
    // the tree.
    emit other.trvFormats()->nodeClick(other.trvFormats()->node(QStringLiteral("_Control_Group")));
    EXPECT_EQ(other.fields()->txtGradAlpha()->text(), "255");
    other.ApplyChanges();
    EXPECT_EQ(group.GradientType(), 0);
    EXPECT_EQ(group.Alpha(), 255); // a Solid fill shows and stores 255

    emit other.trvFormats()->nodeClick(other.trvFormats()->node(QStringLiteral("_Control_Small Icon")));
    EXPECT_EQ(other.fields()->txtGradHue()->text(), "120");
    EXPECT_EQ(other.fields()->txtGradSat()->text(), "-30");
    EXPECT_EQ(other.fields()->txtGradBri()->text(), "40");
    EXPECT_EQ(other.fields()->txtGradAlpha()->text(), "255");
    // A kind without a picture drops the one it had.
    emit other.trvFormats()->nodeClick(other.trvFormats()->node(QStringLiteral("_Control_Item")));
    other.ApplyChanges();
    EXPECT_EQ(item.Picture(), nullptr);
    // The click on Item stored the Small Icon fields into their copy, and ApplyChanges wrote that
    // copy back. The offsets have to survive both steps, the negative one included.
    EXPECT_EQ(icon.OffsetHue(), 120);
    EXPECT_EQ(icon.PercentSaturation(), -30);
    EXPECT_EQ(icon.PercentBrightness(), 40);
}

TEST_F(FormatsEditor, TheFontButtonSetsTheDeltaAndACancelChangesNothing) {
    clickNode(QStringLiteral("_Control_Group"));
    const QByteArray before = copy(1)->Contents();
    ui.font(std::nullopt);
    ed.cmdFont()->click();
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(copy(1)->Contents(), before);
    // The script also records a cancelled dialog, which shows here that it opened with the
    // editor's own font.
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown().back().font.initial.name, ed.editingFont()->Name());

    // Starts from the font the dialog offered and alters only the bold flag, so the difference
    // from the parent is just "Bold".
    platform::ui::FontChoice bold = ui.shown().back().font.initial;
    bold.bold = true;
    ui.font(bold);
    ed.cmdFont()->click();
    EXPECT_GT(modified.count(), 0);
    EXPECT_EQ(ed.txtFont()->text(), "_Control + Bold");
    // The delta stores a bold that is switched on as -1, not as 1.
    EXPECT_EQ(copy(1)->FontDef()->Bold(), -1);
    ed.ApplyChanges();
    EXPECT_TRUE(bar.FormatGroup()->Font()->Bold());
    // Item is a sibling of Group and does not inherit from it, so its font stays as it was.
    EXPECT_FALSE(bar.FormatItem()->Font()->Bold());
}

TEST_F(FormatsEditor, TheBitmapLoadsCentresPansAndClears) {
    choose(f().cobGradType(), 8);
    // Choosing the kind was an edit itself, so the count to compare with is taken after it.
    const int edits = modified.count();
    ui.openFile(uiseam::text(QString()), std::nullopt);
    ed.cmdBitmapIcon()->click();
    EXPECT_EQ(modified.count(), edits);
    EXPECT_EQ(ui.shown().back().file.filter,
              "Icons And Graphics (*.ico;*.bmp;*.gif;*.jpg)|*.ico;*.bmp;*.gif;*.jpg|All files (*.*)|*.*");

    const QString small = dir.filePath(QStringLiteral("small.png"));
    // The filter names no *.png, but a file of that type chosen in the dialog is loaded all the
    // same.
    ASSERT_TRUE(solidImage(16, 16, 0xFF00FF00).save(small));
    ui.openFile(uiseam::text(QString()), small);
    ed.cmdBitmapIcon()->click();
    EXPECT_EQ(modified.count(), edits + 1);
    PreviewBox& box = *ed.picBitmap();
    ASSERT_NE(box.picture(), nullptr);
    // Half of the free space on each side, rounded by integer division; the position is relative
    // to the box.
    const QPoint middle((box.width() - 16) / 2, (box.height() - 16) / 2);
    EXPECT_EQ(box.image()->pos(), middle);

    // A file that is no picture ends silently; the preview keeps its picture.
    ui.openFile(uiseam::text(QString()), writeFile(QStringLiteral("x.bmp"), "no picture"));
    ed.cmdBitmapIcon()->click();
    EXPECT_EQ(box.picture()->image().size(), QSize(16, 16));

    // Presses at (2, 2) in the image label's own coordinates, moves by the given distance and lets
    // go. sendEvent() delivers at once, so dragging() can be checked between the steps.
    auto drag = [&](QPoint by) {
        QLabel* img = box.image();
        auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButtons held) {
            // As in Qt's own events, a move names no button as its cause and carries the pressed
            // one only among the held buttons.
            QMouseEvent e(t, at, img->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
            QCoreApplication::sendEvent(img, &e);
        };
        send(QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(2, 2) + by, Qt::LeftButton);
        EXPECT_TRUE(box.dragging());
        send(QEvent::MouseButtonRelease, QPoint(2, 2) + by, Qt::NoButton);
        EXPECT_FALSE(box.dragging());
    };
    const int loaded = modified.count();
    drag({20, 9});
    EXPECT_EQ(box.image()->pos(), middle); // a small picture goes back to the middle

    // Set on the box directly and not through the button, so the count taken before stays valid.
    // For a picture larger than the box the centred position is negative: in a box 100 wide it
    // would be (100 - 300) / 2 = -100.
    box.setPicture(OlePicture::fromImage(solidImage(300, 200, 0xFF0000FF)));
    box.center();
    EXPECT_EQ(box.image()->pos(), QPoint((box.width() - 300) / 2, (box.height() - 200) / 2));
    drag({200, 200});
    EXPECT_EQ(box.image()->pos(), QPoint(0, 0)); // no gap at the left or the top
    // The opposite limit: at box.width() - 300 the right edge of the picture, 300 wide, meets the
    // right edge of the box, and the bottom edge does likewise.
    drag({-500, -500});
    EXPECT_EQ(box.image()->pos(), QPoint(box.width() - 300, box.height() - 200));
    EXPECT_EQ(modified.count(), loaded); // panning is no edit

    ed.cmdBitmapClear()->click();
    EXPECT_EQ(box.picture(), nullptr);
    EXPECT_EQ(modified.count(), loaded + 1);
}

TEST_F(FormatsEditor, OfTwoBarsOnlyTheFirstChangesAndReselectingKeepsUnappliedEdits) {
    ctxOutlookBar second;
    second.InitProperties();
    const QByteArray secondBefore = second.FormatControl()->Contents();
    // The bar being edited comes first in the list, so it stays the edited one, and the second
    // must not change by a byte.
    ed.SelectionChanged({&bar, &second});
    EXPECT_EQ(ed.editedControl(), &bar);
    type(f().txtPadding(), QStringLiteral("9"));
    // Filling the panel again for the same bar would put the old padding back over the 9 that was
    // typed.
    ed.SelectionChanged({&bar}); // the same bar again
    EXPECT_EQ(f().txtPadding()->text(), "9");
    ed.ApplyChanges();
    EXPECT_EQ(bar.FormatControl()->Padding(), 9);
    EXPECT_EQ(second.FormatControl()->Contents(), secondBefore);

    // Selecting another bar and back discards the unapplied edits.
    type(f().txtPadding(), QStringLiteral("11"));
    ed.SelectionChanged({&second});
    EXPECT_EQ(ed.editedControl(), &second);
    // The bar is copied anew, so the field shows the applied 9 and not the dropped 11.
    ed.SelectionChanged({&bar});
    EXPECT_EQ(f().txtPadding()->text(), "9");
    EXPECT_EQ(copy(0)->Padding(), 9);
}

TEST_F(FormatsEditor, AFillThatFailsLeavesLaterEditsCounting) {
    // Leaves the root first, so that the later click on Control has to fill the panel again.
    clickNode(QStringLiteral("_Control_Group"));
    // A root copy without a font to apply its delta to cannot be shown.
    copy(0)->setParentFont(nullptr);
    // Gives the delta something to apply; together with the missing parent font this makes the
    // fill fail.
    copy(0)->FontDef()->setBold(-1);
    clickNode(QStringLiteral("_Control"));
    EXPECT_EQ(ed.currentIndex(), 0);
    // Loading has to end even when the fill breaks off, or the edit below could be taken for part
    // of the filling and not be counted.
    EXPECT_FALSE(ed.loading());
    EXPECT_THAT(modOB_ErrorHandling::CurrentError().source.toStdString(),
                HasSubstr("OutlookBar.ctxFormats.pFillControls"));
    const int before = modified.count();
    type(f().txtOffsetY(), QStringLiteral("3"));
    EXPECT_GT(modified.count(), before);
}

TEST_F(FormatsEditor, ASelectionWithoutABarIsTracedAndThePointerComesBack) {
    QWidget notABar;
    // An empty selection and one holding only some other widget end the same way: the error is
    // recorded and the editor keeps the bar it had.
    for (const QList<QWidget*>& selection : {QList<QWidget*>{}, QList<QWidget*>{&notABar}}) {
        ed.SelectionChanged(selection);
        EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);
        EXPECT_THAT(modOB_ErrorHandling::CurrentError().source.toStdString(),
                    HasSubstr("OutlookBar.ctxFormats.SelectionChanged"));
        EXPECT_EQ(ed.editedControl(), &bar);
    }
}

// ---- format files

TEST_F(FormatsEditor, SavedFilesGiveBackEighteenDistinctFormats) {
    const auto picture = OlePicture::fromImage(solidImage(16, 16, 0xFF123456));
    // Copy 0 is left out because the panel shows it, and saving stores the panel over it. It gets
    // its 10 by typing below, so copy i holds 10 + i, from 10 to 27.
    for (int i = 1; i < 18; ++i)
        copy(i)->setPadding(10 + i);
    // The reference is used again after the file is opened, so opening has to read into this copy
    // and not put another in its place.
    OBGradientDef& tiled = *copy(17)->BackGradient();
    tiled.setGradientType(8);
    tiled.setPicture(picture);
    tiled.setTileAbsolutePosition(true);
    type(f().txtPadding(), QStringLiteral("10")); // the current copy is stored from the panel
    const QString path = dir.filePath(QStringLiteral("look.obf"));
    ui.saveFile(uiseam::text(QString()), path);
    const int edits = modified.count();
    ed.cmdSave()->click();
    EXPECT_EQ(modified.count(), edits); // saving is no edit
    EXPECT_EQ(ui.shown().back().file.filter, "Format files (*.obf)|*.obf|All files (*.*)|*.*");

    PropertyBag bag;
    bag.setContents(readFile(path));
    // Below the root, a key is the path of labels without spaces or separators: "Item (in Large
    // Icons)" gives "Item(inLargeIcons)", and "Selected" under "Large Icon" gives
    // "LargeIconSelected". The keys keep the order of the copies.
    const QStringList keys = bag.keys();
    ASSERT_EQ(keys.size(), 18);
    EXPECT_EQ(keys.first(), "Control");
    EXPECT_EQ(keys[2], "GroupHover");
    EXPECT_EQ(keys[9], "Item(inLargeIcons)");
    EXPECT_EQ(keys.last(), "LargeIconSelected");

    // Wipes what was saved, so the values found after opening can only come from the file.
    for (int i = 0; i < 18; ++i)
        copy(i)->setPadding(0);
    tiled.setGradientType(0);
    tiled.setPicture(nullptr);
    ui.openFile(uiseam::text(QString()), path);
    ed.cmdOpen()->click();
    EXPECT_GT(modified.count(), edits);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(copy(i)->Padding(), 10 + i) << i;
    EXPECT_EQ(tiled.GradientType(), 8);
    ASSERT_NE(tiled.Picture(), nullptr);
    EXPECT_EQ(tiled.Picture()->image(), picture->image());
    EXPECT_TRUE(tiled.TileAbsolutePosition());
    EXPECT_EQ(f().txtPadding()->text(), "10"); // the panel shows the opened copy
}

TEST_F(FormatsEditor, AMissingKeyLeavesItsCopyAndALegacyKeyReachesEveryFormatSharingIt) {
    OBFormatDef group, hover;
    group.setPadding(50);
    hover.setPadding(60);
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Group"), group.Contents());
    // The bare key "Hover" stands here in place of "GroupHover" and its like. Its 60 has to reach
    // the copies 2, 6, 11 and 15.
    bag.writeProperty(QStringLiteral("Hover"), hover.Contents());
    const QByteArray itemBefore = copy(5)->Contents();
    ui.openFile(uiseam::text(QString()), writeFile(QStringLiteral("old.obf"), bag.contents()));
    ed.cmdOpen()->click();
    EXPECT_EQ(copy(1)->Padding(), 50);
    for (int i : {2, 6, 11, 15})
        EXPECT_EQ(copy(i)->Padding(), 60) << i;
    EXPECT_EQ(copy(3)->Padding(), FormatFields::Unset);
    // The bag has no entry for copy 5, which must keep its bytes and not be reset.
    EXPECT_EQ(copy(5)->Contents(), itemBefore);
    // Opening a file counts as one edit, although five copies were changed by it.
    EXPECT_EQ(modified.count(), 1);
}

TEST_F(FormatsEditor, AFileThatCannotBeReadShowsTheBoxAndChangesNoCopy) {
    // Taken once before the three attempts, so a copy that was partly overwritten by any of them
    // shows at the end.
    QList<QByteArray> before;
    for (const OBFormatDefPtr& c : ed.workingCopies())
        before << c->Contents();
    // Three ways to fail: a file without bytes, one with a few bytes that make no readable bag,
    // and no file at all. The \x01 escape ends before the g, which is no hexadecimal digit.
    const QString files[] = {writeFile(QStringLiteral("empty.obf"), QByteArray()),
                             writeFile(QStringLiteral("damaged.obf"), QByteArray("TWPB\x01garbage")),
                             dir.filePath(QStringLiteral("missing.obf"))};
    for (const QString& path : files) {
        ui.openFile(uiseam::text(QString()), path);
        ui.message(HasSubstr("OutlookBar.ctxFormats.cmdOpen_Click"), uiseam::Answer::Abort)
            .title(uiseam::text(QStringLiteral("Formats Property Page")))
            .buttons(uiseam::Buttons::AbortRetryIgnore);
        ed.cmdOpen()->click();
    }
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(copy(i)->Contents(), before[i]) << i;
    EXPECT_EQ(modified.count(), 0);
}

TEST_F(FormatsEditor, SavingOverALongerFileLeavesExactlyTheNewBag) {
    // Far longer than the bag, so bytes left behind by a save that did not shorten the file would
    // show in the comparison.
    const QString path = writeFile(QStringLiteral("long.obf"), QByteArray(200000, 'x'));
    ui.saveFile(uiseam::text(QString()), path);
    ui.message(HasSubstr("already exists"), uiseam::Answer::Yes);
    ed.cmdSave()->click();
    PropertyBag expected;
    // Built in the order of the copies and with the editor's own keys, because the comparison is
    // of bytes and not of entries.
    for (const OBFormatDefPtr& c : ed.workingCopies())
        expected.writeProperty(ctxFormats::fileKey(*c), c->Contents());
    EXPECT_EQ(readFile(path), expected.contents());

    // A place that cannot be written shows the box after the panel was stored; nothing is left.
    type(f().txtPadding(), QStringLiteral("33"));
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/look.obf"));
    // No question about overwriting is queued this time: the folder does not exist, so there is no
    // file to replace.
    ui.saveFile(uiseam::text(QString()), nowhere);
    ui.message(HasSubstr("OutlookBar.ctxFormats.cmdSave_Click"), uiseam::Answer::Ignore)
        .title(uiseam::text(QStringLiteral("Formats Property Page")));
    ed.cmdSave()->click();
    EXPECT_EQ(copy(0)->Padding(), 33);
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(FormatsEditor, CancelledFileDialogsChangeAndWriteNothing) {
    const QByteArray before = copy(0)->Contents();
    ui.openFile(uiseam::text(QString()), std::nullopt);
    ed.cmdOpen()->click();
    ui.saveFile(uiseam::text(QString()), std::nullopt);
    ed.cmdSave()->click();
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(copy(0)->Contents(), before);
    // The test writes no file of its own, so an entry in the folder could only come from the
    // cancelled save.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
