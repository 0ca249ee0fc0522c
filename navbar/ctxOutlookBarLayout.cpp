/*
 * Works out where each part of the bar lies and keeps the scroll position in bounds.
 * pFrameGeometry turns the groups, the selected group and mScrollPos_ into an OBFrameLayout in
 * pixels; HitTest reads the layout of a still frame, so the pointer is judged by the same geometry
 * that pPaintControl draws. pGetItemInfo supplies the common row height on which placing, clamping
 * and scrolling into view depend. The two animations change the shared state step by step, paint a
 * frame into the image, repaint and wait.
 */
#include "ctxOutlookBar.h"

#include "OBBarCommon.h"
#include "OBMemDC.h"
#include "modOB_ErrorHandling.h"
#include "platform/ui/Twips.h"

#include <cmath>

using namespace OBBarCommon;

// ---- layout

namespace {

// The largest border plus padding among the formats of one family; at least 0.
qint32 familyExtent(std::initializer_list<OBFormatDefPtr> family) {
    // The states of a format are measured together so that a part keeps its size when it turns
    // from normal to hovered, pressed or selected. Extents of 1, 3 and 2 give 3.
    qint32 e = 0;
    for (const OBFormatDefPtr& f : family)
        if (f) e = std::max(e, f->BorderSize() + f->Padding());
    return e;
}

bool hasPicture(const platform::ui::OlePicturePtr& pic) {
    return pic && pic->Handle() != 0;
}

} // namespace

// An inch is 2540 HIMETRIC units or 1440 twips, so a picture 2540 units high comes to 96 pixels at
// 15 twips each.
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

// Both functions must be callable before an animation starts, because pWaitFrame calls them
// without a check.
void ctxOutlookBar::setAnimationClock(std::function<qint64()> now, std::function<void(int)> sleep) {
    clockNow_ = std::move(now);
    sleep_ = std::move(sleep);
}

// All rows of a group share one height, taken from the tallest picture and the caption with the
// most lines. Hidden items are measured too, so showing one does not change the height. widest and
// tallest are only raised, so callers start them at 0; a null group leaves all three as they were.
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
        // A is the room the icon needs on each side, B the room around the whole item.
        const qint32 A = large ? familyExtent({rendered_[RndLIcNrm], rendered_[RndLIcHvr],
                                               rendered_[RndLIcPrs], rendered_[RndLIcSel]})
                               : familyExtent({rendered_[RndSIcNrm], rendered_[RndSIcHvr],
                                               rendered_[RndSIcPrs], rendered_[RndSIcSel]});
        const qint32 B = large ? familyExtent({rendered_[RndItmLrg], rendered_[RndItmLrgHvr],
                                               rendered_[RndItmLrgPrs], rendered_[RndItmLrgSel]})
                               : familyExtent({rendered_[RndItmNrm], rendered_[RndItmHvr],
                                               rendered_[RndItmPrs], rendered_[RndItmSel]});
        const int flags = item->HorAlignment() + 4 * item->VertAlignment() + 0x40000 + 0x10;
        // Only the line count is measured, so a surface without pixels of its own will do.
        OBMemDC dc;
        dc.Init(0, 0);
        dc.setFont(*item->Font());
        // With a client width of 200, B = 2 and A = 3 this leaves 200 - 20 - 2 = 178 pixels for
        // the caption.
        int textWidth = clientWidthPx() - 2 * (B + 5 + A) - 2;
        // The caption sits beside the icon unless the icon's horizontal alignment is 1, or both
        // share a horizontal alignment but differ vertically. Only then does the widest picture
        // take width from the text.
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
            // Without wrapping or a line break a caption is one line, so it needs neither
            // measuring nor a place in the cache.
            if (!breaks && !wrapText_) {
                lines = std::max(lines, 1);
                continue;
            }
            const auto known = captionLines_.constFind(caption);
            qint32 n = 1;
            if (known != captionLines_.cend()) {
                n = *known;
            } else {
                int l = 0, t = 0, r = textWidth, bottom = 0;
                dc.DrawText(caption, l, t, r, bottom, flags + 0x400);
                // The bottom written back by DrawText is the text height: 39 pixels at 13 to the
                // line make 3 lines. A line height of 0 would divide by zero, hence the test.
                n = lineOfText > 0 ? bottom / lineOfText : 0;
                captionLines_.insert(caption, n);
            }
            lines = std::max(lines, n);
        }
        // With A = 3, B = 2, a picture of 32 and two lines of 13, a row is 4 + max(38, 26) = 42
        // high side by side, and 6 + 32 + 26 + 4 = 68 stacked.
        itemHeight = beside ? 2 * B + std::max(2 * A + tallest, mLineHeight_ * lines)
                            : 2 * A + tallest + mLineHeight_ * lines + 2 * B;
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pGetItemInfo"), kModule);
    }
}

// Needs a.group set and a.area and a.scroll filled in beforehand. If the 4 pixel inset leaves no
// height, placed stays unset and HitTest finds no items there.
void ctxOutlookBar::pPlaceItems(OBFrameLayout::ItemArea& a, bool arrowsAndDrop) {
    const OBFrameLayout::Edges& e = a.area;
    a.inner = {e.l + 4, e.t + 4, e.r - 4, e.b - 4};
    if (a.inner.t >= a.inner.b) return;
    a.placed = true;
    pGetItemInfo(a.group, a.itemHeight, a.widest, a.tallest);
    const int h = a.itemHeight;
    int y = a.inner.t - a.scroll;
    for (const OBButtonPtr& item : a.group->GroupItems()->NewEnum()) {
        if (!item->Visible()) continue;
        // Rows that end above the area get no slot, but still advance y. With the top at 30, a
        // scroll of 50 and rows of 20, the first two are skipped and the third gets a slot from 20
        // to 40, partly cut off.
        if (y + h > a.inner.t) a.itemSlots.push_back({item, {a.inner.l, y, a.inner.r, y + h}});
        y += h;
        if (y > a.inner.b) break;
    }
    a.walkEnd = y;
    if (!arrowsAndDrop) return;
    const int S = mArrowSize_;
    // A last row that ends exactly on the lower edge still shows the arrow; the scroll limits
    // allow one pixel more so that it goes away at the end of the list.
    a.downArrow = y >= a.inner.b;
    a.down = {a.inner.r - S, a.inner.b - S, a.inner.r, a.inner.b};
    a.upArrow = a.scroll > 0;
    a.up = {a.inner.r - S, a.inner.t, a.inner.r, a.inner.t + S};
    // The index counts every item, hidden ones too: it is where a dropped item would go.
    if (dropHighlightIdx_ >= 0 && dropHighlightIdx_ <= a.group->GroupItems()->Count()) {
        // An index equal to the count is accepted as the place after the last item.
        a.dropLine = true;
        a.dropY = dropHighlightIdx_ * h + a.inner.t - a.scroll;
    }
}

// With no group animating, or the selected one, the frame is still: headers above, one open area,
// headers below. With another group animating, both are open and step sets the border between
// them. Group numbers here start at 1.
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
        // The height is a member and is only raised here, so a larger picture enlarges all headers
        // and a later smaller one does not shrink them.
        mGroupHeight_ = std::max(mGroupHeight_, roundPx(pHimetricToPixels(pic->Height()) + 2 * E));
    }
    const int H = mGroupHeight_;
    f.groupHeight = H;
    f.border = rendered_[RndContrl]->BorderSize();
    const int L = f.border, R = clientWidthPx() - f.border;
    const int T0 = f.border, B0 = clientHeightPx() - f.border;
    f.inside = {L, T0, R, B0};
    auto group = [&](int i) { return groups[i - 1]; };
    // A walk stops at the selected or the animating group, and this is tested before visibility,
    // so a hidden group can still be the open one.
    auto stops = [&](const OBButtonPtr& g) { return g == selectedGroup_ || (animating && g == animating); };

    int B = B0, kLast = 1;
    // Headers below the open area are stacked upwards from the lower border, each taking a line of
    // one pixel plus H. With B0 = 299 and H = 20 the last has its line at 278 and its header from
    // 279 to 299. Group 1 is left out, since its header belongs at the top.
    for (int i = count; i >= 2; --i) {
        const OBButtonPtr g = group(i);
        if (stops(g)) {
            kLast = i;
            break;
        }
        if (!g->Visible()) continue;
        B -= H + 1;
        f.bottom.push_back({g, {L, B, R, B + 1}, true, {L, B + 1, R, B + 1 + H}});
    }
    // Starting one pixel early puts the first line on the border, so that the first header begins
    // exactly at T0.
    int T = T0 - 1, kOpen = kLast;
    for (int i = 1; i <= std::min(kLast, count); ++i) {
        const OBButtonPtr g = group(i);
        if (g->Visible()) {
            ++f.aboveCount;
            f.top.push_back({g, {L, T, R, T + 1}, true, {L, T + 1, R, T + 1 + H}});
            T += H + 1;
        }
        if (stops(g)) {
            kOpen = i;
            break;
        }
    }
    kOpen = std::min(kOpen, kLast);
    f.bottomEdge = B;
    // Without groups both indexes are 1 while count is 0, and group() would read past the list.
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
            f.groupDrop = true;
            f.groupDropY = groupHighlightIdx_ * (H + 1);
            // Positions from aboveCount on lie below the open area. With H = 20, two headers above
            // and B = 200, index 3 gives 63 + 200 - 42 = 221, one header below B.
            if (groupHighlightIdx_ >= f.aboveCount) f.groupDropY += B - (H + 1) * f.aboveCount;
        }
        return f;
    }
    f.animated = true;
    int between = 0;
    for (int i = kOpen + 1; i <= kLast; ++i)
        if (group(i)->Visible()) ++between;
    const int freeHeight = (B - T) - (H + 1) * between;
    // The headers in between keep their full height and only the rest is shared out. With T = 21,
    // B = 200, one header of 21 and 4 steps, 158 pixels are free, and step 1 puts the split at 21
    // + 158 / 5 = 52.
    f.split = T + freeHeight * step / (animationSteps_ + 1);
    if (B > T && openExists) {
        f.hasUpper = true;
        f.upper.group = group(kOpen);
        f.upper.area = {L, T, R, f.split};
        // The height the upper area has lost is added to its scroll, so its items move with its
        // lower edge instead of being covered. In the example above that is 200 - 52 - 21 = 127.
        f.upper.scroll = (B - f.split - (H + 1) * between) + mScrollPos_;
        pPlaceItems(f.upper, false);
    }
    T = f.split;
    for (int i = kOpen + 1; i <= kLast; ++i) {
        const OBButtonPtr g = group(i);
        if (!g->Visible()) continue;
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

// Clamps mScrollPos_ after anything that may have shortened the list or enlarged the bar.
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
        // The 8 is the inset of pPlaceItems at both ends. Three headers of 21, 20 rows of 20, a
        // height of 300 and a border of 1 give 63 + 400 - 300 + 8 + 2 = 173, one more than fits
        // the list exactly, which removes the down arrow.
        const qint32 limit = (mGroupHeight_ + 1) * groups + items * h - clientHeightPx() + 8 +
                             2 * rendered_[RndContrl]->BorderSize();
        // A list shorter than the area gives a negative limit, which counts as 0.
        if (mScrollPos_ > limit) mScrollPos_ = std::max(limit, 0);
    });
}

// Counts from the start of the frame, so time spent painting is part of the wait and a slow frame
// adds none.
void ctxOutlookBar::pWaitFrame(qint64 t0) {
    while (clockNow_() < t0 + 10)
        sleep_(1);
}

void ctxOutlookBar::pAnimateScroll(qint32 target) {
    quietly([&] { repaint(); });
    // Read after the repaint, because painting a stale image may clamp the position.
    const qint32 start = mScrollPos_;
    for (qint32 n = 1; n <= animationSteps_; ++n) {
        qint64 t0 = 0;
        quietly([&] { t0 = clockNow_(); });
        // Each position is derived from start, so rounding does not add up and the last step lands
        // on the target: from 0 to 100 in 8 steps goes 12, 25, 37 and on to 100. The product is
        // formed in 64 bits to avoid overflow.
        mScrollPos_ = start + qint32((qint64(n) * (qint64(target) - start)) / animationSteps_);
        quietly([&] { pCheckScrollOffset(); });
        quietly([&] {
            pPaintControl(0, nullptr);
            repaint();
        });
        quietly([&] { pWaitFrame(t0); });
    }
}

// The new group becomes the selected one before the first frame, and the old one is passed along
// as the animating group, so both are open while the border moves.
void ctxOutlookBar::pAnimateGroupChange(const OBButtonPtr& group) {
    quietly([&] { repaint(); });
    const OBButtonPtr old = selectedGroup_;
    selectedGroup_ = group;
    emit SelGroupChange();
    mScrollPos_ = 0;
    // Scrolling without animation keeps a second animation from running inside this one, and lets
    // the sliding frames show the final position.
    quietly([&] {
        if (selectedItem_ && selectedItem_->Parent() == selectedGroup_) EnsureVisible(selectedItem_, false);
    });
    for (qint32 n = 1; n <= animationSteps_; ++n) {
        qint64 t0 = 0;
        quietly([&] { t0 = clockNow_(); });
        // From no group there is nothing to slide away from: only the wait remains.
        if (old && group) {
            quietly([&] {
                // Going to a later group shrinks the upper area, so steps run down, 4, 3, 2, 1;
                // going to an earlier one they run up.
                const qint32 u = old->Index() < group->Index() ? animationSteps_ + 1 - n : n;
                pPaintControl(u, old);
                repaint();
            });
        }
        quietly([&] { pWaitFrame(t0); });
    }
    quietly([&] {
        pPaintControl(0, group);
        repaint();
    });
}

// The label edit ends before anything moves, and the scroll position is settled before the refresh
// draws with it.
void ctxOutlookBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    quietly([&] { pEndLabelEditWithText(); });
    quietly([&] {
        if (selectedItem_ && selectedItem_->Parent() == selectedGroup_) EnsureVisible(selectedItem_, false);
    });
    quietly([&] { RefreshControl(); });
}

// ---- hit testing and scrolling into view

qint32 ctxOutlookBar::HitTest(float X, float Y, std::shared_ptr<OBButton>& oBtn) {
    // Takes twips and answers 0 outside the bar, 1 on a header, 2 on an item, 3 and 4 on the up
    // and down arrows, 5 elsewhere, and 6 in the item area with no item there. oBtn is left as it
    // was for 0, 5 and 6, so callers pass it in empty.
    qint32 code = 0;
    try {
        const int tpp = platform::ui::twipsPerPixelX();
        if (X < 0 || X > float(width() * tpp) || Y < 0 || Y > float(height() * tpp)) return 0;
        const int x = int(std::lround(X)) / tpp, y = int(std::lround(Y)) / platform::ui::twipsPerPixelY();
        code = 5;
        const int W = width();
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
        if (!f.hasUpper || !f.upper.placed) return 5;
        const OBFrameLayout::ItemArea& a = f.upper;
        if (x < a.inner.l || x >= a.inner.r || y < a.inner.t || y >= a.inner.b) return 5;
        code = 6;
        auto within = [&](const OBFrameLayout::Edges& e) {
            return x >= e.l && x < e.r && y >= e.t && y < e.b;
        };
        // The arrows lie over the rows and must be tested first, or the item beneath would take
        // the click.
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

void ctxOutlookBar::EnsureVisible(const std::shared_ptr<OBButton>& oBtn, bool bAnimate) {
    try {
        if (!oBtn || oBtn->Class() != 0 || !oBtn->Parent()) return;
        const OBButtonPtr group = oBtn->Parent();
        // The group must be open first, since the scroll position set below belongs to the
        // selected group.
        if (group != selectedGroup_) setSelectedGroup(group);
        pRenderFormats();
        qint32 c = 0, d = 0;
        for (const OBButtonPtr& g : Groups()->NewEnum())
            if (g->Visible()) ++c;
        for (const OBButtonPtr& i : group->GroupItems()->NewEnum()) {
            if (i->Visible()) ++d;
            if (i == oBtn) break;
        }
        qint32 h = 0, w = 0, t = 0;
        pGetItemInfo(group, h, w, t);
        const qint32 area =
            clientHeightPx() - c * (mGroupHeight_ + 1) - 2 * (rendered_[RndContrl]->BorderSize() + 4) + 1;
        auto scrollTo = [&](qint32 target) {
            if (bAnimate)
                pAnimateScroll(target);
            else
                mScrollPos_ = target;
        };
        // The last row that must show is d. With rows of 20, d = 13 and an area of 228, the
        // position must be at least 260 - 228 + 1 = 33 and, by the second test, at most 240. A
        // position in between is left alone.
        const qint32 lowest = std::max(d * h - area + 1, 0);
        if (mScrollPos_ < lowest) scrollTo(lowest);
        // The top of the item wins when the item is taller than the area.
        if (mScrollPos_ > (d - 1) * h) scrollTo((d - 1) * h);
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("EnsureVisible"), kModule);
    }
}
