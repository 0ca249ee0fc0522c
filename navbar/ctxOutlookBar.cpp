/*
 * Draws and runs a bar of group headers in which one group stands open and shows its items.
 * Setters and the mouse, keyboard and drag handlers change shared state such as the selected,
 * hovered and pressed buttons and the scroll offset, then call RefreshControl, which marks the
 * off-screen image stale. The next paint event rebuilds that image from pFrameGeometry, and
 * HitTest works from the same geometry, so what is drawn and what is clicked agree. Formats are
 * rendered on first need into rendered_ and kept until pCalcMetrics empties it. Signals run host
 * code that may remove buttons, so handlers call pForgetRemoved after emitting and before they use
 * a held button again.
 */
#include "ctxOutlookBar.h"

#include "BagReads.h"
#include "OBDragData.h"
#include "OBMemDC.h"
#include "OBWheelForwardEvent.h"
#include "console/foundation/Subclasser.h"
#include "console/foundation/modSubclassFactory.h"
#include "modOB_ErrorHandling.h"
#include "modOB_Globals.h"
#include "platform/com/ComError.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

using platform::ui::OleFont;
using platform::ui::OleFontPtr;
using platform::ui::PropertyBag;

namespace {

const QString kModule = QStringLiteral("ctxOutlookBar");
const QString kBoxTitle = QStringLiteral("ZovedeZez Ovuzera");

// The top bit marks an OLE system colour: the low byte is then an index, not a red, green and blue
// value. 0x80000010 is index 16.
constexpr qint32 Shadow = qint32(0x80000010);
constexpr qint32 Face = qint32(0x8000000F);
constexpr qint32 Window = qint32(0x80000005);
constexpr qint32 Highlight = qint32(0x8000000D);

// One row of the default formats: property-bag name, format name, parent and settings.
struct FormatRow {
    // ReadProperties and WriteProperties both use this name, so changing it cuts the format off
    // from bags already stored.
    const char* key;
    const char* name;
    // A FormatIndex. defaultFormat builds the parent first and links the new format to it.
    int parent; // -1: none
    qint32 border, fill, hor, vert, borderColor, color, second, alpha;
};

// The rows stand in FormatIndex order, because defaultFormat reads kRows[i] for formats_[i].
// Asking for FormatItemHover builds upwards: its parent is FmtItmNrm, whose parent is FmtContrl,
// which has none and ends the chain.
const FormatRow kRows[ctxOutlookBar::FormatCount] = {
    {"FormatControl", "Control", -1, 2, 6, 1, 1, Shadow, Face, Window, 214},
    {"FormatGroup", "Group", ctxOutlookBar::FmtContrl, 2, 0, 1, -1, Shadow, Face, Face, 0},
    {"FormatGroupHover", "Hover", ctxOutlookBar::FmtGrpNrm, 3, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatGroupPressed", "Pressed", ctxOutlookBar::FmtGrpNrm, 3, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatGroupSelected", "Selected", ctxOutlookBar::FmtGrpNrm, -1, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatItem", "Item", ctxOutlookBar::FmtContrl, 0, 4, 0, 1, Shadow, Face, Face, 0},
    {"FormatItemLargeIcons", "Item (in Large Icons)", ctxOutlookBar::FmtContrl, 0, 4, 1, 1, Shadow, Face,
     Face, 0},
    {"FormatItemHover", "Hover", ctxOutlookBar::FmtItmNrm, -1, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatItemPressed", "Pressed", ctxOutlookBar::FmtItmNrm, -1, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatItemSelected", "Selected", ctxOutlookBar::FmtItmNrm, -1, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatSmallIcon", "Small Icon", ctxOutlookBar::FmtContrl, 0, 4, 0, 1, Shadow, Face, Face, 0},
    {"FormatSmallIconHover", "Hover", ctxOutlookBar::FmtSIcNrm, 1, 6, -1, -1, Highlight, Highlight, Window,
     70},
    {"FormatSmallIconPressed", "Pressed", ctxOutlookBar::FmtSIcNrm, 1, 6, -1, -1, Highlight, Highlight,
     Window, 121},
    {"FormatSmallIconSelected", "Selected", ctxOutlookBar::FmtSIcNrm, 1, 6, -1, -1, Highlight, Highlight,
     Window, 70},
    {"FormatLargeIcon", "Large Icon", ctxOutlookBar::FmtContrl, 0, 4, 1, 0, Shadow, Face, Face, 0},
    {"FormatLargeIconHover", "Hover", ctxOutlookBar::FmtLIcNrm, 1, 6, -1, -1, Highlight, Highlight, Window,
     70},
    {"FormatLargeIconPressed", "Pressed", ctxOutlookBar::FmtLIcNrm, 1, 6, -1, -1, Highlight, Highlight,
     Window, 121},
    {"FormatLargeIconSelected", "Selected", ctxOutlookBar::FmtLIcNrm, 1, 6, -1, -1, Highlight, Highlight,
     Window, 70},
};

// Each rendered entry: the stored format and the entry it is rendered over (-1 none).
struct RenderRow {
    int format;
    // Has to name an entry that stands earlier in the table, since pRenderFormats fills the
    // entries from first to last and reads this one already rendered.
    int over;
};

// The rows stand in RenderedIndex order. One stored format can serve two entries: FmtItmHvr is
// rendered over RndItmNrm for small icons and again over RndItmLrg for large ones, so a single
// hover setting takes on the padding and alignment of either base.
const RenderRow kRender[ctxOutlookBar::RenderedCount] = {
    {ctxOutlookBar::FmtContrl, -1},
    {ctxOutlookBar::FmtGrpNrm, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtGrpHvr, ctxOutlookBar::RndGrpNrm},
    {ctxOutlookBar::FmtGrpPrs, ctxOutlookBar::RndGrpNrm},
    {ctxOutlookBar::FmtGrpSel, ctxOutlookBar::RndGrpNrm},
    {ctxOutlookBar::FmtItmNrm, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtItmLrg, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtItmHvr, ctxOutlookBar::RndItmNrm},
    {ctxOutlookBar::FmtItmHvr, ctxOutlookBar::RndItmLrg},
    {ctxOutlookBar::FmtItmPrs, ctxOutlookBar::RndItmNrm},
    {ctxOutlookBar::FmtItmPrs, ctxOutlookBar::RndItmLrg},
    {ctxOutlookBar::FmtItmSel, ctxOutlookBar::RndItmNrm},
    {ctxOutlookBar::FmtItmSel, ctxOutlookBar::RndItmLrg},
    {ctxOutlookBar::FmtSIcNrm, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtSIcHvr, ctxOutlookBar::RndSIcNrm},
    {ctxOutlookBar::FmtSIcPrs, ctxOutlookBar::RndSIcNrm},
    {ctxOutlookBar::FmtSIcSel, ctxOutlookBar::RndSIcNrm},
    {ctxOutlookBar::FmtLIcNrm, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtLIcHvr, ctxOutlookBar::RndLIcNrm},
    {ctxOutlookBar::FmtLIcPrs, ctxOutlookBar::RndLIcNrm},
    {ctxOutlookBar::FmtLIcSel, ctxOutlookBar::RndLIcNrm},
};

// A step of a member whose failures go nowhere.
template <class F> void quietly(F step) {
    // The rest of the step after a throw is skipped, but the caller goes on with its next
    // statement. Work that has to stand or fall together therefore belongs in one step, and
    // independent work in separate ones.
    try {
        step();
    } catch (...) {
    }
}

} // namespace

// The root, the fonts and formats, and the clock are set up apart from each other, so a failure in
// one of the quiet steps still leaves a constructed widget.
ctxOutlookBar::ctxOutlookBar(QWidget* parent) : QWidget(parent) {
    quietly([&] {
        // The root is not drawn: it is the class 2 button whose children are the groups (class 1),
        // whose children in turn are the items (class 0). Groups() hands out its collection.
        mTop_ = std::make_shared<OBButton>();
        mTop_->setClass(2);
        mTop_->GetControl = [this](IOBControl*& c) { c = this; };
    });
    // The font comes before the formats, because building the control format asks pGetControlFont
    // for its parent font, which may be mFont_.
    quietly([&] {
        mFont_ = pDefaultFont();
        connectFont();
        for (int i = 0; i < FormatCount; ++i) {
            const OBFormatDefPtr f = defaultFormat(FormatIndex(i));
            // Connected once built, so that building raises no redraw.
            connect(f.get(), &OBFormatDef::Changed, this, &ctxOutlookBar::pRefreshAfterChange);
        }
        // The format asks for its font through a reference argument. The connection is direct
        // within one thread, so the answer is in place when the emit returns.
        connect(formats_[FmtContrl].get(), &OBFormatDef::ControlFont, this,
                [this](OleFontPtr& font) { font = pGetControlFont(); });
    });
    mHandCursor_ = QCursor(Qt::PointingHandCursor);
    // The lambda shares ownership of the timer, so it lives as long as clockNow_ holds that
    // lambda. setAnimationClock can replace both functions.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clockNow_ = [timer] { return timer->elapsed(); };
    sleep_ = [](int ms) { QThread::msleep(ulong(ms)); };
    // Without tracking, Qt sends moves while a button is held and not otherwise, and the hover
    // look would not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// The window hooks go first, while the bar is still whole. Then the current error record is set
// aside, the button tree is taken down, and the record is put back.
ctxOutlookBar::~ctxOutlookBar() {
    // The subclasser holds this bar without keeping it alive.
    quietly([&] { pReleaseWindows(); });
    // A failure being handled when the bar goes stays as it was.
    modOB_ErrorHandling::RecordError(QString(), QString());
    // The two selections are dropped before the root clears its groups, and the root itself goes
    // last because it is needed to reach the collection.
    quietly([&] {
        selectedGroup_.reset();
        selectedItem_.reset();
        if (mTop_ && mTop_->frGroupItems()) {
            mTop_->frGroupItems()->Clear();
            mTop_->frReleaseGroupItems();
        }
        mTop_.reset();
    });
    modOB_ErrorHandling::RestoreError();
}

// Makes a new object on each call, so a caller may alter or store the result without touching the
// bar's own font. It also serves as the default when the font property is read and written.
OleFontPtr ctxOutlookBar::pDefaultFont() {
    auto f = std::make_shared<OleFont>();
    f->setName(QStringLiteral("Tahoma"));
    f->setSize(8);
    return f;
}

// Must run after mFont_ is replaced: it drops the link to the former font, whose later changes no
// longer concern the bar, and listens to the new one. On the first call there is no link yet and
// the disconnect does nothing.
void ctxOutlookBar::connectFont() {
    disconnect(fontConnection_);
    fontConnection_ = connect(mFont_.get(), &OleFont::changed, this, [this] { pRefreshAfterChange(); });
}

// ---- refresh

void ctxOutlookBar::RefreshControl() {
    ++refreshRequests_;
    // The stale mark makes paintEvent rebuild the image. update() queues a paint instead of
    // painting at once, so several refreshes within one handler cost one rebuild.
    imageCurrent_ = false;
    update();
}

void ctxOutlookBar::notifyContainer() {
    emit propertyChanged();
}

// Throws away what was derived from fonts, formats and style, and measures again. It returns at
// once while properties are loading, because the setters would repeat the work; the loading
// methods clear the flag and call it once at their end.
void ctxOutlookBar::pCalcMetrics() {
    if (mLoadingProps_) return;
    // An empty RndContrl entry is the sign by which pRenderFormats knows that the table has to be
    // built again.
    rendered_.fill(nullptr);
    captionLines_.clear();
    quietly([&] {
        OBMemDC dc;
        // Text is measured here, not drawn, so a surface of no size is enough.
        dc.Init(0, 0);
        dc.setFont(*FormatControl()->Font());
        // With a text height of 13 and a group padding of 2, the header height becomes 13 + 4 + 2
        // * 2 = 21. This is a starting value: pFrameGeometry raises it when a group's picture
        // needs more room.
        mLineHeight_ = dc.TextHeight(QStringLiteral("ABCH"));
        // The header height follows the control's font, not the header's own.
        mGroupHeight_ =
            dc.TextHeight(QStringLiteral("ABCH")) + 4 + 2 * FormatGroup()->Render(nullptr)->Padding();
    });
    mControlFont_.reset();
    quietly([&] { mArrowSize_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); });
    // Qt reports no hover rectangle or hover time: the usual 4 x 4 pixels and 400 ms.
    constexpr int hoverWidth = 4, hoverHeight = 4, hoverTime = 400;
    // The tolerances are in twips, like the coordinates UserControl_MouseMove compares them with.
    // At 15 twips to the pixel this is 15 * 4 / 2 = 30, two pixels either way.
    mHoverTolX_ = float((platform::ui::twipsPerPixelX() * hoverWidth) / 2);
    mHoverTolY_ = float((platform::ui::twipsPerPixelY() * hoverHeight) / 2);
    // 800 ms: how long a click waits before it turns into a caption edit, unless the pointer moves
    // off in the meantime.
    mHoverTime_ = 2 * hoverTime;
}

// ---- layout

namespace {

// nearbyint in its default mode sends halves to the even neighbour: 2.5 becomes 2 and 3.5 becomes
// 4.
qint32 roundPx(double v) {
    return qint32(std::nearbyint(v));
}

// The largest border plus padding among the formats of one family; at least 0.
qint32 familyExtent(std::initializer_list<OBFormatDefPtr> family) {
    // Taking the largest value over the normal, hover, pressed and selected looks keeps sizes
    // steady when a button changes its state. A normal look of 0 + 2 and a hover look of 1 + 2
    // give 3 for both.
    qint32 e = 0;
    for (const OBFormatDefPtr& f : family)
        if (f) e = std::max(e, f->BorderSize() + f->Padding());
    return e;
}

// A picture object without a handle counts as no picture, so it adds nothing to the icon size of
// its group.
bool hasPicture(const platform::ui::OlePicturePtr& pic) {
    return pic && pic->Handle() != 0;
}

} // namespace

double ctxOutlookBar::pHimetricToPixels(double value) {
    // A picture measures itself in its own pixels at 96 to the inch; it does not grow with the
    // font as the bar's twips do.
    return value * 1440.0 / 2540.0 / platform::ui::TwipsPerPixel;
}

qint32 ctxOutlookBar::clientWidthPx() const {
    return width();
}

qint32 ctxOutlookBar::clientHeightPx() const {
    return height();
}

// Both functions have to be callable, and the clock counts milliseconds. pWaitFrame loops until
// the reading has grown by 10, so a substitute clock must advance, by itself or through the sleep
// function, or the wait does not end.
void ctxOutlookBar::setAnimationClock(std::function<qint64()> now, std::function<void(int)> sleep) {
    clockNow_ = std::move(now);
    sleep_ = std::move(sleep);
}

// Works out one slot height for the whole group from its largest picture and its greatest number
// of caption lines, hidden items included. The picture sizes are combined with what the arguments
// already hold, so callers pass zeros. With no group the arguments stay untouched; after a failure
// they may be partly filled.
void ctxOutlookBar::pGetItemInfo(const OBButtonPtr& group, qint32& itemHeight, qint32& widest,
                                 qint32& tallest) {
    if (!group) return;
    try {
        pRenderFormats();
        const bool large = group->IconsType() != 0;
        const OBFormatDefPtr icon = rendered_[large ? RndLIcNrm : RndSIcNrm];
        const OBFormatDefPtr item = rendered_[large ? RndItmLrg : RndItmNrm];
        const QList<OBButtonPtr> items = group->GroupItems()->NewEnum();
        for (const OBButtonPtr& b : items) {
            const auto pic = large ? b->LargeIcon() : b->SmallIcon();
            if (!hasPicture(pic)) continue;
            tallest = std::max(tallest, roundPx(pHimetricToPixels(pic->Height())));
            widest = std::max(widest, roundPx(pHimetricToPixels(pic->Width())));
        }
        // A is what the icon box adds on each side of the picture, B what the item box adds on
        // each side of its content.
        const qint32 A = large ? familyExtent({rendered_[RndLIcNrm], rendered_[RndLIcHvr],
                                               rendered_[RndLIcPrs], rendered_[RndLIcSel]})
                               : familyExtent({rendered_[RndSIcNrm], rendered_[RndSIcHvr],
                                               rendered_[RndSIcPrs], rendered_[RndSIcSel]});
        const qint32 B = large ? familyExtent({rendered_[RndItmLrg], rendered_[RndItmLrgHvr],
                                               rendered_[RndItmLrgPrs], rendered_[RndItmLrgSel]})
                               : familyExtent({rendered_[RndItmNrm], rendered_[RndItmHvr],
                                               rendered_[RndItmPrs], rendered_[RndItmSel]});
        // Alignment is packed as horizontal plus four times vertical: 1 and 1 give 5. alignFlags
        // does the same for drawing, and the two have to agree or the measured line count would
        // not fit the drawn text.
        const int flags = item->HorAlignment() + 4 * item->VertAlignment() + 0x40000 + 0x10;
        // Only the line count is measured, so a surface without pixels of its own will do.
        OBMemDC dc;
        dc.Init(0, 0);
        dc.setFont(*item->Font());
        // With a width of 200, B of 2 and A of 3 this leaves 200 - 2 * 10 - 2 = 178 pixels for
        // text. An icon column 16 wide beside the text reduces it to 162.
        int textWidth = clientWidthPx() - 2 * (B + 5 + A) - 2;
        // The icon stands beside the text unless it is centred, or is aligned horizontally like
        // the text but differs from it vertically. This is the exact opposite of the stacked test
        // in pPaintItem; changing one without the other makes slots too high or too low for what
        // is painted.
        const bool beside = icon->HorAlignment() != 1 && (icon->HorAlignment() != item->HorAlignment() ||
                                                          icon->VertAlignment() == item->VertAlignment());
        if (beside) textWidth -= widest;
        qint32 lines = 0;
        const int lineOfText = dc.TextHeight(QStringLiteral("ABCDH"));
        // Every paint measures the open group: line counts are remembered for as long as the
        // width, font and flags they were measured with stay the same.
        const CaptionMeasure measure{textWidth, flags, wrapText_, dc.hdc()->font};
        if (!(measure == captionMeasure_)) {
            captionMeasure_ = measure;
            captionLines_.clear();
        }
        for (const OBButtonPtr& b : items) {
            const QString caption = b->Caption();
            const bool breaks = caption.contains(QLatin1String("\r\n"));
            // A caption without a line break takes one line when wrapping is off, so nothing has
            // to be measured.
            if (!breaks && !wrapText_) {
                lines = std::max(lines, 1);
                continue;
            }
            // Counts are stored by caption text, so items with equal captions share one
            // measurement.
            const auto known = captionLines_.constFind(caption);
            qint32 n = 1;
            if (known != captionLines_.cend()) {
                n = *known;
            } else {
                int l = 0, t = 0, r = textWidth, bottom = 0;
                // Adding 0x400 makes the call calculate instead of draw: bottom comes back as the
                // height of the text block. A height of 39 with lines of 13 means 3 lines.
                dc.DrawText(caption, l, t, r, bottom, flags + 0x400);
                n = lineOfText > 0 ? bottom / lineOfText : 0;
                captionLines_.insert(caption, n);
            }
            lines = std::max(lines, n);
        }
        // Side by side, the taller of icon and text decides; stacked, both heights add up. With B
        // 2, A 2, a picture of 16 and one line of 13, the first gives 4 + max(20, 13) = 24 and the
        // second 4 + 16 + 13 + 4 = 37.
        itemHeight = beside ? 2 * B + std::max(2 * A + tallest, mLineHeight_ * lines)
                            : 2 * A + tallest + mLineHeight_ * lines + 2 * B;
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pGetItemInfo"), kModule);
    }
}

// The caller sets group, area and scroll; this adds the item slots and, for a still frame, the
// arrows and the drop line.
void ctxOutlookBar::pPlaceItems(OBFrameLayout::ItemArea& a, bool arrowsAndDrop) {
    const OBFrameLayout::Edges& e = a.area;
    a.inner = {e.l + 4, e.t + 4, e.r - 4, e.b - 4};
    // An area too low for the margins keeps placed unset, which painting and HitTest both take as
    // having no items.
    if (a.inner.t >= a.inner.b) return;
    a.placed = true;
    pGetItemInfo(a.group, a.itemHeight, a.widest, a.tallest);
    const int h = a.itemHeight;
    // Scrolling starts the walk above the visible area. With slots of 24 and a scroll of 30, the
    // first item spans -30 to -6 and is left out, while the second spans -6 to 18 and is kept, cut
    // by the clip when painted.
    int y = a.inner.t - a.scroll;
    for (const OBButtonPtr& item : a.group->GroupItems()->NewEnum()) {
        if (!item->Visible()) continue;
        if (y + h > a.inner.t) a.itemSlots.push_back({item, {a.inner.l, y, a.inner.r, y + h}});
        y += h;
        // The walk may stop early in a long list. walkEnd is therefore not the length of the list;
        // it tells whether the list reaches the bottom edge.
        if (y > a.inner.b) break;
    }
    a.walkEnd = y;
    if (!arrowsAndDrop) return;
    const int S = mArrowSize_;
    // Reaching the bottom edge exactly is enough for the down arrow to show.
    a.downArrow = y >= a.inner.b;
    // The arrows are squares in the right-hand corners that lie over the items, which is why they
    // are painted last and hit-tested first.
    a.down = {a.inner.r - S, a.inner.b - S, a.inner.r, a.inner.b};
    a.upArrow = a.scroll > 0;
    a.up = {a.inner.r - S, a.inner.t, a.inner.r, a.inner.t + S};
    // The index counts every item, hidden ones too: it is where a dropped item would go.
    if (dropHighlightIdx_ >= 0 && dropHighlightIdx_ <= a.group->GroupItems()->Count()) {
        a.dropLine = true;
        a.dropY = dropHighlightIdx_ * h + a.inner.t - a.scroll;
    }
}

// Computes one frame as plain rectangles and draws nothing. In a still frame one group is open.
// When animating names a second group, both are open and step moves the split between them.
// Headers below the open part are stacked upwards from the bottom edge, the others downwards from
// the top, and the items get what is left. Its lasting effects are rendering the formats and
// possibly raising mGroupHeight_.
OBFrameLayout ctxOutlookBar::pFrameGeometry(qint32 step, const OBButtonPtr& animating) {
    OBFrameLayout f;
    f.step = step;
    f.animating = animating;
    pRenderFormats();
    const qint32 E = familyExtent(
        {rendered_[RndGrpNrm], rendered_[RndGrpHvr], rendered_[RndGrpPrs], rendered_[RndGrpSel]});
    const QList<OBButtonPtr> groups = Groups()->NewEnum();
    const int count = int(groups.size());
    for (const OBButtonPtr& g : groups) {
        const auto pic = g->IconsType() == 1 ? g->LargeIcon() : g->SmallIcon();
        if (!pic) continue;
        // Headers share one height, and here it can grow but not shrink; pCalcMetrics sets it
        // back. A picture of 32 pixels with an extent of 3 asks for 38.
        mGroupHeight_ = std::max(mGroupHeight_, roundPx(pHimetricToPixels(pic->Height()) + 2 * E));
    }
    const int H = mGroupHeight_;
    f.groupHeight = H;
    f.border = rendered_[RndContrl]->BorderSize();
    const int L = f.border, R = clientWidthPx() - f.border;
    const int T0 = f.border, B0 = clientHeightPx() - f.border;
    f.inside = {L, T0, R, B0};
    // Group numbers count from 1, the list from 0.
    auto group = [&](int i) { return groups[i - 1]; };
    auto stops = [&](const OBButtonPtr& g) { return g == selectedGroup_ || (animating && g == animating); };

    // With no selected group in the list kLast stays 1, so the first group counts as the open one.
    // The loop ends at 2 for the same reason: the first group's header belongs to the top stack.
    int B = B0, kLast = 1;
    for (int i = count; i >= 2; --i) {
        const OBButtonPtr g = group(i);
        if (stops(g)) {
            kLast = i;
            break;
        }
        if (!g->Visible()) continue;
        // A header takes H + 1 rows, the separator line and H rows below it. With B at 300 and H
        // 20, B becomes 279: the line fills row 279 and the header runs from 280 to 300.
        B -= H + 1;
        f.bottom.push_back({g, {L, B, R, B + 1}, true, {L, B + 1, R, B + 1 + H}});
    }
    // Starting one row early puts the first separator line outside the inner area, so the first
    // header itself begins at T0.
    int T = T0 - 1, kOpen = kLast;
    for (int i = 1; i <= std::min(kLast, count); ++i) {
        const OBButtonPtr g = group(i);
        if (g->Visible()) {
            ++f.aboveCount;
            f.top.push_back({g, {L, T, R, T + 1}, true, {L, T + 1, R, T + 1 + H}});
            T += H + 1;
        }
        // In an animation this finds the upper of the two open groups, while the loop from the
        // bottom has found the lower one. In a still frame both walks stop at the same group.
        if (stops(g)) {
            kOpen = i;
            break;
        }
    }
    kOpen = std::min(kOpen, kLast);
    f.bottomEdge = B;
    // With no groups at all, kOpen and kLast are 1 while count is 0. This test keeps group() from
    // reading beyond the list.
    const bool openExists = kOpen >= 1 && kOpen <= count;
    if (kOpen == kLast) {
        if (B > T && openExists) {
            f.hasUpper = true;
            f.upper.group = group(kOpen);
            f.upper.area = {L, T, R, B};
            f.upper.scroll = mScrollPos_;
            pPlaceItems(f.upper, true);
        }
        if (groupHighlightIdx_ >= 0) {
            // The index counts the headers above the drop line. From aboveCount on, the line
            // belongs to the lower stack: with H 20, two headers above and B at 279, index 2 gives
            // 42 + 279 - 42 = 279, the top of that stack.
            f.groupDrop = true;
            f.groupDropY = groupHighlightIdx_ * (H + 1);
            if (groupHighlightIdx_ >= f.aboveCount) f.groupDropY += B - (H + 1) * f.aboveCount;
        }
        return f;
    }
    f.animated = true;
    // Counts the headers that slide along with the split, the one of the lower open group
    // included.
    int between = 0;
    for (int i = kOpen + 1; i <= kLast; ++i)
        if (group(i)->Visible()) ++between;
    // What the sliding headers leave is shared by the two item areas. With T 41, B 300, H 20 and
    // one sliding header this is 259 - 21 = 238; step 2 of 5 then puts the split at 41 + 238 * 2 /
    // 6 = 120. Dividing by steps + 1 keeps frames 1 to 5 off both end positions.
    const int freeHeight = (B - T) - (H + 1) * between;
    f.split = T + freeHeight * step / (animationSteps_ + 1);
    if (B > T && openExists) {
        f.hasUpper = true;
        f.upper.group = group(kOpen);
        f.upper.area = {L, T, R, f.split};
        // The first term is the height the lower area takes in this frame. Scrolling the upper
        // items by it as well makes them travel together with the sliding headers instead of being
        // covered by them.
        f.upper.scroll = (B - f.split - (H + 1) * between) + mScrollPos_;
        pPlaceItems(f.upper, false);
    }
    T = f.split;
    for (int i = kOpen + 1; i <= kLast; ++i) {
        const OBButtonPtr g = group(i);
        if (!g->Visible()) continue;
        // Sliding headers keep the spacing of H + 1 rows but carry no separator line.
        f.between.push_back({g, {}, false, {L, T + 1, R, T + 1 + H}});
        T += H + 1;
    }
    if (B > T && kLast >= 1 && kLast <= count) {
        f.hasLower = true;
        f.lower.group = group(kLast);
        f.lower.area = {L, T, R, B};
        pPlaceItems(f.lower, false);
    }
    return f;
}

// Brings mScrollPos_ back between 0 and the end of the open group's list. Scrolling code may
// therefore aim past either end and leave the correction to this method, which also runs before a
// rebuild of the image.
void ctxOutlookBar::pCheckScrollOffset() {
    if (!selectedGroup_) return;
    if (mScrollPos_ < 0) {
        mScrollPos_ = 0;
        return;
    }
    quietly([&] {
        qint32 h = 0, w = 0, t = 0;
        pGetItemInfo(selectedGroup_, h, w, t);
        // Hidden groups and items take no room on screen, so they do not lengthen the list.
        qint32 groups = 0, items = 0;
        for (const OBButtonPtr& g : Groups()->NewEnum())
            if (g->Visible()) ++groups;
        for (const OBButtonPtr& i : selectedGroup_->GroupItems()->NewEnum())
            if (i->Visible()) ++items;
        pRenderFormats();
        // The limit is what headers, items, margins and borders need beyond the height of the bar.
        // Three headers of 21 rows, ten items of 24, a height of 200 and a border of 1 give 63 +
        // 240 - 200 + 8 + 2 = 113. The 8 is the margin of 4 that pPlaceItems leaves above and
        // below the items.
        const qint32 limit = (mGroupHeight_ + 1) * groups + items * h - clientHeightPx() + 8 +
                             2 * rendered_[RndContrl]->BorderSize();
        // When everything fits, the limit is negative and the position goes to 0.
        if (mScrollPos_ > limit) mScrollPos_ = std::max(limit, 0);
    });
}

// The time is counted from the start of the frame, so time spent painting shortens the wait, and a
// frame that took 10 ms or longer does not wait at all.
void ctxOutlookBar::pWaitFrame(qint64 t0) {
    while (clockNow_() < t0 + 10)
        sleep_(1);
}

// Runs the whole movement before it returns, without going back to the event loop. That is why the
// frames use repaint(), which paints at once, and not update().
void ctxOutlookBar::pAnimateScroll(qint32 target) {
    quietly([&] { repaint(); });
    const qint32 start = mScrollPos_;
    for (qint32 n = 1; n <= animationSteps_; ++n) {
        qint64 t0 = 0;
        quietly([&] { t0 = clockNow_(); });
        // Each position is computed from the start, so rounding does not add up and the last frame
        // lands on the target: 0 to 48 in 5 steps gives 9, 19, 28, 38, 48. The 64-bit product
        // keeps large offsets from overflowing.
        mScrollPos_ = start + qint32((qint64(n) * (qint64(target) - start)) / animationSteps_);
        quietly([&] { pCheckScrollOffset(); });
        quietly([&] {
            // pPaintControl marks the image as current, so the repaint that follows shows this
            // frame as it is instead of building another one.
            pPaintControl(0, nullptr);
            repaint();
        });
        quietly([&] { pWaitFrame(t0); });
    }
}

// Opens the group first, then plays the slide from the old group to the new one. It sets
// selectedGroup_ directly instead of through setSelectedGroup, so it raises SelGroupChange itself.
void ctxOutlookBar::pAnimateGroupChange(const OBButtonPtr& group) {
    quietly([&] { repaint(); });
    const OBButtonPtr old = selectedGroup_;
    selectedGroup_ = group;
    emit SelGroupChange();
    mScrollPos_ = 0;
    quietly([&] {
        // The new list starts at the top unless the selected item lies in it; then the scroll is
        // set so that the slide already ends with that item in view.
        if (selectedItem_ && selectedItem_->Parent() == selectedGroup_) EnsureVisible(selectedItem_, false);
    });
    for (qint32 n = 1; n <= animationSteps_; ++n) {
        qint64 t0 = 0;
        quietly([&] { t0 = clockNow_(); });
        // From no group there is nothing to slide away from: only the wait remains.
        if (old && group) {
            quietly([&] {
                // The split lies under whichever group stands higher. If the old group is the
                // upper one its area has to shrink, so the step runs 5, 4, 3, 2, 1; otherwise the
                // new group's area grows with 1 to 5.
                const qint32 u = old->Index() < group->Index() ? animationSteps_ + 1 - n : n;
                pPaintControl(u, old);
                repaint();
            });
        }
        quietly([&] { pWaitFrame(t0); });
    }
    // The steps stop short of the end position, so a still frame with the new group open finishes
    // the slide.
    quietly([&] {
        pPaintControl(0, group);
        repaint();
    });
}

void ctxOutlookBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The edit box was placed for the former size; it is closed, keeping the typed text, before
    // the layout changes.
    quietly([&] { pEndLabelEditWithText(); });
    quietly([&] {
        if (selectedItem_ && selectedItem_->Parent() == selectedGroup_) EnsureVisible(selectedItem_, false);
    });
    quietly([&] { RefreshControl(); });
}

// The common ending of the setters whose value affects the look. Measuring comes before the
// refresh so that the rebuilt image uses new formats, and the three steps are separate so that a
// failed measurement still repaints the bar and tells the container.
void ctxOutlookBar::pRefreshAfterChange() {
    quietly([&] { pCalcMetrics(); });
    quietly([&] { RefreshControl(); });
    quietly([&] { notifyContainer(); });
}

// ---- properties

void ctxOutlookBar::setAllowGroupDrag(bool v) {
    allowGroupDrag_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setAnimationSteps(qint32 v) {
    // A value out of range is replaced by the default, not moved to the nearest limit: 0 and 101
    // both become 5, while 100 stays. The value divides in pAnimateScroll, so it must not be 0.
    animationSteps_ = v < 1 || v > 100 ? 5 : v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setDropHighlightIdx(qint32 v) {
    // Dragging sets this on each move; leaving early for the same value saves a rebuild of the
    // image.
    if (v == dropHighlightIdx_) return;
    dropHighlightIdx_ = v;
    RefreshControl();
}

void ctxOutlookBar::setGroupHighlightIdx(qint32 v) {
    if (v == groupHighlightIdx_) return;
    groupHighlightIdx_ = v;
    RefreshControl();
}

void ctxOutlookBar::setFlatScrollArrows(bool v) {
    flatScrollArrows_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setFont(const OleFontPtr& v) {
    if (!v) return;
    // The bar keeps a copy, so later changes to the caller's font do not reach it. The copy has to
    // be connected before the refresh, so that its own changes are noticed from then on.
    mFont_ = modOB_Globals::CloneFont(*v);
    connectFont();
    pRefreshAfterChange();
}

void ctxOutlookBar::setLabelEdit(qint32 v) {
    // With 0, a further click on the last clicked button, or one on the open group, begins a
    // caption edit in UserControl_MouseUp. Other values leave starting an edit to calls of
    // StartLabelEdit.
    labelEdit_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setMaskColor(qint32 v) {
    maskColor_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setOleDragMode(qint32 v) {
    // With 1 the bar starts drags of its own buttons in pStartButtonDrag. Nothing that is drawn
    // depends on it, so the container is told without a refresh.
    oleDragMode_ = v;
    notifyContainer();
}

void ctxOutlookBar::setOleDropMode(qint32 v) {
    oleDropMode_ = v;
    // The low 16 bits decide whether the widget accepts drops. pStartButtonDrag relies on this
    // line to undo its temporary acceptance.
    setAcceptDrops(qint16(v) != 0);
    notifyContainer();
}

void ctxOutlookBar::setScrollItemsCount(qint32 v) {
    // As with the animation steps, a value outside 1 to 100 falls back to the default, here 2.
    scrollItemsCount_ = v < 1 || v > 100 ? 2 : v;
    notifyContainer();
}

void ctxOutlookBar::setUseSystemFont(bool v) {
    useSystemFont_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setWrapText(bool v) {
    wrapText_ = v;
    pRefreshAfterChange();
}

std::shared_ptr<OBButtons> ctxOutlookBar::Groups() {
    return mTop_->GroupItems();
}

void ctxOutlookBar::setGroups(const std::shared_ptr<OBButtons>& v) {
    // A missing collection raises an error before anything is changed. Otherwise the contents are
    // taken over into the bar's own collection, and the passed object does not become part of the
    // bar.
    if (!v)
        platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet,
                                         QStringLiteral("ctxOutlookBar.Groups"));
    Groups()->setContents(v->Contents());
    pRefreshAfterChange();
}

void ctxOutlookBar::setSelectedGroup(const std::shared_ptr<OBButton>& v) {
    if (v == selectedGroup_) return;
    selectedGroup_ = v;
    RefreshControl();
    emit SelGroupChange();
    // The handlers of the signal may paint, which would mark an image as current that was built
    // before they finished. Refreshing again covers what they changed.
    RefreshControl();
}

void ctxOutlookBar::setSelectedItem(const std::shared_ptr<OBButton>& v) {
    if (v == selectedItem_) return;
    // The value is stored before the signal, so a handler that asks for the selected item gets the
    // new one, and one that sets the same item again returns at the first test instead of looping.
    selectedItem_ = v;
    RefreshControl();
    emit SelItemChange();
    RefreshControl();
}

// ---- formats

OleFontPtr ctxOutlookBar::pGetControlFont() {
    // The font is looked up once and kept until pCalcMetrics drops it, so a change of system
    // settings shows after that method has run.
    if (!mControlFont_) mControlFont_ = useSystemFont_ ? OBMemDC::SystemIconFont() : mFont_;
    return mControlFont_;
}

// Each call hands the current control font on to the root format. Code that renders or builds upon
// the root therefore asks here and not through format(), which leaves the font as it was.
OBFormatDefPtr ctxOutlookBar::FormatControl() {
    const OBFormatDefPtr f = format(FmtContrl);
    f->setParentFont(pGetControlFont());
    return f;
}

OBFormatDefPtr ctxOutlookBar::format(FormatIndex i) {
    return defaultFormat(i);
}

void ctxOutlookBar::setFormat(FormatIndex i, const OBFormatDefPtr& v) {
    // Settings are copied, never the object; none re-applies the stored settings.
    const OBFormatDefPtr source = v ? v : defaultFormat(i);
    format(i)->setContents(source->Contents());
}

// Fills an empty member and tells by its result whether it did, so that defaultFormat applies its
// extra settings once and does not overwrite later changes. Each setting is a step of its own: if
// one fails, the format keeps its initial value for that setting alone.
bool ctxOutlookBar::pCreateFormat(OBFormatDefPtr& member, const QString& name, const OBFormatDefPtr& parent,
                                  qint32 border, qint32 fillType, qint32 horAlignment, qint32 vertAlignment,
                                  qint32 borderColor, qint32 color, qint32 secondColor, qint32 alpha) {
    if (member) return false;
    member = std::make_shared<OBFormatDef>();
    OBFormatDef& f = *member;
    quietly([&] { f.setName(name); });
    quietly([&] { f.setParentFmt(parent); });
    quietly([&] { f.setBorder(border); });
    quietly([&] { f.setBorderColor(borderColor); });
    quietly([&] { f.BackGradient()->setGradientType(fillType); });
    quietly([&] { f.BackGradient()->setColor(color); });
    quietly([&] { f.BackGradient()->setSecondColor(secondColor); });
    quietly([&] { f.BackGradient()->setAlpha(alpha); });
    quietly([&] { f.setHorAlignment(horAlignment); });
    quietly([&] { f.setVertAlignment(vertAlignment); });
    return true;
}

// Returns the stored format or builds it from its row, building the parent first by calling
// itself. The chain ends at the control format, whose row has no parent.
OBFormatDefPtr ctxOutlookBar::defaultFormat(FormatIndex i) {
    if (formats_[i]) return formats_[i];
    const FormatRow& row = kRows[i];
    const OBFormatDefPtr parent =
        row.parent < 0 ? nullptr
                       : (row.parent == FmtContrl ? FormatControl() : format(FormatIndex(row.parent)));
    if (pCreateFormat(formats_[i], QLatin1String(row.name), parent, row.border, row.fill, row.hor, row.vert,
                      row.borderColor, row.color, row.second, row.alpha)) {
        OBFormatDef& f = *formats_[i];
        // Settings for which the table has no column: base values for the root, a sunken border
        // for the pressed group header, and wider padding for items with large icons.
        if (i == FmtContrl) {
            quietly([&] { f.setForeColor(qint32(0x80000008)); });
            quietly([&] { f.setOffsetX(0); });
            quietly([&] { f.setOffsetY(0); });
            quietly([&] { f.setPadding(2); });
            quietly([&] { f.setBorderSunken(0); });
            quietly([&] { f.setParentFont(pGetControlFont()); });
        } else if (i == FmtGrpPrs) {
            quietly([&] { f.setBorderSunken(-1); });
        } else if (i == FmtItmLrg) {
            quietly([&] { f.setPadding(7); });
        }
    }
    return formats_[i];
}

// Fills the whole table in one go. RndContrl is the first entry and doubles as the sign that the
// table has been built.
void ctxOutlookBar::pRenderFormats() {
    if (rendered_[RndContrl]) return;
    for (int i = 0; i < RenderedCount; ++i) {
        const RenderRow& row = kRender[i];
        const OBFormatDefPtr f = row.format == FmtContrl ? FormatControl() : format(FormatIndex(row.format));
        rendered_[i] = f->Render(row.over < 0 ? nullptr : rendered_[row.over]);
    }
}

OBFormatDefPtr ctxOutlookBar::rendered(RenderedIndex i) {
    pRenderFormats();
    return rendered_[i];
}

// ---- persistence

void ctxOutlookBar::InitProperties() {
    // While this is set the setters skip measuring; one pCalcMetrics after the flag is cleared
    // does it for them together.
    mLoadingProps_ = true;
    // A new bar starts with one group, so there is a header to show before the host adds its own.
    quietly([&] { Groups()->Add(QStringLiteral("Button Group")); });
    quietly([&] { setMaskColor(0xFF00FF); });
    quietly([&] { setAnimationSteps(5); });
    quietly([&] { setOleDragMode(0); });
    quietly([&] { setOleDropMode(0); });
    quietly([&] { setScrollItemsCount(2); });
    quietly([&] { setUseSystemFont(true); });
    quietly([&] { setFlatScrollArrows(true); });
    quietly([&] { setWrapText(false); });
    quietly([&] { setAllowGroupDrag(false); });
    quietly([&] { setLabelEdit(1); });
    mLoadingProps_ = false;
    quietly([&] { pCalcMetrics(); });
}

void ctxOutlookBar::ReadProperties(const QByteArray& bagBytes) {
    PropertyBag bag;
    bag.setContents(bagBytes);
    ReadProperties(bag);
}

void ctxOutlookBar::ReadProperties(const PropertyBag& bag) {
    using modOB_ErrorHandling::StepOutcome;
    const QString proc = QStringLiteral("UserControl_ReadProperties");
    // Set before the steps run, because they go through the public setters, which would otherwise
    // measure the bar again and again.
    mLoadingProps_ = true;
    // Each value is one step: Retry reads it again, Ignore goes on, Abort skips the rest.
    std::vector<std::function<void()>> steps;
    // The steps refer to the bag and to locals of this method, so the list must not be used after
    // it returns. Collecting them first is what lets RunBoxedStep run one of them a second time.
    steps.push_back([&] {
        const QVariant v = bag.readProperty(QStringLiteral("Font"), QVariant::fromValue(pDefaultFont()));
        // A value of another type is raised as an error instead of being turned into an empty
        // font, which setFont would quietly ignore.
        if (v.metaType() != QMetaType::fromType<OleFontPtr>())
            platform::com::RaiseRuntimeError(platform::com::err::TypeMismatch,
                                             QStringLiteral("PropertyBag.Font"));
        setFont(v.value<OleFontPtr>());
    });
    for (int i = 0; i < FormatCount; ++i)
        steps.push_back([&, i] {
            // The fallback is the format's present contents, so a bag without this entry leaves
            // the format as it is. The index is captured by value because the loop has ended when
            // the step runs.
            const OBFormatDefPtr f = format(FormatIndex(i));
            f->setContents(BagReads::Bytes(bag, QLatin1String(kRows[i].key), f->Contents()));
        });
    steps.push_back([&] { setMaskColor(BagReads::Long(bag, QStringLiteral("MaskColor"), 0xFF00FF)); });
    steps.push_back([&] {
        const QVariant v = bag.readProperty(QStringLiteral("Groups"), QByteArray());
        // An empty or differently typed value leaves the present groups alone instead of clearing
        // them.
        if (v.metaType().id() == QMetaType::QByteArray && !v.toByteArray().isEmpty())
            Groups()->setContents(v.toByteArray());
    });
    steps.push_back([&] { setAnimationSteps(BagReads::Long(bag, QStringLiteral("AnimationSteps"), 5)); });
    steps.push_back([&] { setOleDragMode(BagReads::Long(bag, QStringLiteral("OleDragMode"), 0)); });
    steps.push_back([&] { setOleDropMode(BagReads::Long(bag, QStringLiteral("OleDropMode"), 0)); });
    steps.push_back([&] { setScrollItemsCount(BagReads::Long(bag, QStringLiteral("ScrollItemsCount"), 2)); });
    steps.push_back([&] { setUseSystemFont(BagReads::Bool(bag, QStringLiteral("UseSystemFont"), true)); });
    steps.push_back(
        [&] { setFlatScrollArrows(BagReads::Bool(bag, QStringLiteral("FlatScrollArrows"), true)); });
    steps.push_back([&] { setWrapText(BagReads::Bool(bag, QStringLiteral("WrapText"), false)); });
    steps.push_back([&] { setAllowGroupDrag(BagReads::Bool(bag, QStringLiteral("AllowGroupDrag"), false)); });
    steps.push_back([&] { setLabelEdit(BagReads::Long(bag, QStringLiteral("LabelEdit"), 1)); });
    for (const auto& step : steps)
        if (modOB_ErrorHandling::RunBoxedStep(proc, kModule, kBoxTitle, step) == StepOutcome::Aborted) break;
    // The closing steps run after an Abort too: a bar left loading would never lay out again.
    mLoadingProps_ = false;
    quietly([&] { pCalcMetrics(); });
}

void ctxOutlookBar::WriteProperties(PropertyBag& bag) {
    using modOB_ErrorHandling::StepOutcome;
    const QString proc = QStringLiteral("UserControl_WriteProperties");
    std::vector<std::function<void()>> steps;
    // The last argument is the default, here and in the steps below. It has to equal the default
    // ReadProperties uses for the same name, so that a property left out of the bag reads back as
    // the value it had.
    steps.push_back([&] {
        bag.writeProperty(QStringLiteral("Font"), QVariant::fromValue(mFont_),
                          QVariant::fromValue(pDefaultFont()));
    });
    // Formats are always written: compared with the bar's own formats they would never be.
    for (int i = 0; i < FormatCount; ++i)
        steps.push_back(
            [&, i] { bag.writeProperty(QLatin1String(kRows[i].key), format(FormatIndex(i))->Contents()); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("MaskColor"), maskColor_, 0xFF00FF); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("Groups"), Groups()->Contents()); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("AnimationSteps"), animationSteps_, 5); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("OleDragMode"), oleDragMode_, 0); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("OleDropMode"), oleDropMode_, 0); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("ScrollItemsCount"), scrollItemsCount_, 2); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("UseSystemFont"), useSystemFont_, true); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("FlatScrollArrows"), flatScrollArrows_, true); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("WrapText"), wrapText_, false); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("AllowGroupDrag"), allowGroupDrag_, false); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("LabelEdit"), labelEdit_, 1); });
    for (const auto& step : steps)
        if (modOB_ErrorHandling::RunBoxedStep(proc, kModule, kBoxTitle, step) == StepOutcome::Aborted) break;
}

// ---- painting

namespace {

constexpr qint32 Hilight3D = qint32(0x80000014);
constexpr qint32 BtnShadow = qint32(0x80000010);

// Packs the alignments as pGetItemInfo does: right (2) with vertically centred (1) gives 2 + 4 =
// 6.
int alignFlags(const OBFormatDef& f) {
    return f.HorAlignment() + 4 * f.VertAlignment();
}

// Red goes into the lowest byte, the order the drawing code expects: red 255, green 128, blue 0
// becomes 0x0080FF.
qint32 oleColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

void ctxOutlookBar::paintEvent(QPaintEvent*) {
    // An image that is current and of the right size is copied as it is. This is how animation
    // frames, drawn before the repaint, reach the screen unchanged.
    if (!imageCurrent_ || image_.size() != size()) UserControl_Paint();
    QPainter painter(this);
    if (painter.isActive() && !image_.isNull()) painter.drawImage(0, 0, image_);
}

// Keeps image_ at the size of the widget. A new image has undefined content, so it has to be
// painted before it is shown.
void ctxOutlookBar::pTurnImageOn() {
    if (image_.size() == size()) return;
    image_ = QImage(size(), QImage::Format_RGB32);
    // A null image is normal for a widget without area. For one with an area it means that the
    // memory was not granted, and that is raised as an error.
    if (image_.isNull() && !size().isEmpty())
        platform::com::RaiseRuntimeError(7, QStringLiteral("ctxOutlookBar"));
}

void ctxOutlookBar::UserControl_Paint() {
    // A modal box here would paint again inside this paint, and a lasting failure would
    // come back for ever: the frame is finished, the failure kept, and the box comes once
    // per distinct failure after the paint has returned.
    auto step = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            // Belongs inside the catch block, while the exception is still the current one.
            modOB_ErrorHandling::TakeCaughtError();
            modOB_ErrorHandling::RecordError(QStringLiteral("UserControl_Paint"), kModule);
            pQueuePaintFailureBox();
        }
    };
    // The hover button is worked out anew for each rebuild, since scrolling can move another
    // button under a resting pointer. It is cleared first because HitTest leaves its argument
    // alone where it finds nothing.
    step([&] { mBtnHover_.reset(); });
    step([&] {
        if (pointer_)
            HitTest(float(pointer_->x() * platform::ui::twipsPerPixelX()),
                    float(pointer_->y() * platform::ui::twipsPerPixelY()), mBtnHover_);
    });
    // The offset is corrected and the image brought to size before painting, because pPaintControl
    // lays out the items from the one and draws into the other.
    step([&] { pCheckScrollOffset(); });
    step([&] { pTurnImageOn(); });
    step([&] { pPaintControl(0, nullptr); });
}

void ctxOutlookBar::pQueuePaintFailureBox() {
    const QString failure = modOB_ErrorHandling::ErrorBoxText();
    // The last reported text alone is remembered: the same failure in the following paints stays
    // quiet, a different one is reported, and no second box is queued while one is waiting.
    if (failure == shownPaintFailure_ || paintBoxQueued_) return;
    shownPaintFailure_ = failure;
    paintBoxQueued_ = true;
    // The queued call runs once control is back in the event loop, after the paint has ended. Qt
    // drops it if the bar is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            paintBoxQueued_ = false;
            // The answer 4 leads to a new paint; other answers leave the image as it is.
            if (modOB_ErrorHandling::ShowErrorBox(kBoxTitle) == 4) RefreshControl();
        },
        Qt::QueuedConnection);
}

// Draws one complete frame into image_ and keeps its geometry in lastFrame_. It needs no paint
// event, so the animations call it directly and then repaint. Most parts are quiet steps: one that
// fails leaves a gap and not an unfinished frame.
void ctxOutlookBar::pPaintControl(qint32 step, const OBButtonPtr& animating) {
    OBFrameLayout f;
    quietly([&] { f = pFrameGeometry(step, animating); });
    if (image_.size() != size()) quietly([&] { pTurnImageOn(); });
    if (image_.isNull()) return;
    // Declared before the surface that draws through it, so it is destroyed after that surface.
    OBDeviceContext context(&image_);
    OBMemDC dc;
    dc.Init(image_.width(), image_.height(), nullptr, &context);
    int L = 0, T = 0, R = dc.Width(), B = dc.Height();
    const OBFormatDefPtr c = rendered_[RndContrl];
    // pPaintBorder moves the four edges inwards by the thickness it drew, so the fills and the
    // clip below stay inside the border.
    quietly([&] { pPaintBorder(dc, L, T, R, B, c->Border(), true, 0, c->BorderColor()); });
    quietly([&] {
        // The ground is laid in the parent's window colour first, because the control's own fill
        // has an alpha setting and may let it show through.
        const QWidget* ambient = parentWidget() ? parentWidget() : this;
        dc.FillRect(L, T, R, B, oleColor(ambient->palette().color(QPalette::Window)));
    });
    quietly(
        [&] { BackgroundFill::pFillGradient(dc, L, T, R, B, c->BackGradient()->settings(), maskColor_); });
    quietly([&] {
        dc.SetClipRect(L, T, R, B);
        dc.setBackStyle(1);
    });
    const auto lineFill = formats_[FmtContrl]->BackGradient()->settings();
    auto headers = [&](const std::vector<OBFrameLayout::Header>& stack) {
        for (const auto& h : stack) {
            if (h.hasLine)
                quietly([&] {
                    BackgroundFill::pFillGradient(dc, h.line.l, h.line.t, h.line.r, h.line.b, lineFill,
                                                  maskColor_);
                });
            pPaintGroup(dc, h.header, h.group);
        }
    };
    // Headers come before items. The items of an area are clipped to its inner rectangle, so they
    // cannot run over headers already drawn.
    headers(f.bottom);
    headers(f.top);
    if (f.hasUpper) pPaintGroupItems(dc, f.upper);
    if (f.animated) {
        // The upper area has set its own clip. The sliding headers and the lower area need
        // everything from the split down, or they would be cut off.
        quietly([&] { dc.SetClipRect(L, f.split, R, f.inside.b); });
        headers(f.between);
        if (f.hasLower) pPaintGroupItems(dc, f.lower);
    } else if (f.groupDrop) {
        quietly([&] { dc.SetClipRect(-1, 0, 0, 0); });
        pPaintDropHilight(dc, f.inside.l, f.groupDropY, f.inside.r);
    }
    quietly([&] { dc.SetClipRect(-1, 0, 0, 0); });
    // Has to be read before Destroy gives up the surface.
    shortenedCaptions_ = dc.ShortenedTexts();
    dc.Destroy();
    // Moving the frame empties f, so this comes after its last use. Marking the image as current
    // comes at the very end, once the frame is finished.
    lastFrame_ = std::move(f);
    imageCurrent_ = true;
}

// Draws the border and hands back the rectangle inside it by changing the four edges, which
// callers use for what they draw next. Styles other than 1, 2 and 3 draw nothing and leave the
// edges where they were.
void ctxOutlookBar::pPaintBorder(OBMemDC& dc, int& x1, int& y1, int& x2, int& y2, qint32 style, bool sunken,
                                 int inset, qint32 colour) {
    OBMemDC::NormalizeRect(x1, y1, x2, y2);
    int thickness = 0;
    switch (style) {
    case 1:
        dc.FrameRect(x1, y1, x2, y2, colour);
        thickness = 1;
        break;
    case 2: {
        // Raised, the light colour lies on the upper and left sides and the dark one opposite;
        // sunken swaps the two.
        const qint32 upperLeft = sunken ? colour : Hilight3D;
        const qint32 lowerRight = sunken ? Hilight3D : colour;
        dc.DrawLine(x1, y1, x2, y1, upperLeft);
        dc.DrawLine(x1, y1, x1, y2, upperLeft);
        dc.DrawLine(x1, y2 - 1, x2, y2 - 1, lowerRight);
        dc.DrawLine(x2 - 1, y1, x2 - 1, y2, lowerRight);
        thickness = 1;
        break;
    }
    case 3:
        // The edge is two pixels thick. An inset of 1, used for group headers, shifts its upper
        // left corner one pixel outwards, and the rectangle then shrinks by 2 - 1 = 1 pixel on
        // each side.
        dc.DrawEdge(x1 - inset, y1 - inset, x2, y2, sunken ? 0xA : 5, 0xF);
        thickness = 2 - inset;
        break;
    default:
        break;
    }
    x1 += thickness;
    y1 += thickness;
    x2 -= thickness;
    y2 -= thickness;
}

void ctxOutlookBar::pPaintCaption(OBMemDC& dc, const QString& caption, int L, int T, int R, int B, int flags,
                                  bool enabled, qint32 foreColor) {
    if (enabled) {
        dc.setForeColor(foreColor);
        dc.DrawText(caption, L, T, R, B, flags);
        return;
    }
    // Embossed: the highlight one pixel down and right, the shadow on top.
    dc.setForeColor(Hilight3D);
    // DrawText takes the edges by reference and may change them, so the highlight is drawn with
    // copies and the shadow still finds the original rectangle.
    int l = L + 1, t = T + 1, r = R + 1, b = B + 1;
    dc.DrawText(caption, l, t, r, b, flags);
    dc.setForeColor(BtnShadow);
    dc.DrawText(caption, L, T, R, B, flags);
}

void ctxOutlookBar::pPaintGroup(OBMemDC& dc, const OBFrameLayout::Edges& e, const OBButtonPtr& group) {
    try {
        const bool enabled = group->Enabled();
        OBFormatDefPtr f;
        // The order of the tests matters. A pressed header looks pressed while the pointer is on
        // it and hovered once the pointer has slid off. Other headers show hover when no button is
        // pressed, and a disabled one skips both looks and falls through to selected or normal.
        if (group == mBtnPressed_ && enabled && group == mBtnHover_)
            f = rendered_[RndGrpPrs];
        else if ((group == mBtnPressed_ && enabled) || (group == mBtnHover_ && !mBtnPressed_ && enabled))
            f = rendered_[RndGrpHvr];
        else if (group == selectedGroup_)
            f = rendered_[RndGrpSel];
        else
            f = rendered_[RndGrpNrm];
        int L = e.l, T = e.t, R = e.r, B = e.b;
        BackgroundFill::pFillGradient(dc, L, T, R, B, f->BackGradient()->settings(), maskColor_);
        // The inset of 1 overlaps the edge with the row above, and the shrunken rectangle is what
        // the icon and caption are placed in.
        pPaintBorder(dc, L, T, R, B, f->Border(), f->BorderSunken() != 0, 1, f->BorderColor());
        const auto pic = group->IconsType() == 1 ? group->LargeIcon() : group->SmallIcon();
        const int w = pic ? roundPx(pHimetricToPixels(pic->Width())) : 0;
        int iconX = 0;
        // A right-aligned caption moves the icon to the right end. Otherwise, with L at 2 and a
        // picture 16 wide, the icon starts at 3 and the caption room at 20. Without a picture the
        // width is 0 and the two pixels of distance remain.
        if (f->HorAlignment() == 2) {
            iconX = R - 1 - w;
            R -= w + 2;
        } else {
            iconX = L + 1;
            L += w + 2;
        }
        if (pic) {
            // Centres the picture in the height inside the border; the format's offsets then shift
            // it, as they do the caption.
            const int iconY = (T + B - roundPx(pHimetricToPixels(pic->Height()))) / 2;
            if (enabled)
                dc.PaintPicture(pic, iconX + f->OffsetX(), iconY + f->OffsetY(), 0, 0, 0, 0, OBMemDC::SrcCopy,
                                maskColor_);
            else
                dc.PaintDisabledPicture(pic, iconX + f->OffsetX(), iconY + f->OffsetY(), 0, 0, 0, 0,
                                        maskColor_, Hilight3D, BtnShadow);
        }
        const int flags = alignFlags(*f) + 0x20 + 0x40000 + 0x10;
        const int p = f->Padding();
        dc.setFont(*f->Font());
        // Padding narrows the caption room from all sides, while the offsets move it without
        // changing its size.
        pPaintCaption(dc, shownCaption(group), L + p + f->OffsetX(), T + p + f->OffsetY(),
                      R - p + f->OffsetX(), B - p + f->OffsetY(), flags, enabled, f->ForeColor());
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintGroup"), kModule);
    }
}

void ctxOutlookBar::pPaintGroupItems(OBMemDC& dc, const OBFrameLayout::ItemArea& a) {
    try {
        if (!a.placed) return;
        // The first and last slots may reach beyond the area when the list is scrolled; the clip
        // cuts them off there.
        dc.SetClipRect(a.inner.l, a.inner.t, a.inner.r, a.inner.b);
        const bool small = a.group->IconsType() == 0;
        for (const auto& s : a.itemSlots)
            pPaintItem(dc, s.slot.l, s.slot.t, s.slot.r, s.slot.b, s.item, a.widest, a.tallest,
                       small ? s.item->SmallIcon() : s.item->LargeIcon());
        // The drop line and the arrows come after the items, so they lie on top of them.
        if (a.dropLine) pPaintDropHilight(dc, a.inner.l, a.dropY, a.inner.r);
        if (a.downArrow) pPaintArrow(dc, a.down, 2, a.group->IconsType());
        if (a.upArrow) pPaintArrow(dc, a.up, 1, a.group->IconsType());
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintGroupItems"), kModule);
    }
}

// Direction 1 is up and 2 is down, the same values UserControl_MouseDown puts into mArrowPressed_
// for the time of its scroll.
void ctxOutlookBar::pPaintArrow(OBMemDC& dc, const OBFrameLayout::Edges& e, int direction, qint32 iconStyle) {
    try {
        const bool pressed = direction == mArrowPressed_;
        const int glyph = direction == 1 ? 0 : 1;
        if (!flatScrollArrows_) {
            dc.DrawFrameControl(e.l, e.t, e.r, e.b, 3, pressed ? glyph + 0x4200 : glyph);
            return;
        }
        // A flat arrow borrows the look of an icon box, pressed or hovered, so it matches the
        // icons of the group it scrolls.
        const OBFormatDefPtr f = iconStyle != 0 ? rendered_[pressed ? RndLIcPrs : RndLIcHvr]
                                                : rendered_[pressed ? RndSIcPrs : RndSIcHvr];
        BackgroundFill::pFillGradient(dc, e.l, e.t, e.r, e.b, f->BackGradient()->settings(), maskColor_);
        int l = e.l, t = e.t, r = e.r, b = e.b;
        pPaintBorder(dc, l, t, r, b, f->Border(), f->BorderSunken() != 0, 0, f->BorderColor());
        OBMemDC glyphDc;
        // The glyph is drawn on a surface of its own, one pixel smaller on each side, so that the
        // box border just drawn stays visible around it.
        glyphDc.Init(e.r - e.l - 2, e.b - e.t - 2);
        const int w = glyphDc.Width(), h = glyphDc.Height();
        // Starting one pixel outside the surface and ending one pixel beyond it cuts off the
        // control's outer edge and leaves its face and glyph.
        glyphDc.DrawFrameControl(-1, -1, w + 1, h + 1, 3, 0x4000 + glyph);
        if (pressed) {
            glyphDc.setDrawMode(7);
            glyphDc.setPen(OBMemDC::CreatePen(0xFFFFFF, 0, 1));
            glyphDc.Rectangle(0, 0, -1, -1, 0xFFFFFF, OBBrush(), -1, OBPen());
        }
        // The face colour is left out, so only the glyph lands on the box.
        glyphDc.TransBlt(dc.hdc(), e.l + 1, e.t + 1, 0, 0, 0, 0, glyphDc.GetPixel(0, 0));
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintArrow"), kModule);
    }
}

void ctxOutlookBar::pPaintDropHilight(OBMemDC& dc, int x1, int y, int x2) {
    try {
        dc.FillRect(x1, y, x2, y + 1, 0);
        for (int i = 0; i <= 4; ++i) {
            // Columns of 9, 7, 5, 3 and 1 pixels, centred on the line, form a triangle pointing
            // inwards at each end.
            dc.DrawLine(x1 + i, y - 4 + i, x1 + i, y + 5 - i, 0);
            dc.DrawLine(x2 - 1 - i, y - 4 + i, x2 - 1 - i, y + 5 - i, 0);
        }
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintDropHilight"), kModule);
    }
}

// Paints from back to front: item box, icon box, picture, caption. The edges L, T, R and B shrink
// as the icon claims its part, and what is left holds the caption. W and Hh are the largest
// picture sizes of the group and not those of this picture, so the icons of a group line up.
void ctxOutlookBar::pPaintItem(OBMemDC& dc, int L, int T, int R, int B, const OBButtonPtr& item, int W,
                               int Hh, const platform::ui::OlePicturePtr& picture) {
    try {
        const bool small = item->Parent()->IconsType() == 0;
        const bool enabled = item->Enabled();
        RenderedIndex fi, ii;
        // The same order of tests as for headers in pPaintGroup. Item box and icon box are picked
        // together, so both show the same state.
        if (item == mBtnPressed_ && enabled && item == mBtnHover_) {
            fi = small ? RndItmPrs : RndItmLrgPrs;
            ii = small ? RndSIcPrs : RndLIcPrs;
        } else if ((item == mBtnPressed_ && enabled) || (item == mBtnHover_ && !mBtnPressed_ && enabled)) {
            fi = small ? RndItmHvr : RndItmLrgHvr;
            ii = small ? RndSIcHvr : RndLIcHvr;
        } else if (item != selectedItem_) {
            fi = small ? RndItmNrm : RndItmLrg;
            ii = small ? RndSIcNrm : RndLIcNrm;
        } else {
            fi = small ? RndItmSel : RndItmLrgSel;
            ii = small ? RndSIcSel : RndLIcSel;
        }
        OBFormatDef& F = *rendered_[fi];
        OBFormatDef& I = *rendered_[ii];
        BackgroundFill::pFillGradient(dc, L, T, R, B, F.BackGradient()->settings(), maskColor_);
        {
            // Copies go to pPaintBorder, because the border size BS is taken off again in the sums
            // below; shrinking the real edges here would count it twice.
            int l = L, t = T, r = R, b = B;
            pPaintBorder(dc, l, t, r, b, F.Border(), F.BorderSunken() != 0, 0, F.BorderColor());
        }
        const int BS = F.BorderSize(), P = F.Padding(), iP = I.Padding();
        // The opposite of the beside test in pGetItemInfo, which has reserved the slot height for
        // the arrangement chosen here.
        const bool stacked = I.HorAlignment() == 1 ||
                             (F.HorAlignment() == I.HorAlignment() && F.VertAlignment() != I.VertAlignment());
        const bool sameVert = F.VertAlignment() == I.VertAlignment();
        int x = 0, y = 0;
        if (I.HorAlignment() == 1) {
            // A centred icon takes no width from the caption; it is stacked, so it takes height
            // below instead.
            x = (L + R - W) / 2;
        } else if (I.HorAlignment() == 2) {
            x = R - BS - P - iP - W;
            if (sameVert || stacked) R -= 2 * (P + BS + iP) + W;
        } else {
            // The icon column is taken from the left. With L 4, no border, P 2, iP 2 and a width
            // of 16 the picture starts at 8 and the caption room at 28.
            x = L + BS + P + iP;
            if (sameVert || stacked) L += BS + 2 * P + 2 * iP + W;
        }
        // When stacked, the caption gives up height on the side where the icon sits. A vertically
        // centred icon takes none.
        if (I.VertAlignment() == 1) {
            y = (T + B - Hh) / 2;
        } else if (I.VertAlignment() == 2) {
            y = B - BS - iP - Hh;
            if (stacked) B -= BS + Hh + 2 * iP;
        } else {
            y = T + BS + P + iP;
            if (stacked) T += BS + Hh + 2 * iP;
        }
        {
            // The icon box surrounds the largest picture of the group by its padding, so boxes
            // have the same size even around smaller pictures.
            int l = x - iP, t = y - iP, r = x + W + iP, b = y + Hh + iP;
            BackgroundFill::pFillGradient(dc, l, t, r, b, I.BackGradient()->settings(), maskColor_);
            pPaintBorder(dc, l, t, r, b, I.Border(), I.BorderSunken() != 0, 0, I.BorderColor());
        }
        if (picture) {
            // A smaller picture is centred in the space of the largest: 16 pixels in 32 leaves 8
            // on the left.
            const int px = x + roundPx(W - pHimetricToPixels(picture->Width())) / 2 + I.OffsetX();
            const int py = y + roundPx(Hh - pHimetricToPixels(picture->Height())) / 2 + I.OffsetY();
            if (enabled)
                dc.PaintPicture(picture, px, py, 0, 0, 0, 0, OBMemDC::SrcCopy, maskColor_);
            else
                dc.PaintDisabledPicture(picture, px, py, 0, 0, 0, 0, maskColor_, Hilight3D, BtnShadow);
        }
        // Padding and border come off each side, and the offsets move the whole rectangle.
        L += P + BS + F.OffsetX();
        T += P + BS + F.OffsetY();
        R += -P - BS + F.OffsetX();
        B += -P - BS + F.OffsetY();
        dc.setFont(*F.Font());
        int flags = alignFlags(F);
        const QString caption = shownCaption(item);
        if (wrapText_ || caption.contains(QLatin1String("\r\n"))) {
            flags += 0x10 + 0x40000;
            int l = L, t = 0, r = R, bottom = B;
            // A measuring call on copies: bottom becomes the height of the wrapped block, while
            // the real edges stay as they are.
            dc.DrawText(caption, l, t, r, bottom, flags + 0x400);
            const int h = bottom;
            // The surface aligns only single lines, so a block is placed here.
            if (F.VertAlignment() == 1)
                T += (B - T - h) / 2;
            else if (F.VertAlignment() == 2)
                T = B - h;
        } else {
            flags += 0x10 + 0x20 + 0x40000;
        }
        pPaintCaption(dc, caption, L, T, R, B, flags, enabled, F.ForeColor());
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintItem"), kModule);
    }
}

// ---- hit testing and scrolling into view

qint32 ctxOutlookBar::HitTest(float X, float Y, std::shared_ptr<OBButton>& oBtn) {
    // Results: 0 outside the bar, 1 a header, 2 an item, 3 the up arrow, 4 the down arrow, 5
    // elsewhere in the bar, 6 the item area where no item lies. oBtn is set for 1 and 2, cleared
    // for 3 and 4, and otherwise keeps what it held. After a failure the result is the code
    // reached so far.
    qint32 code = 0;
    try {
        const int tpp = platform::ui::twipsPerPixelX();
        if (X < 0 || X > float(width() * tpp) || Y < 0 || Y > float(height() * tpp)) return 0;
        // The coordinates arrive in twips. Rounding comes before the division, so a float a little
        // under a pixel boundary still counts as that pixel: 29.9 gives 30 / 15 = 2.
        const int x = int(std::lround(X)) / tpp, y = int(std::lround(Y)) / platform::ui::twipsPerPixelY();
        code = 5;
        const int W = width();
        // The geometry is computed anew instead of taken from lastFrame_, so the answer fits the
        // present state even when the image is stale. No animation is passed, so it describes a
        // still frame.
        const OBFrameLayout f = pFrameGeometry(0, nullptr);
        // A header above the open group answers with its line and the last column; one below it
        // with the row under it and without the last column.
        for (const auto& h : f.top)
            if (x >= 1 && x <= W - 1 && y >= h.line.t && y < h.header.b) {
                oBtn = h.group;
                return 1;
            }
        for (const auto& h : f.bottom)
            if (x >= 1 && x < W - 1 && y >= h.header.t && y <= h.header.b) {
                oBtn = h.group;
                return 1;
            }
        // Closed up between the headers, or too low for its margins, the open group has no items
        // to hit.
        if (!f.hasUpper || !f.upper.placed) return 5;
        const OBFrameLayout::ItemArea& a = f.upper;
        if (x < a.inner.l || x >= a.inner.r || y < a.inner.t || y >= a.inner.b) return 5;
        code = 6;
        auto within = [&](const OBFrameLayout::Edges& e) {
            return x >= e.l && x < e.r && y >= e.t && y < e.b;
        };
        // The arrows cover parts of items, so they are asked before the slots.
        if (a.upArrow && within(a.up)) {
            oBtn.reset();
            return 3;
        }
        if (a.downArrow && within(a.down)) {
            oBtn.reset();
            return 4;
        }
        for (const auto& s : a.itemSlots)
            if (y >= s.slot.t && y < s.slot.b) {
                oBtn = s.item;
                return 2;
            }
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("HitTest"), kModule);
    }
    return code;
}

// Brings an item into view, opening its group first if another one is open. Groups and items
// without a parent are ignored. With bAnimate the scrolling runs as an animation before the call
// returns; without it the new offset is set and the caller refreshes.
void ctxOutlookBar::EnsureVisible(const std::shared_ptr<OBButton>& oBtn, bool bAnimate) {
    try {
        if (!oBtn || oBtn->Class() != 0 || !oBtn->Parent()) return;
        const OBButtonPtr group = oBtn->Parent();
        if (group != selectedGroup_) setSelectedGroup(group);
        pRenderFormats();
        qint32 c = 0, d = 0;
        for (const OBButtonPtr& g : Groups()->NewEnum())
            if (g->Visible()) ++c;
        // d becomes the item's place among the visible ones, counted from 1, because hidden items
        // take no slot.
        for (const OBButtonPtr& i : group->GroupItems()->NewEnum()) {
            if (i->Visible()) ++d;
            if (i == oBtn) break;
        }
        qint32 h = 0, w = 0, t = 0;
        pGetItemInfo(group, h, w, t);
        // The height left for items once headers, borders and margins are taken off. A bar 200
        // high with three headers of 21 rows and a border of 1 leaves 200 - 63 - 10 + 1 = 128.
        const qint32 area =
            clientHeightPx() - c * (mGroupHeight_ + 1) - 2 * (rendered_[RndContrl]->BorderSize() + 4) + 1;
        auto scrollTo = [&](qint32 target) {
            if (bAnimate)
                pAnimateScroll(target);
            else
                mScrollPos_ = target;
        };
        // The smallest offset that shows the bottom of the item. Item 8 with slots of 24 in an
        // area of 128 needs 192 - 128 + 1 = 65; an offset from there up to 7 * 24 = 168 is left
        // alone.
        const qint32 lowest = std::max(d * h - area + 1, 0);
        if (mScrollPos_ < lowest) scrollTo(lowest);
        // The top of the item wins when the item is taller than the area.
        if (mScrollPos_ > (d - 1) * h) scrollTo((d - 1) * h);
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("EnsureVisible"), kModule);
    }
}

// ---- mouse and keyboard

namespace {

// Looks from a button in one direction for the nearest sibling that is visible and enabled. With
// self set, the button itself may be the answer. It does not wrap round: at either end the result
// is null, which UserControl_KeyDown takes as the signal to change groups.
OBButtonPtr neighbour(const OBButtonPtr& b, bool self, int direction) {
    if (!b) return nullptr;
    if (self && b->Enabled() && b->Visible()) return b;
    const OBButtonPtr parent = b->Parent();
    if (!parent) return nullptr;
    const auto siblings = parent->GroupItems();
    for (qint32 i = b->Index() + direction; i >= 1 && i <= siblings->Count(); i += direction) {
        const OBButtonPtr s = siblings->Item(i);
        if (s->Visible() && s->Enabled()) return s;
    }
    return nullptr;
}

} // namespace

OBButtonPtr ctxOutlookBar::pNextButton(const OBButtonPtr& b, bool self) {
    return neighbour(b, self, 1);
}

OBButtonPtr ctxOutlookBar::pPreviousButton(const OBButtonPtr& b, bool self) {
    return neighbour(b, self, -1);
}

bool ctxOutlookBar::pInTree(const OBButtonPtr& b) const {
    // A button belongs to the bar when every link up to the root holds it.
    OBButtonPtr child = b;
    // Having a parent is not enough, since the parent's collection has to hold the button too. A
    // null button gives false, and the root itself counts as in the tree.
    while (child && child != mTop_) {
        const OBButtonPtr parent = child->Parent();
        if (!parent || !parent->frGroupItems() || !parent->frGroupItems()->Exists(child)) return false;
        child = parent;
    }
    return child == mTop_;
}

void ctxOutlookBar::pForgetRemoved() {
    // Host code runs inside every event: it may have removed what the bar holds.
    for (OBButtonPtr* held : {&mBtnHover_, &mBtnPressed_, &mBtnLastClick_})
        if (*held && !pInTree(*held)) held->reset();
}

void ctxOutlookBar::pSetHover(const OBButtonPtr& b) {
    if (b == mBtnHover_) return;
    mBtnHover_ = b;
    RefreshControl();
}

void ctxOutlookBar::UserControl_MouseDown(qint16 Button, qint16 Shift, float X, float Y) {
    // A press anywhere on the bar ends a running edit and keeps its text, before the host hears of
    // the press.
    quietly([&] { pEndLabelEditWithText(); });
    // Remembered for any button: UserControl_MouseMove measures the distance from here to tell a
    // drag from a click.
    mDragStartX_ = X;
    mDragStartY_ = Y;
    emit MouseDown(Button, Shift, X, Y);
    pForgetRemoved();
    if (!(Button & platform::ui::button::Left)) return;
    qint32 code = 0;
    quietly([&] { code = HitTest(X, Y, mBtnPressed_); });
    // A disabled button gets no hover or pressed look. It stays in mBtnPressed_, and
    // UserControl_MouseUp refuses to click it.
    if (mBtnPressed_ && !mBtnPressed_->Enabled()) return;
    mBtnHover_ = mBtnPressed_;
    if (code == 3 || code == 4) {
        // Set for the time of the scroll, which runs to its end inside this call, so its frames
        // show the arrow pressed.
        mArrowPressed_ = code == 3 ? 1 : 2;
        quietly([&] {
            qint32 h = 0, w = 0, t = 0;
            // With no selection the layout shows the first group as open, so its slot height is
            // the one that counts. Slots of 24 and two items per step move the list by 48.
            pGetItemInfo(selectedGroup_ ? selectedGroup_ : Groups()->Item(1), h, w, t);
            const qint32 by = h * scrollItemsCount_;
            pAnimateScroll(mScrollPos_ + (code == 3 ? -by : by));
        });
        mArrowPressed_ = 0;
    }
    RefreshControl();
}

void ctxOutlookBar::UserControl_MouseMove(qint16 Button, qint16 Shift, float X, float Y) {
    if (mHoverX_ >= 0 && (std::abs(X - mHoverX_) > mHoverTolX_ || std::abs(Y - mHoverY_) > mHoverTolY_))
        mHoverX_ = -1;
    const float dragX = float(2 * platform::ui::twipsPerPixelX()),
                dragY = float(2 * platform::ui::twipsPerPixelY());
    // More than two pixels from the press in either direction makes it a drag. A negative start
    // means no press is waiting to become one.
    if (mDragStartX_ >= 0 && (std::abs(X - mDragStartX_) > dragX || std::abs(Y - mDragStartY_) > dragY)) {
        float sx = mDragStartX_, sy = mDragStartY_;
        qint16 b = Button, s = Shift;
        // Cleared before the signal, so one press reports one drag. The reported position is where
        // the press was, not where the pointer is now.
        mDragStartX_ = -1;
        emit MouseDragged(b, s, sx, sy);
        pForgetRemoved();
        quietly([&] { pStartButtonDrag(); });
    }
    emit MouseMove(Button, Shift, X, Y);
    pForgetRemoved();
    // The left button is up although no release was seen here, so the pressed look is taken back.
    if (!(Button & platform::ui::button::Left) && mBtnPressed_) {
        mBtnPressed_.reset();
        RefreshControl();
    }
    // No hover tracking under the edit box.
    if (mBtnEdit_) return;
    OBButtonPtr hit;
    qint32 code = 0;
    quietly([&] { code = HitTest(X, Y, hit); });
    // The tooltip changes with the button under the pointer, not with each move.
    if (hit != mBtnHover_) {
        pSetHover(hit);
        quietly([&] { pSetToolTipText(hit ? hit->ToolTipText() : QString()); });
    }
    if (code == 1)
        setCursor(mHandCursor_);
    else
        unsetCursor();
}

void ctxOutlookBar::UserControl_MouseUp(qint16 Button, qint16 Shift, float X, float Y) {
    quietly([&] { pEndLabelEditWithText(); });
    mDragStartX_ = -1;
    emit MouseUp(Button, Shift, X, Y);
    pForgetRemoved();
    if (!(Button & platform::ui::button::Left)) return;
    quietly([&] { HitTest(X, Y, mBtnHover_); });
    if (mBtnHover_) {
        // A local reference keeps the button alive and known while the signals below run host
        // code, which may reset mBtnHover_.
        const OBButtonPtr b = mBtnHover_;
        // A click needs the press and the release on the same enabled button.
        if (b->Enabled() && b == mBtnPressed_) {
            emit ButtonClick(b);
            pForgetRemoved();
            const bool stillHere = pInTree(b);
            // With automatic editing on, a click on the button clicked last, or on the open group,
            // starts the waiting time. The position is kept so that moving away cancels it.
            if (stillHere && labelEdit_ == 0 && (b == mBtnLastClick_ || b == selectedGroup_)) {
                mHoverX_ = X;
                mHoverY_ = Y;
                quietly([&] {
                    if (!hoverTimer_) {
                        hoverTimer_ = new QTimer(this);
                        hoverTimer_->setSingleShot(true);
                        connect(hoverTimer_, &QTimer::timeout, this, &ctxOutlookBar::pHoverReport);
                    }
                    hoverTimer_->start(mHoverTime_);
                });
            }
            // Stored after the test above, so a first click on an item just records it and the
            // next one can begin an edit.
            mBtnLastClick_ = stillHere ? b : nullptr;
            mBtnPressed_.reset();
            // An item is selected and scrolled into view; a group that is not open yet slides
            // open. Checking the tree again after the selection is needed because setSelectedItem
            // raises a signal.
            if (stillHere && b->Class() == 0) {
                quietly([&] { setSelectedItem(b); });
                pForgetRemoved();
                if (selectedItem_ && pInTree(selectedItem_))
                    quietly([&] { EnsureVisible(selectedItem_, true); });
            } else if (stillHere && b->Class() == 1 && b != selectedGroup_) {
                quietly([&] { pAnimateGroupChange(b); });
                pForgetRemoved();
            }
        } else {
            mBtnPressed_.reset();
        }
    }
    RefreshControl();
}

void ctxOutlookBar::UserControl_Click() {
    emit Click();
    pForgetRemoved();
}

void ctxOutlookBar::UserControl_DblClick() {
    emit DblClick();
    pForgetRemoved();
    if (mBtnHover_) emit ButtonDblClick(mBtnHover_);
    pForgetRemoved();
}

void ctxOutlookBar::UserControl_KeyDown(qint16 KeyCode, qint16 Shift) {
    using modOB_ErrorHandling::StepOutcome;
    namespace vk = platform::ui::vk;
    emit KeyDown(KeyCode, Shift);
    pForgetRemoved();
    OBButtonPtr target;
    bool found = false;
    std::vector<std::function<void()>> steps;
    // The first step finds where to go and the second goes there, so that an error box can repeat
    // one without the other.
    steps.push_back([&] {
        if (!selectedGroup_) return;
        // The page keys act as an arrow with Shift 2, which means changing to the next or previous
        // group.
        if (KeyCode == vk::Next) {
            KeyCode = vk::Down;
            Shift = 2;
        } else if (KeyCode == vk::Prior) {
            KeyCode = vk::Up;
            Shift = 2;
        }
        if (KeyCode != vk::Up && KeyCode != vk::Down) return;
        const bool up = KeyCode == vk::Up;
        const auto items = selectedGroup_->GroupItems();
        if (Shift == 0) {
            if (!selectedItem_) {
                if (items->Count() > 0) target = items->Item(1);
            } else {
                target = up ? pPreviousButton(selectedItem_, false) : pNextButton(selectedItem_, false);
                // Past the last usable item the same key press goes on into the neighbouring
                // group.
                if (!target) Shift = 2;
            }
        }
        if (Shift == 2) {
            const OBButtonPtr g =
                up ? pPreviousButton(selectedGroup_, false) : pNextButton(selectedGroup_, false);
            if (g) {
                g->setSelected(true);
                const auto gi = g->GroupItems();
                if (gi->Count() > 0) {
                    // Going up enters the new group at its last usable item, going down at its
                    // first.
                    target =
                        up ? pPreviousButton(gi->Item(gi->Count()), true) : pNextButton(gi->Item(1), true);
                    if (target) {
                        target->setSelected(true);
                        if (up) {
                            qint32 h = 0, w = 0, t = 0;
                            pGetItemInfo(g, h, w, t);
                            // An offset past the end of the list, which pCheckScrollOffset pulls
                            // back to the limit. Moving up thus enters the group from the bottom.
                            mScrollPos_ = gi->Count() * h;
                        } else {
                            mScrollPos_ = 0;
                        }
                    }
                }
            } else if (items->Count() > 0) {
                target = up ? pNextButton(items->Item(1), true)
                            : pPreviousButton(items->Item(items->Count()), true);
            }
        }
        // Set at the very end, so the second step does nothing after a failure, for another key,
        // or without an open group.
        found = true;
    });
    steps.push_back([&] {
        if (!found) return;
        pForgetRemoved();
        if (target && pInTree(target)) {
            target->setSelected(true);
            if (pInTree(target)) EnsureVisible(target, true);
        } else {
            mScrollPos_ = 0;
        }
    });
    for (const auto& step : steps)
        if (modOB_ErrorHandling::RunBoxedStep(QStringLiteral("UserControl_KeyDown"), kModule, kBoxTitle,
                                              step) == StepOutcome::Aborted)
            break;
}

// Qt's events mapped onto the handlers above, in twips.

void ctxOutlookBar::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Kept in pixels for UserControl_Paint, which looks up the button under the pointer from it.
    // The handlers get twips.
    pointer_ = p;
    UserControl_MouseDown(qint16(platform::ui::mouseButton(event->button())),
                          qint16(platform::ui::shiftState(event->modifiers())),
                          float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())));
}

void ctxOutlookBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointer_ = p;
    qint16 buttons = 0;
    // A press or release names one button, while a move reports the set of buttons held, joined
    // bit by bit.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (event->buttons() & b) buttons = qint16(buttons | platform::ui::mouseButton(b));
    UserControl_MouseMove(buttons, qint16(platform::ui::shiftState(event->modifiers())),
                          float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())));
}

void ctxOutlookBar::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointer_ = p;
    const int button = platform::ui::mouseButton(event->button());
    UserControl_MouseUp(qint16(button), qint16(platform::ui::shiftState(event->modifiers())),
                        float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())));
    // The control's click follows the release of a left press.
    if (button == platform::ui::button::Left) UserControl_Click();
}

void ctxOutlookBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // The double click is reported first and then handled as a press, so its release can click the
    // button again.
    pointer_ = event->position().toPoint();
    if (event->button() == Qt::LeftButton) UserControl_DblClick();
    // The second press of a double click is an ordinary press.
    mousePressEvent(event);
}

void ctxOutlookBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Taken by the subclasser's call already.
    if (ownAttached_) return;
    pointer_.reset();
    // The point (-1, -1) lies outside the bar, so HitTest finds nothing and the hover look and
    // tooltip are cleared. The Leave branch of pWndProcBefore does the same when the subclasser is
    // attached.
    UserControl_MouseMove(0, 0, -1, -1);
}

void ctxOutlookBar::keyPressEvent(QKeyEvent* event) {
    qint16 code = qint16(platform::ui::keyCode(event));
    const qint16 shift = qint16(platform::ui::shiftState(event->modifiers()));
    UserControl_KeyDown(code, shift);
    const QString text = event->text();
    // The character follows the key code as a second signal when the key produces text whose first
    // character is below 256.
    if (!text.isEmpty() && text.at(0).unicode() < 256) {
        qint16 ascii = qint16(text.at(0).unicode());
        emit KeyPress(ascii);
    }
}

void ctxOutlookBar::keyReleaseEvent(QKeyEvent* event) {
    qint16 code = qint16(platform::ui::keyCode(event));
    qint16 shift = qint16(platform::ui::shiftState(event->modifiers()));
    emit KeyUp(code, shift);
}

// ---- caption editing

QString ctxOutlookBar::shownCaption(const OBButtonPtr& b) const {
    // While a caption is being edited its button is painted without text, so the old caption does
    // not show around the edit box.
    return b && b == mBtnEdit_ ? QString() : b->Caption();
}

void ctxOutlookBar::pHoverReport() {
    if (mHoverX_ >= 0) pRequestLabelEdit();
}

void ctxOutlookBar::pRequestLabelEdit() {
    // A held button (or any grab) means the user is still doing something else.
    if (QWidget::mouseGrabber() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    bool cancel = false;
    emit BeforeLabelEdit(cancel);
    // Host code has run, and the button clicked last may be gone. StartLabelEdit then gets null
    // and falls back to the selection.
    pForgetRemoved();
    if (cancel) return;
    OBButtonPtr b = mBtnLastClick_;
    StartLabelEdit(b);
}

// Edits the given button or, without one, the selected item, and failing that the open group. An
// edit already running is finished first, with its text kept. A hidden or removed button ends the
// attempt with no edit open.
void ctxOutlookBar::StartLabelEdit(std::shared_ptr<OBButton>& oBtn) {
    quietly([&] { pEndLabelEditWithText(); });
    mBtnEdit_ = oBtn ? oBtn : selectedItem_ ? selectedItem_ : selectedGroup_;
    if (!mBtnEdit_) return;
    if (!mBtnEdit_->Visible() || !pInTree(mBtnEdit_)) {
        mBtnEdit_.reset();
        return;
    }
    quietly([&] {
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber == this) releaseMouse();
    });
    // Cancels an edit still waiting on the timer, which would otherwise start over this one.
    mHoverX_ = -1;
    quietly([&] { pSetToolTipText(QString()); });
    // Needed later to tell whether the text changed, and to restore it after Escape or a refusal.
    mEditOldCaption_ = mBtnEdit_->Caption();
    // Scrolling comes before the box is placed, since its position depends on mScrollPos_.
    quietly([&] { EnsureVisible(mBtnEdit_, true); });
    quietly([&] { pRenderFormats(); });
    // pEndLabelEdit hides the former box but does not delete it; that happens here. The filter
    // goes first, so that events raised by the deletion do not come back into the bar.
    if (mLabelEdit_) {
        mLabelEdit_->removeEventFilter(this);
        delete mLabelEdit_;
        mLabelEdit_ = nullptr;
    }
    // Group captions, and items whose format cannot be read, are edited centred.
    mEditAlign_ = 1;
    quietly([&] {
        if (mBtnEdit_->Class() == 0)
            mEditAlign_ =
                rendered_[mBtnEdit_->Parent()->IconsType() == 0 ? RndItmNrm : RndItmLrg]->HorAlignment();
    });
    mLabelEdit_ = new QLineEdit(this);
    mLabelEdit_->setObjectName(QStringLiteral("LabelEdit"));
    mLabelEdit_->setFrame(false);
    quietly([&] { mLabelEdit_->setFont(pGetControlFont()->toQFont()); });
    mLabelEdit_->setText(mEditOldCaption_);
    mLabelEdit_->installEventFilter(this);
    // The box is sized again as the text grows or shrinks.
    connect(mLabelEdit_, &QLineEdit::textChanged, this, [this] { quietly([&] { pSizeLabelEdit(); }); });
    quietly([&] { pSizeLabelEdit(); });
    mLabelEdit_->raise();
    mLabelEdit_->selectAll();
    mLabelEdit_->show();
    mLabelEdit_->setFocus();
    RefreshControl();
}

// Works out where the caption being edited is drawn and lays the box over it. The sums repeat
// those of pFrameGeometry and pPaintItem, so a change to the layout there has to be made here too.
void ctxOutlookBar::pSizeLabelEdit() {
    if (!mBtnEdit_ || !mLabelEdit_) return;
    pRenderFormats();
    const double W = clientWidthPx(), H = clientHeightPx();
    const qint32 border = rendered_[RndContrl]->BorderSize();
    const qint32 G = mGroupHeight_;
    const QString text = mLabelEdit_->text();
    const auto editFont = std::make_shared<platform::ui::OleFont>(mLabelEdit_->font());
    int x = 0, y = 0, width = 0, height = 0;
    if (mBtnEdit_->Class() == 1) {
        const qint32 p = mBtnEdit_->Position();
        // Headers below the open group are counted from the bottom edge. With a height of 300, no
        // border, G 20 and the last of four groups this gives 300 - 21 + 1 = 280, the header top
        // that pFrameGeometry finds.
        if (selectedGroup_ && p > selectedGroup_->Position()) {
            const qint32 last = Groups()->Item(Groups()->Count())->Position();
            y = int(std::nearbyint(H - border - (last - p + 1) * (G + 1) + 1));
        } else {
            // Headers down to the open one are counted from the top: the second, with G 20 and no
            // border, starts at 21.
            y = (G + 1) * (p - 1) + border;
        }
        x = border;
        width = int(std::nearbyint(W - 2 * border));
        OBMemDC dc;
        dc.setFont(*editFont);
        int l = border + 4, t = 0, r = border + width - 4, b = 0;
        // Measures the wrapped text, with a space added, between the inner edges; the box becomes
        // as high as that needs but not lower than the header.
        dc.DrawText(text + QLatin1Char(' '), l, t, r, b, 0x400 + 0x10);
        height = std::max(b - t + 4, G);
    } else {
        const OBButtonPtr g = mBtnEdit_->Parent();
        const bool small = g->IconsType() == 0;
        const OBFormatDef& F = *rendered_[small ? RndItmNrm : RndItmLrg];
        const OBFormatDef& I = *rendered_[small ? RndSIcNrm : RndLIcNrm];
        qint32 h = 0, iw = 0, ih = 0;
        pGetItemInfo(g, h, iw, ih);
        // The headers down to the item's own group, then the slots before the item. The 3 is the
        // margin of 4 less the one row by which the first header starts early. Group 2, item 3,
        // slots of 24, G 20, border 1 and no scroll give 42 + 48 + 1 + 3 = 94.
        int top = (G + 1) * g->Position() + (mBtnEdit_->Position() - 1) * h - mScrollPos_ + border + 3;
        int bottom = top + h, left = border + 4, right = int(std::nearbyint(W - (border + 4)));
        // The stacked arrangement of pPaintItem. The lines below take the icon's part off the same
        // side as painting does.
        const bool u = (F.HorAlignment() == I.HorAlignment() && F.VertAlignment() != I.VertAlignment()) ||
                       I.HorAlignment() == 1;
        const bool beside = F.VertAlignment() == I.VertAlignment() || u;
        if (I.HorAlignment() == 2 && beside)
            right -= 2 * (F.BorderSize() + F.Padding() + I.Padding()) + iw;
        else if (I.HorAlignment() == 0 && beside)
            left += F.BorderSize() + 2 * F.Padding() + 2 * I.Padding() + iw;
        if (u && I.VertAlignment() == 2)
            bottom -= F.BorderSize() + ih + 2 * I.Padding();
        else if (u && I.VertAlignment() == 0)
            top += F.BorderSize() + ih + 2 * I.Padding();
        const int inset = F.Padding() + F.BorderSize();
        // The caption rectangle, widened by two pixels on each side for the box around the text.
        const int l2 = left + inset + F.OffsetX() - 2, t2 = top + inset + F.OffsetY() - 2;
        const int r2 = right - inset + F.OffsetX() + 2, b2 = bottom - inset + F.OffsetY() + 2;
        OBMemDC dc;
        dc.setFont(*pGetControlFont());
        // The box is 16 pixels wider than its text until it fills the caption's width: text of 60
        // gives 76.
        width = std::min(int(std::nearbyint(dc.TextWidth(text) + 16.0)), r2 - l2);
        x = mEditAlign_ == 0 ? l2 : mEditAlign_ == 1 ? (l2 + r2 - width) / 2 : r2 - width;
        int textHeight = dc.TextHeight(text);
        // Centred captions are measured with line breaks inside the full width, so a long text
        // asks for a higher box.
        if (F.HorAlignment() == 1) {
            dc.setFont(*editFont);
            int l = l2 + 4, t = 0, r = r2 - 4, b = 0;
            // Edit-control, calculating and word-breaking flags with the format's alignment.
            dc.DrawText(text + QLatin1Char(' '), l, t, r, b, alignFlags(F) + 0x2000 + 0x400 + 0x10);
            textHeight = b - t;
        }
        height = textHeight + 4;
        y = F.VertAlignment() == 0 ? t2 : F.VertAlignment() == 1 ? (t2 + b2 - height) / 2 : b2 - height;
        // A box higher than the slot starts at the caption's top and reaches downwards, instead of
        // rising over the item above.
        y = std::max(y, t2);
    }
    const QRect want(x, y, width, height);
    // Setting the same geometry again is skipped, as this runs on each change of the text.
    if (mLabelEdit_->geometry() != want) mLabelEdit_->setGeometry(want);
}

void ctxOutlookBar::pEndLabelEditWithText() {
    if (!mBtnEdit_ || !mLabelEdit_) return;
    QString text = mLabelEdit_->text();
    pEndLabelEdit(text);
}

void ctxOutlookBar::pEndLabelEdit(QString& NewCaption) {
    if (mLabelEdit_) {
        // A hidden box means the edit is over already, for example when hiding it has just taken
        // the focus away and the filter calls in here again.
        if (mLabelEdit_->isHidden()) return;
        // Hidden before anything else: the focus loss that hiding causes must find the edit over.
        mLabelEdit_->hide();
    }
    // The member is emptied before host code runs, so a nested call finds no edit, and from here
    // on the button paints its caption again.
    const OBButtonPtr b = std::exchange(mBtnEdit_, nullptr);
    if (!b) return;
    bool cancel = false;
    // Unchanged text raises no signal. The host may alter the new caption or refuse it, as both
    // arguments are read again below.
    if (NewCaption != mEditOldCaption_) {
        quietly([&] { emit AfterLabelEdit(cancel, NewCaption); });
        pForgetRemoved();
    }
    quietly([&] { b->setCaption(cancel ? mEditOldCaption_ : NewCaption); });
    RefreshControl();
}

bool ctxOutlookBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mLabelEdit_ && mLabelEdit_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The Enter key of the number pad comes with the keypad modifier, which is let
            // through. With Shift, Ctrl or Alt the key stays with the edit box.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                quietly([&] { pEndLabelEditWithText(); });
                return true;
            }
            if (plain && key->key() == Qt::Key_Escape) {
                // Handing in the old caption counts as no change, so Escape ends the edit without
                // AfterLabelEdit.
                QString old = mEditOldCaption_;
                quietly([&] { pEndLabelEdit(old); });
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box keeps the text. The event is not swallowed, so the edit box handles
            // its loss of focus as usual.
            quietly([&] { pEndLabelEditWithText(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- tooltips and window messages

void ctxOutlookBar::pSetToolTipText(const QString& text) {
    tipText_ = text;
    // The first call registers the tip; after that, an empty text takes it away and other text
    // leaves it registered. Empty, empty, then a text goes registered, not registered, registered.
    if (!tipRegistered_)
        tipRegistered_ = true; // registered whatever the text, even an empty one
    else if (text.isEmpty())
        tipRegistered_ = false;
}

namespace {

// The tip as plain text: ampersands and markup as typed, lines only where the text breaks.
QString plainTip(const QString& text) {
    // Escaping comes first, or the break tags added below would be escaped too. Pairs of carriage
    // return and line feed are replaced before single line feeds, so a pair gives one break.
    QString lines = text.toHtmlEscaped();
    lines.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    lines.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style='white-space:pre'>") + lines + QStringLiteral("</p>");
}

// The changes pSubclassWindows watches on the top window. The two lists have to stay the same, or
// a change would be asked for and not handled, or the reverse.
bool isSettingsChange(QEvent::Type t) {
    return t == QEvent::ThemeChange || t == QEvent::ApplicationFontChange || t == QEvent::StyleChange;
}

} // namespace

bool ctxOutlookBar::event(QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::ToolTip) {
        if (tipRegistered_ && !tipText_.isEmpty() && !mBtnEdit_) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), plainTip(tipText_), this,
                               rect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // A window the subclasser does not hold for this bar still reaches it as its own events.
    if (shownAtRunTime_) {
        // Each route is used while its hook is missing, so a change is not handled twice. Leave is
        // not listed because leaveEvent covers it when the bar itself is not attached.
        const bool viaParent = isSettingsChange(t);
        const bool viaOwn = t == QEvent::PaletteChange || t == QEvent::WindowDeactivate ||
                            t == QEvent::UngrabMouse || t == OBWheelForwardEvent::eventType();
        if ((viaParent && !mParentWnd_) || (viaOwn && !ownAttached_)) {
            // Of these events the forwarded wheel ends here; the rest go on to the base class,
            // which has its own work to do with them.
            if (pWndProcBefore(this, event)) return true;
        }
    }
    return QWidget::event(event);
}

void ctxOutlookBar::WndProc(bool bBefore, bool& bHandled, long&, QWidget* lng_hWnd, int, QEvent* event) {
    // The subclasser can also call after the window has handled an event; the bar acts beforehand.
    if (!bBefore) return;
    try {
        bHandled = pWndProcBefore(lng_hWnd, event);
    } catch (...) {
        // Nothing of a failing step reaches the window.
    }
}

// Handles what the hooks and event() pass in. The result is true for the forwarded wheel alone, so
// other events still reach their window.
bool ctxOutlookBar::pWndProcBefore(QWidget*, QEvent* event) {
    const QEvent::Type t = event->type();
    // Without the window's activity or the mouse grab the release may not arrive, so the pressed
    // button is let go here.
    if (t == QEvent::WindowDeactivate || t == QEvent::UngrabMouse) {
        mBtnPressed_.reset();
        quietly([&] { RefreshControl(); });
    } else if (isSettingsChange(t) || t == QEvent::PaletteChange) {
        pSettingsChanged();
    } else if (t == QEvent::Leave) {
        pointer_.reset();
        quietly([&] { UserControl_MouseMove(0, 0, -1, -1); });
    } else if (t == OBWheelForwardEvent::eventType()) {
        const auto* wheel = static_cast<OBWheelForwardEvent*>(event);
        pWheelStep(wheel->screenPos(), wheel->delta());
        return true;
    }
    return false;
}

// Closes the edit, measures and refreshes before telling the host, so the host finds the bar
// already on the new settings. The hover is looked up last, since the host may have changed the
// buttons.
void ctxOutlookBar::pSettingsChanged() {
    quietly([&] { pEndLabelEditWithText(); });
    quietly([&] { pCalcMetrics(); });
    quietly([&] { RefreshControl(); });
    emit WindowsSettingsChanged();
    pForgetRemoved();
    quietly([&] { pRefreshHover(); });
}

void ctxOutlookBar::pWheelStep(QPoint screenPos, int delta) {
    quietly([&] { pEndLabelEditWithText(); });
    quietly([&] {
        const QPoint p = mapFromGlobal(screenPos);
        OBButtonPtr b;
        const qint32 code =
            HitTest(float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())), b);
        // The wheel scrolls over items or the free space of the item area. Over headers, arrows or
        // outside it does nothing.
        if (code != 2 && code != 6) return;
        qint32 h = 0, w = 0, tallest = 0;
        pGetItemInfo(selectedGroup_, h, w, tallest);
        // One message, one step, whatever the size of the delta.
        const qint32 step = delta > 0 ? -scrollItemsCount_ : scrollItemsCount_;
        // A positive delta scrolls towards the top. The target may lie past either end, as
        // pAnimateScroll corrects the offset in each frame.
        pAnimateScroll(mScrollPos_ + h * step);
        pRefreshHover();
    });
}

void ctxOutlookBar::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely horizontal turn is left to the base class.
    if (delta == 0) return QWidget::wheelEvent(event);
    pWheelStep(event->globalPosition().toPoint(), delta);
    event->accept();
}

void ctxOutlookBar::pRefreshHover() {
    // What lies under the pointer now that the bar has moved or changed beneath it.
    if (mBtnEdit_) return;
    const QPoint p = mapFromGlobal(QCursor::pos());
    // A pointer outside the bar leaves pointer_ and the hover as they are.
    if (!rect().contains(p)) return;
    pointer_ = p;
    // Reports no held buttons, so a button still marked as pressed is released as well.
    UserControl_MouseMove(0, 0, float(platform::ui::toTwips(p.x())), float(platform::ui::toTwips(p.y())));
}

void ctxOutlookBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // At design time the bar watches no windows and takes none of their events on itself.
    if (designMode_) return;
    shownAtRunTime_ = true;
    quietly([&] { pSubclassWindows(); });
}

void ctxOutlookBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Cleared first, so that event() stops acting in place of the missing hooks once they are
    // released.
    shownAtRunTime_ = false;
    quietly([&] { pReleaseWindows(); });
}

void ctxOutlookBar::pSubclassWindows() {
    if (!mSubclasser_) mSubclasser_ = &modSubclassFactory::GetSubclasser();
    Subclasser& sc = *mSubclasser_;
    // The subclasser ends the program for a window it holds already: another bar on the same
    // form keeps the form, and this bar takes the form's changes as its own events.
    QWidget* top = window();
    // A bar that is itself the top window is attached once, by the block below. mParentWnd_ is set
    // after the attachment has worked, and pReleaseWindows goes by it.
    if (!mParentWnd_ && top != this && !sc.isSubclassed(top) && sc.Subclass(top, this)) {
        mParentWnd_ = top;
        for (QEvent::Type t : {QEvent::ThemeChange, QEvent::ApplicationFontChange, QEvent::StyleChange})
            sc.AddMsg(top, t, Subclasser::MSG_BEFORE);
    }
    // These events are watched on the bar's own window. With ownAttached_ set, event() and
    // leaveEvent leave them to the hook.
    if (!ownAttached_ && !sc.isSubclassed(this) && sc.Subclass(this, this)) {
        ownAttached_ = true;
        for (QEvent::Type t : {QEvent::PaletteChange, QEvent::WindowDeactivate, QEvent::UngrabMouse,
                               QEvent::Leave, OBWheelForwardEvent::eventType()})
            sc.AddMsg(this, t, Subclasser::MSG_BEFORE);
    }
}

// May be called repeatedly, as hiding and the destructor both do: the marks are cleared, so a
// second call finds nothing to release.
void ctxOutlookBar::pReleaseWindows() {
    if (!mSubclasser_) return;
    Subclasser& sc = *mSubclasser_;
    // Only what this bar attached, and only while the subclasser still holds it.
    if (mParentWnd_ && sc.isSubclassed(mParentWnd_)) sc.UnSubclass(mParentWnd_);
    mParentWnd_ = nullptr;
    if (ownAttached_ && sc.isSubclassed(this)) sc.UnSubclass(this);
    ownAttached_ = false;
}

// ---- drag and drop

namespace {

// Bit flags that can be joined: a move that also scrolls is EffectMove | EffectScroll.
constexpr qint32 EffectNone = 0, EffectMove = 2, EffectScroll = qint32(0x80000000);

} // namespace

void ctxOutlookBar::OleDrag() {
    QDrag drag(this);
    // The data is asked for when a target wants it, and the host fills it in answer to the signal.
    // Plain text is announced as format 1, other formats as 0.
    QMimeData* data = new OBDragData([this](const QString& format) {
        QMimeData* d = nullptr;
        qint16 f = format == QLatin1String("text/plain") ? 1 : 0;
        emit OLESetData(d, f);
    });
    qint32 allowed = EffectMove | EffectScroll;
    // The host gets a pointer of its own to change; the object handed to Qt below stays the one
    // made here, and the drag takes ownership of it.
    QMimeData* given = data;
    quietly([&] { UserControl_OLEStartDrag(given, allowed); });
    drag.setMimeData(data);
    connect(&drag, &QDrag::actionChanged, this, [this](Qt::DropAction a) {
        qint32 effect = a == Qt::MoveAction ? EffectMove : EffectNone;
        bool defaultCursors = true;
        emit OLEGiveFeedback(effect, defaultCursors);
    });
    Qt::DropAction done = Qt::IgnoreAction;
    // Blocks until the drag ends. dragRunner_, when set, stands in for Qt's own loop. A failure
    // leaves the result at no action, and the completion below still runs and clears the drag
    // state.
    quietly([&] { done = dragRunner_ ? dragRunner_(drag) : drag.exec(Qt::MoveAction); });
    UserControl_OLECompleteDrag(done == Qt::MoveAction ? EffectMove : EffectNone);
}

void ctxOutlookBar::pStartButtonDrag() {
    if (oleDragMode_ != 1 || !mBtnPressed_) return;
    // Items can be dragged whenever the mode allows it, groups when allowGroupDrag_ is set as
    // well.
    if (mBtnPressed_->Class() != 0 && !(mBtnPressed_->Class() == 1 && allowGroupDrag_)) return;
    // The button stops being the pressed one, so the release that ends the drag is not taken as a
    // click.
    mBtnDrag_ = std::exchange(mBtnPressed_, nullptr);
    RefreshControl();
    // The bar takes the drop of its own button even when it accepts no other drops.
    setAcceptDrops(true);
    OleDrag();
    // Sets the accepting of drops back to what the mode says.
    setOleDropMode(oleDropMode_);
}

void ctxOutlookBar::UserControl_OLEStartDrag(QMimeData*& Data, qint32& AllowedEffects) {
    if (oleDragMode_ == 1 && Data) {
        // Gives the drag an empty plain text to carry. The host hears of it afterwards and can
        // replace the data or the effects.
        Data->setData(QStringLiteral("text/plain"), QByteArray());
        AllowedEffects = EffectMove | EffectScroll;
    }
    emit OLEStartDrag(Data, AllowedEffects);
}

void ctxOutlookBar::UserControl_OLEDragOver(QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift,
                                            float X, float Y, qint16 State) {
    // The host hears of the drag first. If no button of this bar is being dragged, its answer
    // stands and the rest is skipped.
    emit OLEDragOver(Data, Effect, Button, Shift, X, Y, State);
    pForgetRemoved();
    if (mBtnDrag_ && !pInTree(mBtnDrag_)) mBtnDrag_.reset();
    if (!mBtnDrag_) return;
    quietly([&] {
        OBButtonPtr b;
        const qint32 code = HitTest(X, Y, b);
        if (mBtnDrag_->Class() == 0)
            pDragOverItem(code, b, X, Y, Effect);
        else
            pDragOverGroup(X, Y, Effect);
        // Resting over an arrow keeps scrolling.
        if ((code == 3 || code == 4) && mBtnDrag_->Class() == 0 && State != 1) {
            if (!dragRepeat_) {
                dragRepeat_ = new QTimer(this);
                dragRepeat_->setInterval(100);
                connect(dragRepeat_, &QTimer::timeout, this, [this] {
                    qint32 e = EffectMove;
                    UserControl_OLEDragOver(dragRepeatData_, e, 1, 0, dragRepeatX_, dragRepeatY_, 2);
                });
            }
            dragRepeatX_ = X;
            dragRepeatY_ = Y;
            dragRepeatData_ = Data;
            if (!dragRepeat_->isActive()) dragRepeat_->start();
        } else if (dragRepeat_) {
            dragRepeat_->stop();
        }
    });
}

void ctxOutlookBar::pDragOverItem(qint32 code, const OBButtonPtr& b, float X, float Y, qint32& Effect) {
    qint32 h = 0, w = 0, t = 0;
    if (code == 3 || code == 4) {
        // The drop line is hidden while the list moves, as its place among the items changes.
        setDropHighlightIdx(-1);
        pGetItemInfo(selectedGroup_, h, w, t);
        pAnimateScroll(mScrollPos_ + (code == 3 ? -1 : 1) * scrollItemsCount_ * h);
        RefreshControl();
        Effect = EffectMove | EffectScroll;
        return;
    }
    const float px = float(platform::ui::twipsPerPixelY());
    OBButtonPtr a, u;
    // Probes 8 pixels above and 7 below the pointer find the items on either side of a gap. With
    // slots of 24, a pointer 12 rows into an item gets the same item twice, which is no gap; 5
    // rows in, it gets the previous item and this one.
    HitTest(X, Y - 8 * px, a);
    HitTest(X, Y + 7 * px, u);
    if (a && a->Class() != 0) a.reset();
    if (u && u->Class() != 0) u.reset();
    if (b && b->Class() == 1) {
        // Resting on another header opens that group, so the item can be dropped into it.
        if (b != selectedGroup_) {
            setDropHighlightIdx(-1);
            Effect = EffectMove;
            pAnimateGroupChange(b);
        }
        return;
    }
    // A group that holds the dragged item's key already cannot take it.
    const QString key = mBtnDrag_->Key();
    const bool refused = selectedGroup_ && mBtnDrag_->Parent() != selectedGroup_ && !key.isEmpty() &&
                         selectedGroup_->GroupItems()->Exists(QVariant(key));
    if (refused || a == u) {
        // An empty group has no gap to find, so its free space as a whole takes the drop at index
        // 0.
        if (!refused && selectedGroup_ && selectedGroup_->GroupItems()->Count() == 0 && code == 6) {
            setDropHighlightIdx(0);
            Effect = EffectMove;
        } else {
            setDropHighlightIdx(-1);
            Effect = EffectNone;
        }
        if (b != mBtnHover_) pSetHover(b);
    } else if (a) {
        mBtnHover_.reset();
        // The index is the number of positions before the line: after item 3 it is 3. The lower
        // neighbour may be missing, as it is below the last item.
        setDropHighlightIdx(a->Position());
        Effect = EffectMove;
    } else {
        mBtnHover_.reset();
        // No item above the pointer: the line goes before the lower item, so for the first one the
        // index is 0.
        setDropHighlightIdx(u->Position() - 1);
        Effect = EffectMove;
    }
    RefreshControl();
}

void ctxOutlookBar::pDragOverGroup(float X, float Y, qint32& Effect) {
    const float px = float(platform::ui::twipsPerPixelY());
    OBButtonPtr a, u;
    const qint32 ca = HitTest(X, Y - 8 * px, a);
    const qint32 cu = HitTest(X, Y + 7 * px, u);
    if (a && a->Class() != 1) a.reset();
    if (u && u->Class() != 1) u.reset();
    // Below the bar's last row and above it the item area: the open group is the last one there,
    // so the drop goes after it.
    if (cu == 0 && (ca == 6 || ca == 2)) a = selectedGroup_;
    // Next to its own place, or with the same group on both sides, a move would change nothing or
    // has no gap to go to.
    if (a == mBtnDrag_ || u == mBtnDrag_ || a == u) {
        setGroupHighlightIdx(-1);
        Effect = EffectNone;
    } else if (u) {
        setGroupHighlightIdx(u->Position() - 1);
        Effect = EffectMove;
    } else if (cu == 0) {
        // The upper group is set here, because two null neighbours have been caught by the
        // comparison above.
        setGroupHighlightIdx(a->Position());
        Effect = EffectMove;
    } else {
        setGroupHighlightIdx(-1);
        Effect = EffectNone;
    }
    RefreshControl();
}

void ctxOutlookBar::UserControl_OLEDragDrop(QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift,
                                            float X, float Y) {
    if (dragRepeat_) dragRepeat_->stop();
    emit OLEDragDrop(Data, Effect, Button, Shift, X, Y);
    pForgetRemoved();
    if (mBtnDrag_ && !pInTree(mBtnDrag_)) mBtnDrag_.reset();
    if (!mBtnDrag_ || (dropHighlightIdx_ < 0 && groupHighlightIdx_ < 0)) return;
    const bool item = mBtnDrag_->Class() == 0;
    // The index of the highlight the last drag move left behind, so the drop goes where the line
    // was drawn.
    const qint32 place = item ? dropHighlightIdx_ : groupHighlightIdx_;
    if (place < 0) return;
    bool cancel = false;
    // The host can refuse, or remove the button in its handler; both are checked before anything
    // moves.
    emit OLEBeforeMove(mBtnDrag_, place, cancel);
    pForgetRemoved();
    if (cancel || !mBtnDrag_ || !pInTree(mBtnDrag_)) return;
    quietly([&] {
        const auto target = item ? (selectedGroup_ ? selectedGroup_->GroupItems() : nullptr) : Groups();
        if (!target) return;
        // The button after which the moved one goes; place 0 means the front and needs none. If it
        // is the dragged button itself, it is in its place already.
        const OBButtonPtr t = place > 0 ? target->ItemByPosition(place) : nullptr;
        if (t == mBtnDrag_) return;
        const auto own = mBtnDrag_->Parent()->GroupItems();
        // Checked before the button leaves its collection, so a refused insertion loses nothing.
        const QString key = mBtnDrag_->Key();
        if (own != target && !key.isEmpty() && target->Exists(QVariant(key))) return;
        const OBButtonPtr moving = mBtnDrag_;
        own->frRemove(moving->Index());
        // The index is read after the removal, which may have shifted it. Moving A behind C in A,
        // B, C: once A is gone C has index 2, and A goes in at 3, the end.
        target->frAdd(moving, t ? t->Index() + 1 : 1);
    });
    RefreshControl();
}

// Runs at the end of a drag whether it was dropped, refused or failed, and clears the repeat
// timer, both highlights and the dragged button.
void ctxOutlookBar::UserControl_OLECompleteDrag(qint32 Effect) {
    if (dragRepeat_) dragRepeat_->stop();
    emit OLECompleteDrag(Effect);
    setDropHighlightIdx(-1);
    setGroupHighlightIdx(-1);
    mBtnDrag_.reset();
}

// Turns Qt's drag events into the handlers' arguments, with the position in twips and the left
// button as held. State 0 is entering, 1 leaving and 2 moving; a negative one stands for the drop.
void ctxOutlookBar::pNativeDrag(QDropEvent* event, qint16 state) {
    const QPoint p = event->position().toPoint();
    qint32 effect = event->dropAction() == Qt::MoveAction ? EffectMove : EffectNone;
    const qint16 button = qint16(platform::ui::mouseButton(Qt::LeftButton));
    const qint16 shift = qint16(platform::ui::shiftState(event->modifiers()));
    const float X = float(platform::ui::toTwips(p.x())), Y = float(platform::ui::toTwips(p.y()));
    if (state < 0)
        UserControl_OLEDragDrop(const_cast<QMimeData*>(event->mimeData()), effect, button, shift, X, Y);
    else
        UserControl_OLEDragOver(const_cast<QMimeData*>(event->mimeData()), effect, button, shift, X, Y,
                                state);
    // Move and no drop are what Qt can show; the scroll flag stays the bar's.
    if (effect & EffectMove) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ctxOutlookBar::dragEnterEvent(QDragEnterEvent* event) {
    pNativeDrag(event, 0);
    // The enter must be taken for moves and the drop to follow.
    event->acceptProposedAction();
}

void ctxOutlookBar::dragMoveEvent(QDragMoveEvent* event) {
    pNativeDrag(event, 2);
}

void ctxOutlookBar::dragLeaveEvent(QDragLeaveEvent*) {
    if (dragRepeat_) dragRepeat_->stop();
    qint32 effect = EffectNone;
    QMimeData* none = nullptr;
    // A position outside the bar finds no neighbours, so the drag handlers take away the drop
    // line; state 1 keeps the repeat timer from starting again.
    UserControl_OLEDragOver(none, effect, 0, 0, -1, -1, 1);
}

void ctxOutlookBar::dropEvent(QDropEvent* event) {
    pNativeDrag(event, -1);
}
