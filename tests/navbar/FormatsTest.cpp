/*
 * Checks how formats store, report, save and resolve their settings. An OBFormatDef carries its
 * own values plus a gradient and a font delta, and changes in these two come out as the format's
 * own Changed signal. Contents and setContents move the settings as bytes, while Render fills what
 * is unset from the parent chain, or from a parent passed in, and returns a separate format. Fonts
 * work as differences: each delta is laid over the font of the parent, and the root gets its base
 * from a parent font or from whoever answers ControlFont.
 */
#include "OBFontDef.h"
#include "OBFormatDef.h"
#include "OBGradientDef.h"
#include "modOB_ErrorHandling.h"
#include "platform/ui/PropertyBag.h"

#include <QLocale>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using platform::ui::OleFont;
using platform::ui::OleFontPtr;

namespace {

// Each call makes a new object, so the tests can tell by pointer whether a font was handed through
// or copied.
OleFontPtr font(const QString& name, double size, bool bold = false) {
    auto f = std::make_shared<OleFont>();
    f->setName(name);
    f->setSize(size);
    f->setBold(bold);
    return f;
}

TEST(OBFormatDef, LetsClampAndOnlyRealChangesOfClampedValuesAreReported) {
    struct Case {
        const char* name;
        std::function<void(OBFormatDef&, qint32)> let;
        std::function<qint32(const OBFormatDef&)> get;
        qint32 value, stored;
    };
    auto border = [](OBFormatDef& f, qint32 v) { f.setBorder(v); };
    auto getBorder = [](const OBFormatDef& f) { return f.Border(); };
    auto offsetX = [](OBFormatDef& f, qint32 v) { f.setOffsetX(v); };
    auto getOffsetX = [](const OBFormatDef& f) { return f.OffsetX(); };
    auto padding = [](OBFormatDef& f, qint32 v) { f.setPadding(v); };
    auto getPadding = [](const OBFormatDef& f) { return f.Padding(); };
    auto hor = [](OBFormatDef& f, qint32 v) { f.setHorAlignment(v); };
    auto getHor = [](const OBFormatDef& f) { return f.HorAlignment(); };
    // The limits seen here are -1 to 3 for the border, -128 to 128 for an offset, 0 to 128 for the
    // padding and at most 2 for the alignment. UnsetOffset is a marker and must come back exactly
    // as given.
    const Case cases[] = {
        {"Border 7", border, getBorder, 7, 3},
        {"Border -9", border, getBorder, -9, -1},
        {"OffsetX 500", offsetX, getOffsetX, 500, 128},
        {"OffsetX -500", offsetX, getOffsetX, -500, -128},
        {"OffsetX unset", offsetX, getOffsetX, OBFormatDef::UnsetOffset, OBFormatDef::UnsetOffset},
        {"Padding -5", padding, getPadding, -5, 0},
        {"Padding 500", padding, getPadding, 500, 128},
        {"HorAlignment 5", hor, getHor, 5, 2},
    };
    for (const Case& c : cases) {
        OBFormatDef f;
        // None of the stored values in the table is 1, so starting from 1 makes the first let a
        // real change. The spy is created after these lets and doesn't count them.
        f.setBorder(1);
        f.setOffsetX(1);
        f.setPadding(1);
        f.setHorAlignment(1);
        QSignalSpy spy(&f, &OBFormatDef::Changed);
        c.let(f, c.value);
        // The comparison is made after clamping: an offset of 500 is stored as 128 and reported,
        // and a second 500 becomes 128 again, equals the stored value and stays silent.
        EXPECT_EQ(c.get(f), c.stored) << c.name;
        EXPECT_EQ(spy.count(), 1) << c.name;
        c.let(f, c.value); // the same (clamped) value again: nothing
        EXPECT_EQ(spy.count(), 1) << c.name;
    }
    // Unclamped lets report the same value again.
    OBFormatDef f;
    f.setForeColor(255);
    f.setName(QStringLiteral("Group"));
    QSignalSpy spy(&f, &OBFormatDef::Changed);
    f.setForeColor(255);
    f.setName(QStringLiteral("Group"));
    f.setBorderColor(f.BorderColor());
    // Three lets with values already held give three events, so a listener must not take Changed
    // as proof that something differs.
    EXPECT_EQ(spy.count(), 3);
    f.setParentFont(font("DejaVu Sans", 9));
    // Giving the format a parent font is silent, so the count stays at 3.
    EXPECT_EQ(spy.count(), 3);
    f.BackGradient()->setColor(5);
    f.FontDef()->setBold(-1);
    // One event from the gradient and one from the font delta, both passed on by the format: 3 + 2
    // = 5.
    EXPECT_EQ(spy.count(), 5);
}

// Alpha, hue offset, the two percentages and the tile flag all live in one number, so a let for
// one reading can overwrite another. The order of the calls below matters for that reason.
TEST(OBGradientDef, TheParameterWordReadFourWays) {
    OBGradientDef g;
    QSignalSpy spy(&g, &OBGradientDef::Changed);
    // Each percentage is kept in a byte as its value plus 100, so a word of zero reads as -100 and
    // not as 0.
    EXPECT_EQ(g.PercentBrightness(), -100);
    EXPECT_EQ(g.PercentSaturation(), -100);
    g.setAlpha(300);
    EXPECT_EQ(g.Alpha(), 255);
    g.setOffsetHue(180);
    g.setAlpha(10);
    // setAlpha replaces the whole word: 10 leaves nothing of the hue offset of 180 set just
    // before.
    EXPECT_EQ(g.OffsetHue(), 0);
    g.setOffsetHue(400);
    EXPECT_EQ(g.OffsetHue(), 360);
    g.setPercentSaturation(-150);
    g.setPercentBrightness(150);
    EXPECT_EQ(g.PercentBrightness(), 100);
    EXPECT_EQ(g.PercentSaturation(), -100);
    // The percentage lets touch only their own byte, so the hue offset of 360, which lies above
    // the low 16 bits, is still there.
    EXPECT_EQ(g.OffsetHue(), 360);
    g.setPercentBrightness(0);
    g.setPercentSaturation(0);
    EXPECT_EQ(g.Alpha() & 0xFFFF, 0x6464); // hue 0, brightness 0, saturation 0: two bytes of 100
    // Eight lets so far, clamped or not, and one event for each.
    EXPECT_EQ(spy.count(), 8);
    g.setTileAbsolutePosition(true);
    // The tile flag takes over the word as well: all that was packed into it is gone and 1
    // remains.
    EXPECT_EQ(g.Alpha(), 1);
    EXPECT_TRUE(g.TileAbsolutePosition());
    EXPECT_EQ(spy.count(), 8); // silent
    g.setColor(g.Color());
    EXPECT_EQ(spy.count(), 9);
}

// The packed fill settings have to come through both ways a gradient is copied, by bytes with
// setContents and by Render.
TEST(OBGradientDef, AColorOffsetFillSurvivesContentsAndRender) {
    OBFormatDef f;
    auto* g = f.BackGradient();
    g->setGradientType(5);
    g->setOffsetHue(200);
    g->setPercentBrightness(-30);
    g->setPercentSaturation(40);
    OBGradientDef copy;
    copy.setContents(g->Contents());
    // Kept in a variable because the loop below works with a plain pointer obtained from this
    // format.
    auto rendered = f.Render(nullptr);
    for (const OBGradientDef* r : {&copy, rendered->BackGradient()}) {
        EXPECT_EQ(r->GradientType(), 5);
        EXPECT_EQ(r->OffsetHue(), 200);
        EXPECT_EQ(r->PercentBrightness(), -30);
        EXPECT_EQ(r->PercentSaturation(), 40);
    }
}

TEST(OBFormatDef, LoadingContentsRaisesOneChangedAndKeepsNameAndParent) {
    auto parent = std::make_shared<OBFormatDef>();
    OBFormatDef source;
    source.setBorder(3);
    source.setForeColor(255);
    source.setPadding(9);
    source.BackGradient()->setGradientType(2);
    source.FontDef()->setItalic(-1);
    source.FontDef()->setSize(12);
    OBFormatDef target;
    target.setName(QStringLiteral("Hover"));
    target.setParentFmt(parent);
    QSignalSpy spy(&target, &OBFormatDef::Changed);
    target.setContents(source.Contents());
    // Many settings arrive, nested gradient and font included, yet a listener hears of them once,
    // when the load is a single change.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(target.Border(), 3);
    EXPECT_EQ(target.ForeColor(), 255);
    EXPECT_EQ(target.Padding(), 9);
    EXPECT_EQ(target.BackGradient()->GradientType(), 2);
    EXPECT_EQ(target.FontDef()->Italic(), -1);
    EXPECT_EQ(target.FontDef()->Size(), 12.0);
    EXPECT_EQ(target.Name(), QStringLiteral("Hover"));
    EXPECT_EQ(target.ParentFmt(), parent);
    // The target has a name and a parent and the source has neither, so equal bytes show that
    // these two are not part of the contents.
    EXPECT_EQ(target.Contents(), source.Contents());

    // Not a bag: raised to the caller, nothing changed, no event.
    EXPECT_ANY_THROW(target.setContents(QByteArray("nonsense")));
    EXPECT_EQ(target.Border(), 3);
    EXPECT_EQ(spy.count(), 1);
    // A new format stores nothing but its defaults: an empty bag.
    platform::ui::PropertyBag bag;
    bag.setContents(OBFormatDef().Contents());
    EXPECT_TRUE(bag.isEmpty());
}

TEST(OBFontDef, DescriptionsDeltasAndApplying) {
    struct Text {
        std::function<void(OBFontDef&)> set;
        QString text;
    };
    // The size is written in the user's locale, so the expected text is built the same way instead
    // of being spelled out.
    const QString eight = QLocale().toString(8.0) + QStringLiteral("pt");
    // A flag has three states: -1 is on, 0 is expressly off and gives a "Not" phrase, and unset
    // adds nothing. The phrases are joined by a comma and a blank.
    const Text texts[] = {
        {[](OBFontDef&) {}, QString()},
        {[](OBFontDef& d) { d.setItalic(0); }, QStringLiteral("Not Italic")},
        {[](OBFontDef& d) { d.setName("Tahoma"), d.setSize(8); }, QStringLiteral("Tahoma, ") + eight},
        {[](OBFontDef& d) { d.setName("Tahoma"), d.setSize(8), d.setBold(0); },
         QStringLiteral("Tahoma, ") + eight + QStringLiteral(", Not Bold")},
        {[](OBFontDef& d) { d.setUnderline(-1), d.setStrikethrough(0); },
         QStringLiteral("Underlined, Not Strikethrough")},
    };
    for (const Text& t : texts) {
        OBFontDef d;
        t.set(d);
        EXPECT_EQ(d.Description(), t.text) << t.text.toStdString();
    }

    const OleFontPtr base = font("DejaVu Sans", 9);
    OBFontDef d;
    EXPECT_EQ(d.ApplyTo(base), base); // nothing set: the very object
    d.setBold(-1);
    const OleFontPtr bold = d.ApplyTo(base);
    // As soon as the delta holds something, a new font is returned. The base may be shared with
    // others and must not turn bold itself.
    EXPECT_NE(bold, base);
    EXPECT_TRUE(bold->Bold());
    EXPECT_FALSE(base->Bold());

    // Extracting replaces the whole delta: the bold flag set above goes too, since a font compared
    // with itself leaves no difference.
    d.ExtractDelta(base, base);
    EXPECT_TRUE(d.isEmpty());
    d.ExtractDelta(base, nullptr); // not bold is recorded as unset, not false
    EXPECT_EQ(d.Bold(), -2);
    EXPECT_EQ(d.Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(d.Size(), 9.0);
    // The name counts as different although only its case changed, whereas 9.00001 and 9 points
    // both come to 90000 ten-thousandths, so the size stays unset.
    d.ExtractDelta(font("dejavu sans", 9.00001), base);
    EXPECT_EQ(d.Name(), QStringLiteral("dejavu sans"));
    EXPECT_EQ(d.Size(), OBFontDef::UnsetSize); // equal at a ten-thousandth of a point
    d.ExtractDelta(font("DejaVu Sans", 9, true), base);
    EXPECT_EQ(d.Bold(), -1);
    EXPECT_TRUE(d.Name().isEmpty());
    d.ExtractDelta(base, font("DejaVu Sans", 9, true));
    // The parent is bold and the font isn't, so here "off" has to be stored as 0. Unset would let
    // the parent's bold through.
    EXPECT_EQ(d.Bold(), 0);
}

TEST(OBFormatDef, FontWithoutAnyParentFontIsATracedError91) {
    OBFormatDef f;
    EXPECT_EQ(f.Font(), nullptr); // an empty delta gives back the none it was given
    f.FontDef()->setBold(-1);
    // Cleared so that the 91 checked below can only come from the next call to Font.
    modOB_ErrorHandling::CurrentError() = {};
    EXPECT_EQ(f.Font(), nullptr);
    EXPECT_EQ(modOB_ErrorHandling::CurrentError().number, 91);
    EXPECT_TRUE(
        modOB_ErrorHandling::CurrentError().source.contains(QStringLiteral("OutlookBar.OBFontDef.ApplyTo")));
    // With a control answering for the root, the delta applies to the control's font.
    const OleFontPtr control = font("DejaVu Sans", 10);
    // The slot runs directly during the emit and fills the reference, so the format has its base
    // font as soon as the signal returns.
    QObject::connect(&f, &OBFormatDef::ControlFont, [&](OleFontPtr& out) { out = control; });
    ASSERT_TRUE(f.Font());
    EXPECT_TRUE(f.Font()->Bold());
    EXPECT_EQ(f.Font()->Size(), 10.0);
    // Setting a font stores its difference from the parent font only.
    f.setFont(font("DejaVu Sans", 12));
    // The new font and the control's font are both not bold, so the earlier -1 is dropped. Only 12
    // against 10 points is left as a difference.
    EXPECT_EQ(f.FontDef()->Bold(), -2);
    EXPECT_EQ(f.FontDef()->Size(), 12.0);
}

TEST(OBFormatDef, RenderResolvesFromTheChainOrTheGivenParent) {
    auto root = std::make_shared<OBFormatDef>();
    root->setName(QStringLiteral("Control"));
    root->setParentFont(font("DejaVu Sans", 9));
    // With no parent to ask, the unset settings of a root must still end in concrete values, which
    // are checked one by one below.
    auto r = root->Render(nullptr);
    EXPECT_EQ(r->Border(), 2);
    EXPECT_EQ(r->BorderColor(), qint32(0x80000010));
    EXPECT_EQ(r->ForeColor(), qint32(0x80000012));
    EXPECT_EQ(r->BorderSunken(), 0);
    EXPECT_EQ(r->HorAlignment(), 0);
    EXPECT_EQ(r->VertAlignment(), 0);
    EXPECT_EQ(r->OffsetX(), 0);
    EXPECT_EQ(r->OffsetY(), 0);
    EXPECT_EQ(r->Padding(), 0);
    EXPECT_EQ(r->BackGradient()->Contents(), root->BackGradient()->Contents());
    // The result stands apart from the tree: no name, no parent, and an empty delta, so its
    // resolved font doesn't come from FontDef.
    EXPECT_TRUE(r->Name().isEmpty());
    EXPECT_EQ(r->ParentFmt(), nullptr);
    EXPECT_EQ(r->FullName(), QStringLiteral("_"));
    EXPECT_TRUE(r->FontDef()->isEmpty());

    root->setForeColor(qint32(0x80000000)); // a colour, not a marker
    auto group = std::make_shared<OBFormatDef>();
    group->setName(QStringLiteral("Group"));
    group->setParentFmt(root);
    group->setBorder(3);
    group->FontDef()->setBold(-1);
    auto hover = std::make_shared<OBFormatDef>();
    hover->setName(QStringLiteral("Hover"));
    hover->setParentFmt(group);
    // -1 leaves the fill to the parent. The group's fill is set only afterwards and still arrives,
    // because the lookup happens in Render.
    hover->BackGradient()->setGradientType(-1);
    group->BackGradient()->setGradientType(2);
    group->BackGradient()->setColor(0x123456);
    EXPECT_EQ(hover->FullName(), QStringLiteral("_Control_Group_Hover"));
    root->setName(QStringLiteral("Bar"));
    // The full name is put together on each call, so renaming the root shows in its descendants at
    // once.
    EXPECT_EQ(hover->FullName(), QStringLiteral("_Bar_Group_Hover"));

    auto h = hover->Render(nullptr); // the whole chain
    EXPECT_EQ(h->ForeColor(), qint32(0x80000000));
    EXPECT_EQ(h->Border(), 3);
    EXPECT_EQ(h->BackGradient()->GradientType(), 2);
    EXPECT_EQ(h->BackGradient()->Color(), 0x123456);
    ASSERT_TRUE(h->Font());
    EXPECT_TRUE(h->Font()->Bold());

    // Over another rendered parent: its settings, but the font of the own chain.
    auto other = std::make_shared<OBFormatDef>();
    other->setBorder(1);
    other->setForeColor(255);
    other->setParentFont(font("DejaVu Sans", 9));
    // The border is 1 here against 3 from the own chain. The font of the other parent isn't bold,
    // so the bold found below can only come from the group's delta.
    auto o = hover->Render(other->Render(nullptr));
    EXPECT_EQ(o->Border(), 1);
    EXPECT_EQ(o->ForeColor(), 255);
    EXPECT_TRUE(o->Font()->Bold());
    // A child with its own fill type keeps its own fill, button faces and all.
    hover->BackGradient()->setGradientType(0);
    EXPECT_EQ(hover->Render(nullptr)->BackGradient()->Color(), OBGradientDef::ButtonFace);
}

} // namespace
