#pragma once

#include "BackgroundFill.h"
#include "OBFrameLayout.h"
#include "ctxOutlookBar.h"

#include <array>

class OBMemDC;

// Draws one frame of the navigation bar from its layout: the control's border and fill, the
// group headers, the open group's items with their icons and captions, the scroll arrows and
// the drop lines. It keeps nothing between frames; what shows of the bar's state comes in its
// Look. A part that fails is traced under the bar and left out; the rest of the frame is drawn.
class OBBarPainter {
public:
    // What one frame shows of the bar.
    struct Look {
        std::array<OBFormatDefPtr, ctxOutlookBar::RenderedCount> rendered;
        // The lines between the headers take the stored control format's own fill.
        BackgroundFill::FillSettings lineFill;
        // The colour under every fill: the container's background.
        qint32 ambientColor = 0;
        qint32 maskColor = 0;
        bool flatScrollArrows = true;
        bool wrapText = false;
        // 1 while the up arrow is held, 2 the down arrow.
        qint32 arrowPressed = 0;
        OBButtonPtr hover;
        OBButtonPtr pressed;
        OBButtonPtr selectedGroup;
        OBButtonPtr selectedItem;
        // The button whose caption is under edit: the edit box lies over it, so it is left blank.
        OBButtonPtr edited;
    };

    explicit OBBarPainter(Look look);

    void paintFrame(OBMemDC& dc, const OBFrameLayout& f) const;

private:
    QString shownCaption(const OBButtonPtr& b) const;
    void pPaintBorder(OBMemDC& dc, int& x1, int& y1, int& x2, int& y2, qint32 style, bool sunken, int inset,
                      qint32 colour) const;
    void pPaintGroup(OBMemDC& dc, const OBFrameLayout::Edges& e, const OBButtonPtr& group) const;
    void pPaintGroupItems(OBMemDC& dc, const OBFrameLayout::ItemArea& a) const;
    void pPaintArrow(OBMemDC& dc, const OBFrameLayout::Edges& e, int direction, qint32 iconStyle) const;
    void pPaintDropHilight(OBMemDC& dc, int x1, int y, int x2) const;
    void pPaintItem(OBMemDC& dc, int L, int T, int R, int B, const OBButtonPtr& item, int W, int Hh,
                    const platform::ui::OlePicturePtr& picture) const;
    void pPaintCaption(OBMemDC& dc, const QString& caption, int L, int T, int R, int B, int flags,
                       bool enabled, qint32 foreColor) const;

    Look look_;
};
