/*
 * Drives an outlook bar through its properties, its stored property bag and its rendered
 * per-element formats, and checks the values and notifications that come back. The tests build
 * bars on the stack and compare them with literal defaults or with a second bar. Groups come from
 * InitProperties or ReadProperties, so tests that look only at formats or clamping can leave both
 * calls out. Redraws are never observed directly: refreshRequests() is saved and the difference is
 * checked, and signals are counted with QSignalSpy.
 */
#include "ctxOutlookBar.h"
#include "OBMemDC.h"
#include "PinnedLook.h"
#include "modOB_ErrorHandling.h"

#include "Script.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::ui::OleFont;
using platform::ui::OleFontPtr;
using platform::ui::PropertyBag;

namespace {

// SetUp runs before each test body, so the look is pinned before the first bar is constructed.
class Bar : public ::testing::Test {
protected:
    void SetUp() override { navbartest::pinLook(); }
};

TEST_F(Bar, ANewBarHasOneSelectedGroupAndEveryDefault) {
    ctxOutlookBar bar;
    // The spy has to be attached before InitProperties, because the one SelGroupChange expected
    // below is sent during that call.
    QSignalSpy groupChanges(&bar, &ctxOutlookBar::SelGroupChange);
    bar.InitProperties();
    // An assertion that stops the test, since Item(1) is dereferenced straight away. Groups and
    // items count from 1.
    ASSERT_EQ(bar.Groups()->Count(), 1);
    EXPECT_EQ(bar.Groups()->Item(1)->Caption(), QStringLiteral("Button Group"));
    EXPECT_EQ(bar.SelectedGroup(), bar.Groups()->Item(1));
    EXPECT_EQ(bar.SelectedItem(), nullptr);
    EXPECT_EQ(groupChanges.count(), 1);
    EXPECT_EQ(bar.Groups()->Item(1)->GroupItems()->Count(), 0);
    EXPECT_EQ(bar.MaskColor(), 0xFF00FF);
    EXPECT_EQ(bar.AnimationSteps(), 5);
    EXPECT_EQ(bar.ScrollItemsCount(), 2);
    EXPECT_EQ(bar.LabelEdit(), 1);
    EXPECT_TRUE(bar.UseSystemFont());
    EXPECT_TRUE(bar.FlatScrollArrows());
    EXPECT_FALSE(bar.WrapText());
    EXPECT_FALSE(bar.AllowGroupDrag());
    EXPECT_EQ(bar.OleDragMode(), 0);
    EXPECT_EQ(bar.OleDropMode(), 0);
    EXPECT_EQ(bar.DropHighlightIdx(), -1);
    EXPECT_EQ(bar.GroupHighlightIdx(), -1);
    EXPECT_EQ(bar.Font()->Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(bar.Font()->Size(), 8.0);
    EXPECT_FALSE(bar.loadingProps());
    EXPECT_EQ(bar.handCursor().shape(), Qt::PointingHandCursor);
    // The tree finds the bar through its root.
    EXPECT_EQ(bar.Groups()->Item(1)->Control(), &bar);
    EXPECT_TRUE(bar.Groups()->Item(1)->Selected());
}

TEST_F(Bar, ClampsSelectionAndFont) {
    ctxOutlookBar bar;
    struct Case {
        // One value goes to both setters; animation and scroll are what the two getters must
        // return afterwards.
        qint32 set, animation, scroll;
    };
    // Both properties take 1 to 100. A value outside goes back to the property's own default, not
    // to the nearest bound: 101 gives 5 and 2, not 100. The -3 case comes after 1, so a setter
    // that merely ignored bad input would leave 1 and fail.
    for (const Case& c :
         {Case{0, 5, 2}, Case{101, 5, 2}, Case{100, 100, 100}, Case{1, 1, 1}, Case{-3, 5, 2}}) {
        bar.setAnimationSteps(c.set);
        bar.setScrollItemsCount(c.set);
        EXPECT_EQ(bar.AnimationSteps(), c.animation) << c.set;
        EXPECT_EQ(bar.ScrollItemsCount(), c.scroll) << c.set;
    }

    bar.InitProperties();
    // Created after InitProperties, so that the first selection is not counted.
    QSignalSpy groupChanges(&bar, &ctxOutlookBar::SelGroupChange);
    const int before = bar.refreshRequests();
    bar.setSelectedGroup(bar.SelectedGroup()); // the open group again
    EXPECT_EQ(groupChanges.count(), 0);
    EXPECT_EQ(bar.refreshRequests(), before);
    bar.setDropHighlightIdx(-1);
    EXPECT_EQ(bar.refreshRequests(), before);
    // The bar already holds -1, so storing it again costs no redraw, while a real change to 2
    // costs exactly one.
    bar.setDropHighlightIdx(2);
    EXPECT_EQ(bar.refreshRequests(), before + 1);

    QSignalSpy changed(&bar, &ctxOutlookBar::propertyChanged);
    const OleFontPtr own = bar.Font();
    // A null font is ignored and the bar keeps the very same font object.
    bar.setFont(nullptr);
    EXPECT_EQ(bar.Font(), own);
    auto host = std::make_shared<OleFont>();
    host->setName(QStringLiteral("DejaVu Sans"));
    host->setSize(11);
    bar.setFont(host);
    // The bar copies the font it is given. Changing the caller's object to 20 afterwards therefore
    // leaves the bar at 11.
    EXPECT_NE(bar.Font(), host);
    host->setSize(20);
    EXPECT_EQ(bar.Font()->Size(), 11.0);
    // setFont may already have sent notices, so only the difference counts. An edit made directly
    // on the returned font must still reach the bar as one propertyChanged.
    const int notices = changed.count();
    bar.Font()->setSize(12); // the object the bar returns is its own font
    EXPECT_EQ(changed.count(), notices + 1);
    // With the system font off, the bar's own font is the control font and also the parent font of
    // the Control format, from which the other formats inherit.
    bar.setUseSystemFont(false);
    EXPECT_EQ(bar.pGetControlFont(), bar.Font());
    EXPECT_EQ(bar.FormatControl()->ParentFont(), bar.Font());
}

TEST_F(Bar, TheRenderedDefaults) {
    ctxOutlookBar bar;
    using R = ctxOutlookBar;
    const auto group = bar.rendered(R::RndGrpNrm);
    EXPECT_EQ(group->Border(), 2);
    // The high bit marks a system colour and the low byte is its index. The cast is needed because
    // the literal does not fit a signed 32-bit integer.
    EXPECT_EQ(group->BorderColor(), qint32(0x80000010));
    EXPECT_EQ(group->ForeColor(), qint32(0x80000008));
    EXPECT_EQ(group->BackGradient()->GradientType(), 0);
    EXPECT_EQ(group->BackGradient()->Color(), qint32(0x8000000F));
    EXPECT_EQ(group->HorAlignment(), 1);
    EXPECT_EQ(group->VertAlignment(), 1);
    EXPECT_EQ(group->Padding(), 2);
    const auto hover = bar.rendered(R::RndGrpHvr);
    EXPECT_EQ(hover->Border(), 3);
    // Giving hover the normal border of 2 must make the whole contents equal, which covers every
    // stored setting without listing them.
    hover->setBorder(2);
    EXPECT_EQ(hover->Contents(), group->Contents()); // the only difference
    EXPECT_EQ(bar.rendered(R::RndGrpPrs)->BorderSunken(), -1);
    EXPECT_EQ(bar.rendered(R::RndGrpSel)->Contents(), group->Contents());

    struct Icon {
        R::RenderedIndex entry;
        qint32 alpha;
    };
    // The three states share border, colours and gradient type. Only the alpha differs: 70 for
    // hover and selected, 121 for pressed.
    for (const Icon& i : {Icon{R::RndSIcHvr, 70}, Icon{R::RndSIcPrs, 121}, Icon{R::RndSIcSel, 70}}) {
        const auto f = bar.rendered(i.entry);
        EXPECT_EQ(f->Border(), 1);
        EXPECT_EQ(f->BorderColor(), qint32(0x8000000D));
        EXPECT_EQ(f->BackGradient()->GradientType(), 6);
        EXPECT_EQ(f->BackGradient()->Color(), qint32(0x8000000D));
        EXPECT_EQ(f->BackGradient()->SecondColor(), qint32(0x80000005));
        EXPECT_EQ(f->BackGradient()->Alpha(), i.alpha);
        EXPECT_EQ(f->HorAlignment(), 0);
        EXPECT_EQ(f->VertAlignment(), 1);
    }
    // The four states of an item agree in layout: padding 7 and horizontal alignment 1 with large
    // icons, padding 2 and alignment 0 in the loop below.
    for (auto e : {R::RndItmLrg, R::RndItmLrgHvr, R::RndItmLrgPrs, R::RndItmLrgSel}) {
        EXPECT_EQ(bar.rendered(e)->Padding(), 7) << e;
        EXPECT_EQ(bar.rendered(e)->HorAlignment(), 1) << e;
        EXPECT_EQ(bar.rendered(e)->VertAlignment(), 1) << e;
    }
    for (auto e : {R::RndItmNrm, R::RndItmHvr, R::RndItmPrs, R::RndItmSel}) {
        EXPECT_EQ(bar.rendered(e)->Padding(), 2) << e;
        EXPECT_EQ(bar.rendered(e)->HorAlignment(), 0) << e;
        EXPECT_EQ(bar.rendered(e)->VertAlignment(), 1) << e;
    }
    // Every element in the control font with the defaults.
    const OleFontPtr control = bar.pGetControlFont();
    EXPECT_TRUE(bar.rendered(R::RndLIcSel)->Font()->sameAttributes(*control));
    // Repeated calls return the same object, so edits made through the returned pointer are kept.
    EXPECT_EQ(bar.FormatGroup(), bar.FormatGroup());
    EXPECT_EQ(bar.FormatGroupHover()->FullName(), QStringLiteral("_Control_Group_Hover"));
}

TEST_F(Bar, FormatChangesReachTheRenderedSet) {
    ctxOutlookBar bar;
    using R = ctxOutlookBar;
    // A bold delta on the large-icon item base: its normal entry only.
    bar.FormatItemLargeIcons()->FontDef()->setBold(-1);
    // No explicit refresh is needed between the edit and rendered(). The hover, pressed and
    // selected entries do not take the bold from the normal one.
    EXPECT_TRUE(bar.rendered(R::RndItmLrg)->Font()->Bold());
    for (auto e : {R::RndItmLrgHvr, R::RndItmLrgPrs, R::RndItmLrgSel, R::RndItmNrm})
        EXPECT_FALSE(bar.rendered(e)->Font()->Bold()) << e;

    // A copy of the Control format with red text, set back: every entry turns red.
    const auto old = bar.rendered(R::RndGrpNrm);
    OBFormatDef red;
    // Starting from the full Control contents keeps the other settings, so the fore colour is the
    // one intended change.
    red.setContents(bar.FormatControl()->Contents());
    red.setForeColor(255);
    bar.setFormatControl(std::make_shared<OBFormatDef>());
    // The empty deleter is required because red lives on the stack and must not be deleted by the
    // shared pointer.
    bar.setFormatControl(std::shared_ptr<OBFormatDef>(&red, [](OBFormatDef*) {}));
    // old still owns the earlier object, so its address cannot be reused and the comparison really
    // shows a new one.
    EXPECT_NE(bar.rendered(R::RndGrpNrm), old); // new objects after a refresh
    // Red sits in the low byte, so 255 is pure red. No entry has a fore colour of its own that
    // would hide the one from Control.
    for (int e = 0; e < R::RenderedCount; ++e)
        EXPECT_EQ(bar.rendered(R::RenderedIndex(e))->ForeColor(), 255) << e;
    EXPECT_EQ(bar.FormatControl()->Name(), QStringLiteral("Control"));

    // Set to none: the same settings, one redraw.
    const QByteArray before = bar.FormatLargeIconSelected()->Contents();
    const int redraws = bar.refreshRequests();
    bar.setFormatLargeIconSelected(nullptr);
    EXPECT_EQ(bar.FormatLargeIconSelected()->Contents(), before);
    EXPECT_EQ(bar.refreshRequests(), redraws + 1);
    // The format present after the null assignment must still be connected to the bar, so editing
    // it asks for one more redraw.
    bar.FormatLargeIconSelected()->setPadding(5);
    EXPECT_EQ(bar.refreshRequests(), redraws + 2);
}

TEST_F(Bar, WhatIsWrittenReadsBackIntoANewBar) {
    ctxOutlookBar bar;
    bar.InitProperties();
    // The bar properties set from here on differ from their defaults. One that got lost in writing
    // or reading would come back as its default and fail below.
    auto font = std::make_shared<OleFont>();
    font->setName(QStringLiteral("DejaVu Sans"));
    font->setSize(10.5);
    font->setItalic(true);
    bar.setFont(font);
    bar.FormatGroup()->setForeColor(0x123456);
    bar.FormatSmallIcon()->BackGradient()->setGradientType(5);
    bar.FormatSmallIcon()->BackGradient()->setOffsetHue(90);
    auto mail = bar.Groups()->Add(QStringLiteral("Mail"), nullptr, nullptr, QStringLiteral("MAIL"));
    mail->setIconsType(1);
    mail->GroupItems()->Add(QStringLiteral("Inbox"));
    // Selects an item so that the null SelectedItem of the copy proves that the selection is not
    // stored.
    mail->GroupItems()->Item(1)->setSelected(true);
    bar.setMaskColor(0x00FF00);
    bar.setAnimationSteps(9);
    bar.setOleDragMode(1);
    bar.setOleDropMode(1);
    bar.setScrollItemsCount(4);
    bar.setUseSystemFont(false);
    bar.setFlatScrollArrows(false);
    bar.setWrapText(true);
    bar.setAllowGroupDrag(true);
    bar.setLabelEdit(0);
    // Both highlights are set away from -1 to show that they are run-time state: the copy starts
    // at -1 again.
    bar.setDropHighlightIdx(3);
    bar.setGroupHighlightIdx(1);

    PropertyBag bag;
    bar.WriteProperties(bag);
    EXPECT_FALSE(bag.contains("DropHighlightIdx"));
    EXPECT_FALSE(bag.contains("SelectedGroup"));

    ctxOutlookBar copy;
    copy.ReadProperties(bag.contents());
    EXPECT_TRUE(copy.Font()->sameAttributes(*font));
    EXPECT_EQ(copy.FormatGroup()->ForeColor(), 0x123456);
    EXPECT_EQ(copy.FormatSmallIcon()->BackGradient()->OffsetHue(), 90);
    // The group made by InitProperties plus Mail.
    ASSERT_EQ(copy.Groups()->Count(), 2);
    // The key was stored as MAIL and is found as mail, so key lookup ignores case.
    EXPECT_EQ(copy.Groups()->Item(QStringLiteral("mail"))->GroupItems()->Item(1)->Caption(),
              QStringLiteral("Inbox"));
    EXPECT_EQ(copy.Groups()->Item(2)->IconsType(), 1);
    EXPECT_EQ(copy.SelectedGroup(), copy.Groups()->Item(1)); // the first group read, no item
    EXPECT_EQ(copy.SelectedItem(), nullptr);
    EXPECT_EQ(copy.MaskColor(), 0x00FF00);
    EXPECT_EQ(copy.AnimationSteps(), 9);
    EXPECT_EQ(copy.OleDragMode(), 1);
    EXPECT_EQ(copy.OleDropMode(), 1);
    EXPECT_EQ(copy.ScrollItemsCount(), 4);
    EXPECT_FALSE(copy.UseSystemFont());
    EXPECT_FALSE(copy.FlatScrollArrows());
    EXPECT_TRUE(copy.WrapText());
    EXPECT_TRUE(copy.AllowGroupDrag());
    EXPECT_EQ(copy.LabelEdit(), 0);
    EXPECT_EQ(copy.DropHighlightIdx(), -1);
    EXPECT_EQ(copy.GroupHighlightIdx(), -1);
    PropertyBag again;
    copy.WriteProperties(again);
    // Writing the copy must give the same bytes, which also covers properties not compared one by
    // one above.
    EXPECT_EQ(again.contents(), bag.contents());

    // Without "Groups": no groups at all.
    PropertyBag noGroups;
    noGroups.writeProperty("MaskColor", 7);
    ctxOutlookBar empty;
    empty.ReadProperties(noGroups);
    EXPECT_EQ(empty.Groups()->Count(), 0);
    EXPECT_EQ(empty.MaskColor(), 7);
    // Properties absent from the bag take their defaults, so the formats equal those of an
    // untouched bar.
    EXPECT_EQ(empty.FormatControl()->Contents(), ctxOutlookBar().FormatControl()->Contents());
}

TEST_F(Bar, AnAbortedLoadStillFinishesLoading) {
    // A fixed name makes the call stack text predictable. The source is not tied to a bar, so it
    // is cleared again at the end of the test.
    modOB_ErrorHandling::SetComputerNameSource([] { return QStringLiteral("WS12"); });
    PropertyBag bag;
    // This text cannot be converted to a number, so reading MaskColor raises error 0xD.
    // AnimationSteps is valid and shows whether reading went on.
    bag.writeProperty("MaskColor", QStringLiteral("pink"));
    bag.writeProperty("AnimationSteps", 9);
    for (auto answer : {platform::ui::Answer::Abort, platform::ui::Answer::Ignore}) {
        uiseam::Script ui;
        ui.message(testing::HasSubstr("Error: 0xD\r\n\r\nCall stack:\r\n[\\\\WS12] "
                                      "OutlookBar.ctxOutlookBar.UserControl_ReadProperties"),
                   answer)
            .title(uiseam::text(QStringLiteral("ZovedeZez Ovuzera")));
        ctxOutlookBar bar;
        bar.ReadProperties(bag);
        EXPECT_FALSE(bar.loadingProps());
        // The failing property keeps its default whichever answer is given.
        EXPECT_EQ(bar.MaskColor(), 0xFF00FF);
        // Abort skips what follows the failing value; Ignore goes on with it.
        EXPECT_EQ(bar.AnimationSteps(), answer == platform::ui::Answer::Abort ? 5 : 9);
        // The layout runs again: a format change empties the rendered set.
        const auto r = bar.rendered(ctxOutlookBar::RndContrl);
        bar.FormatControl()->setPadding(3);
        EXPECT_NE(bar.rendered(ctxOutlookBar::RndContrl), r);
    }
    modOB_ErrorHandling::SetComputerNameSource({});
}

} // namespace

namespace {

// The main window's bar ships its design as a resource: the Help group with large icons.
TEST_F(Bar, TheMainWindowsStoredDesignLoads) {
    QFile file(QStringLiteral(":/navbar/OfficeBar.twpb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ctxOutlookBar bar;
    // Attached before reading, because loading selects the first group and must report it exactly
    // once.
    QSignalSpy groupChanges(&bar, &ctxOutlookBar::SelGroupChange);
    bar.ReadProperties(file.readAll());
    ASSERT_EQ(bar.Groups()->Count(), 1);
    // Looked up by key, which is independent of the caption shown to the user.
    const auto help = bar.Groups()->Item(QStringLiteral("HELP"));
    EXPECT_EQ(help->Caption(), QStringLiteral("Tarnwick"));
    EXPECT_EQ(help->IconsType(), 1);
    EXPECT_EQ(help->Class(), 1);
    EXPECT_EQ(bar.SelectedGroup(), help);
    EXPECT_EQ(groupChanges.count(), 1);
    ctxOutlookBar fresh;
    // Pointers to the getters let one loop compare the same format on both bars. The stored design
    // leaves these four at their defaults.
    for (auto f : {&ctxOutlookBar::FormatControl, &ctxOutlookBar::FormatGroup,
                   &ctxOutlookBar::FormatItemLargeIcons, &ctxOutlookBar::FormatLargeIconSelected})
        EXPECT_EQ((bar.*f)()->Contents(), (fresh.*f)()->Contents());
    EXPECT_TRUE(bar.UseSystemFont());
}

} // namespace
