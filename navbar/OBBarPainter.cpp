/*
 * Paints one frame of the bar onto a memory surface from a finished layout and the Look given at
 * construction. paintFrame draws border and background, then hands headers and item areas to the
 * pPaint methods, which pick a format from look_.rendered by the element's state and lay down
 * fill, border, picture and caption in that order. The layout supplies the outer positions, so it
 * must be measured before; only the places inside an element are worked out here. The clip
 * rectangle is shared surface state that several steps replace.
 */
#include "OBBarPainter.h"

#include "OBBarCommon.h"
#include "OBMemDC.h"
#include "modOB_ErrorHandling.h"

using namespace OBBarCommon;
using enum ctxOutlookBar::RenderedIndex;

namespace {

constexpr qint32 Hilight3D = qint32(0x80000014);
constexpr qint32 BtnShadow = qint32(0x80000010);

} // namespace

OBBarPainter::OBBarPainter(Look look) : look_(std::move(look)) {}

// Blanks only the text of the button in look_.edited; its background and picture are still
// painted.
QString OBBarPainter::shownCaption(const OBButtonPtr& b) const {
    return b && b == look_.edited ? QString() : b->Caption();
}

void OBBarPainter::paintFrame(OBMemDC& dc, const OBFrameLayout& f) const {
    int L = 0, T = 0, R = dc.Width(), B = dc.Height();
    const OBFormatDefPtr c = look_.rendered[RndContrl];
    // Runs first because it shrinks L, T, R and B to the inside of the border, and the fills and
    // the clip below use those edges.
    quietly([&] { pPaintBorder(dc, L, T, R, B, c->Border(), true, 0, c->BorderColor()); });
    // Lies under the control's own fill, so it shows where that fill is of a kind that draws
    // nothing or leaves out masked pixels.
    quietly([&] { dc.FillRect(L, T, R, B, look_.ambientColor); });
    quietly([&] {
        BackgroundFill::pFillGradient(dc, L, T, R, B, c->BackGradient()->settings(), look_.maskColor);
    });
    // From here headers cannot paint over the border.
    quietly([&] {
        dc.SetClipRect(L, T, R, B);
        dc.setBackStyle(1);
    });
    auto headers = [&](const std::vector<OBFrameLayout::Header>& stack) {
        for (const auto& h : stack) {
            if (h.hasLine)
                quietly([&] {
                    BackgroundFill::pFillGradient(dc, h.line.l, h.line.t, h.line.r, h.line.b, look_.lineFill,
                                                  look_.maskColor);
                });
            pPaintGroup(dc, h.header, h.group);
        }
    };
    headers(f.bottom);
    headers(f.top);
    // Replaces the clip set above with its own item area and leaves it there, which is why both
    // branches below set the clip again.
    if (f.hasUpper) pPaintGroupItems(dc, f.upper);
    if (f.animated) {
        // While animated, the headers in between and the lower items are painted after the upper
        // ones, and the clip confines those headers to the space below the split.
        quietly([&] { dc.SetClipRect(L, f.split, R, f.inside.b); });
        headers(f.between);
        if (f.hasLower) pPaintGroupItems(dc, f.lower);
    } else if (f.groupDrop) {
        // The mark reaches four pixels above and below its line, so it must not be cut by the clip
        // left from the items.
        quietly([&] { dc.SetClipRect(-1, 0, 0, 0); });
        pPaintDropHilight(dc, f.inside.l, f.groupDropY, f.inside.r);
    }
    // Ends every path with the same clip setting, so that none from the items or the split
    // outlasts the frame.
    quietly([&] { dc.SetClipRect(-1, 0, 0, 0); });
}

// Draws the border and moves the caller's edges to its inside, which is why callers that still
// need the outer rectangle pass copies. With style 2, the rectangle 0, 0, 100, 20 comes back as 1,
// 1, 99, 19. An unknown style draws nothing and takes nothing off.
void OBBarPainter::pPaintBorder(OBMemDC& dc, int& x1, int& y1, int& x2, int& y2, qint32 style, bool sunken,
                                int inset, qint32 colour) const {
    OBMemDC::NormalizeRect(x1, y1, x2, y2);
    int thickness = 0;
    switch (style) {
    case 1:
        dc.FrameRect(x1, y1, x2, y2, colour);
        thickness = 1;
        break;
    case 2: {
        // Sunken and raised differ only in which corner gets the highlight and which the border
        // colour.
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
        // The inset moves the top left corner outwards and takes the same amount off the reported
        // thickness: inset 1 makes a two pixel edge cost its content one pixel.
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

// foreColor counts only for an enabled element; a disabled one is drawn twice in fixed system
// colours.
void OBBarPainter::pPaintCaption(OBMemDC& dc, const QString& caption, int L, int T, int R, int B, int flags,
                                 bool enabled, qint32 foreColor) const {
    if (enabled) {
        dc.setForeColor(foreColor);
        dc.DrawText(caption, L, T, R, B, flags);
        return;
    }
    // Embossed: the highlight one pixel down and right, the shadow on top.
    dc.setForeColor(Hilight3D);
    // DrawText may write to the rectangle it is given, as the measuring in pPaintItem relies on,
    // so the first pass gets its own variables.
    int l = L + 1, t = T + 1, r = R + 1, b = B + 1;
    dc.DrawText(caption, l, t, r, b, flags);
    dc.setForeColor(BtnShadow);
    dc.DrawText(caption, L, T, R, B, flags);
}

void OBBarPainter::pPaintGroup(OBMemDC& dc, const OBFrameLayout::Edges& e, const OBButtonPtr& group) const {
    try {
        const bool enabled = group->Enabled();
        OBFormatDefPtr f;
        // The pressed look needs the pointer still on the pressed group; once it has moved off,
        // the group shows the hover look. While something is pressed no other group lights up. A
        // disabled group falls through to the selected or normal look.
        if (group == look_.pressed && enabled && group == look_.hover)
            f = look_.rendered[RndGrpPrs];
        else if ((group == look_.pressed && enabled) || (group == look_.hover && !look_.pressed && enabled))
            f = look_.rendered[RndGrpHvr];
        else if (group == look_.selectedGroup)
            f = look_.rendered[RndGrpSel];
        else
            f = look_.rendered[RndGrpNrm];
        // Copies, because the border call shrinks them and the icon and caption are placed in what
        // remains.
        int L = e.l, T = e.t, R = e.r, B = e.b;
        BackgroundFill::pFillGradient(dc, L, T, R, B, f->BackGradient()->settings(), look_.maskColor);
        pPaintBorder(dc, L, T, R, B, f->Border(), f->BorderSunken() != 0, 1, f->BorderColor());
        const auto pic = group->IconsType() == 1 ? group->LargeIcon() : group->SmallIcon();
        // Without a picture the width is 0, yet the two pixels of spacing below are still taken
        // from the caption.
        const int w = pic ? roundPx(ctxOutlookBar::pHimetricToPixels(pic->Width())) : 0;
        int iconX = 0;
        // Alignment 2 puts the icon at the right edge, any other at the left, and the caption gets
        // the rest. With L at 1 and an icon 16 wide, the icon starts at 2 and the caption area at
        // 19.
        if (f->HorAlignment() == 2) {
            iconX = R - 1 - w;
            R -= w + 2;
        } else {
            iconX = L + 1;
            L += w + 2;
        }
        if (pic) {
            const int iconY = (T + B - roundPx(ctxOutlookBar::pHimetricToPixels(pic->Height()))) / 2;
            if (enabled)
                dc.PaintPicture(pic, iconX + f->OffsetX(), iconY + f->OffsetY(), 0, 0, 0, 0, OBMemDC::SrcCopy,
                                look_.maskColor);
            else
                dc.PaintDisabledPicture(pic, iconX + f->OffsetX(), iconY + f->OffsetY(), 0, 0, 0, 0,
                                        look_.maskColor, Hilight3D, BtnShadow);
        }
        const int flags = alignFlags(*f) + 0x20 + 0x40000 + 0x10;
        const int p = f->Padding();
        dc.setFont(*f->Font());
        // The offset is added to both opposite edges, so it moves the caption without changing its
        // room; the icon is moved by the same offset.
        pPaintCaption(dc, shownCaption(group), L + p + f->OffsetX(), T + p + f->OffsetY(),
                      R - p + f->OffsetX(), B - p + f->OffsetY(), flags, enabled, f->ForeColor());
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintGroup"), kModule);
    }
}

// The clip goes to the inner area, so items scrolled partly out are cut off. The drop mark and the
// arrows follow the items and therefore lie on top of them.
void OBBarPainter::pPaintGroupItems(OBMemDC& dc, const OBFrameLayout::ItemArea& a) const {
    try {
        if (!a.placed) return;
        dc.SetClipRect(a.inner.l, a.inner.t, a.inner.r, a.inner.b);
        const bool small = a.group->IconsType() == 0;
        // Each item gets the widest and tallest picture size as its icon cell, so icons of
        // different sizes line up.
        for (const auto& s : a.itemSlots)
            pPaintItem(dc, s.slot.l, s.slot.t, s.slot.r, s.slot.b, s.item, a.widest, a.tallest,
                       small ? s.item->SmallIcon() : s.item->LargeIcon());
        if (a.dropLine) pPaintDropHilight(dc, a.inner.l, a.dropY, a.inner.r);
        if (a.downArrow) pPaintArrow(dc, a.down, 2, a.group->IconsType());
        if (a.upArrow) pPaintArrow(dc, a.up, 1, a.group->IconsType());
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintGroupItems"), kModule);
    }
}

// Direction 1 is the up arrow and 2 the down arrow; the same numbers in look_.arrowPressed mark
// the one held down.
void OBBarPainter::pPaintArrow(OBMemDC& dc, const OBFrameLayout::Edges& e, int direction,
                               qint32 iconStyle) const {
    try {
        const bool pressed = direction == look_.arrowPressed;
        const int glyph = direction == 1 ? 0 : 1;
        // The classic arrow is drawn whole by the frame control call and needs none of the
        // formats.
        if (!look_.flatScrollArrows) {
            dc.DrawFrameControl(e.l, e.t, e.r, e.b, 3, pressed ? glyph + 0x4200 : glyph);
            return;
        }
        // Flat arrows borrow the icon formats: the pressed one when held down, otherwise the hover
        // one, even when the pointer is elsewhere.
        const OBFormatDefPtr f = iconStyle != 0 ? look_.rendered[pressed ? RndLIcPrs : RndLIcHvr]
                                                : look_.rendered[pressed ? RndSIcPrs : RndSIcHvr];
        BackgroundFill::pFillGradient(dc, e.l, e.t, e.r, e.b, f->BackGradient()->settings(), look_.maskColor);
        int l = e.l, t = e.t, r = e.r, b = e.b;
        pPaintBorder(dc, l, t, r, b, f->Border(), f->BorderSunken() != 0, 0, f->BorderColor());
        OBMemDC glyphDc;
        glyphDc.Init(e.r - e.l - 2, e.b - e.t - 2);
        const int w = glyphDc.Width(), h = glyphDc.Height();
        // Drawn one pixel beyond the surface on each side, so the control's outermost pixels fall
        // away.
        glyphDc.DrawFrameControl(-1, -1, w + 1, h + 1, 3, 0x4000 + glyph);
        // Has to come before the corner pixel is sampled below, so that the colour left out is the
        // face as it looks after this step.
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

void OBBarPainter::pPaintDropHilight(OBMemDC& dc, int x1, int y, int x2) const {
    try {
        dc.FillRect(x1, y, x2, y + 1, 0);
        // Builds a triangle at each end of the line, pointing inwards: the vertical strokes span
        // 9, 7, 5, 3 and 1 pixels around y.
        for (int i = 0; i <= 4; ++i) {
            dc.DrawLine(x1 + i, y - 4 + i, x1 + i, y + 5 - i, 0);
            dc.DrawLine(x2 - 1 - i, y - 4 + i, x2 - 1 - i, y + 5 - i, 0);
        }
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintDropHilight"), kModule);
    }
}

void OBBarPainter::pPaintItem(OBMemDC& dc, int L, int T, int R, int B, const OBButtonPtr& item, int W, int Hh,
                              const platform::ui::OlePicturePtr& picture) const {
    try {
        const bool small = item->Parent()->IconsType() == 0;
        const bool enabled = item->Enabled();
        ctxOutlookBar::RenderedIndex fi, ii;
        // Same precedence as for the group headers: pressed and hover come before selected, so a
        // selected item under the pointer shows the hover look.
        if (item == look_.pressed && enabled && item == look_.hover) {
            fi = small ? RndItmPrs : RndItmLrgPrs;
            ii = small ? RndSIcPrs : RndLIcPrs;
        } else if ((item == look_.pressed && enabled) || (item == look_.hover && !look_.pressed && enabled)) {
            fi = small ? RndItmHvr : RndItmLrgHvr;
            ii = small ? RndSIcHvr : RndLIcHvr;
        } else if (item != look_.selectedItem) {
            fi = small ? RndItmNrm : RndItmLrg;
            ii = small ? RndSIcNrm : RndLIcNrm;
        } else {
            fi = small ? RndItmSel : RndItmLrgSel;
            ii = small ? RndSIcSel : RndLIcSel;
        }
        OBFormatDef& F = *look_.rendered[fi];
        OBFormatDef& I = *look_.rendered[ii];
        BackgroundFill::pFillGradient(dc, L, T, R, B, F.BackGradient()->settings(), look_.maskColor);
        {
            // The border gets copies because the sums below start from the outer slot edges and
            // add BorderSize themselves.
            int l = L, t = T, r = R, b = B;
            pPaintBorder(dc, l, t, r, b, F.Border(), F.BorderSunken() != 0, 0, F.BorderColor());
        }
        const int BS = F.BorderSize(), P = F.Padding(), iP = I.Padding();
        // Stacked means picture and caption sit one above the other: the icon is centred across,
        // or both share the horizontal alignment but differ in the vertical one.
        const bool stacked = I.HorAlignment() == 1 ||
                             (F.HorAlignment() == I.HorAlignment() && F.VertAlignment() != I.VertAlignment());
        const bool sameVert = F.VertAlignment() == I.VertAlignment();
        int x = 0, y = 0;
        // Places the icon cell across and, where the caption would run into it, moves that side of
        // the caption area. Left aligned with L 0, BS 1, P 2, iP 1 and W 16, the cell starts at 4
        // and L becomes 23. When both alignments differ the caption keeps the full width.
        if (I.HorAlignment() == 1) {
            x = (L + R - W) / 2;
        } else if (I.HorAlignment() == 2) {
            x = R - BS - P - iP - W;
            if (sameVert || stacked) R -= 2 * (P + BS + iP) + W;
        } else {
            x = L + BS + P + iP;
            if (sameVert || stacked) L += BS + 2 * P + 2 * iP + W;
        }
        // Caption height is given up only when stacked; side by side, both use the full height of
        // the slot.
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
            // The box is the whole cell plus the icon padding, and is painted even for an item
            // without a picture.
            int l = x - iP, t = y - iP, r = x + W + iP, b = y + Hh + iP;
            BackgroundFill::pFillGradient(dc, l, t, r, b, I.BackGradient()->settings(), look_.maskColor);
            pPaintBorder(dc, l, t, r, b, I.Border(), I.BorderSunken() != 0, 0, I.BorderColor());
        }
        if (picture) {
            // Centres a picture smaller than the cell: one 16 pixels wide in a cell of 32 starts 8
            // further right.
            const int px =
                x + roundPx(W - ctxOutlookBar::pHimetricToPixels(picture->Width())) / 2 + I.OffsetX();
            const int py =
                y + roundPx(Hh - ctxOutlookBar::pHimetricToPixels(picture->Height())) / 2 + I.OffsetY();
            if (enabled)
                dc.PaintPicture(picture, px, py, 0, 0, 0, 0, OBMemDC::SrcCopy, look_.maskColor);
            else
                dc.PaintDisabledPicture(picture, px, py, 0, 0, 0, 0, look_.maskColor, Hilight3D, BtnShadow);
        }
        // Only now do the edges become the caption's own area, since the icon placement above
        // needed them at the slot's border.
        L += P + BS + F.OffsetX();
        T += P + BS + F.OffsetY();
        R += -P - BS + F.OffsetX();
        B += -P - BS + F.OffsetY();
        // The font must be set before the measuring call below, or the height would belong to
        // another font.
        dc.setFont(*F.Font());
        int flags = alignFlags(F);
        const QString caption = shownCaption(item);
        if (look_.wrapText || caption.contains(QLatin1String("\r\n"))) {
            flags += 0x10 + 0x40000;
            // This call only measures: t starts at 0, so the bottom it writes back is the height
            // of the text block. In an area from 4 to 44, a block 26 high that is centred then
            // starts at 4 + (40 - 26) / 2 = 11.
            int l = L, t = 0, r = R, bottom = B;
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
        // Caught per item, so one that fails does not keep the following ones from being painted.
        modOB_ErrorHandling::Trace(QStringLiteral("pPaintItem"), kModule);
    }
}
