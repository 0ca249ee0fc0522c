#include "OBMemDC.h"

#include "platform/com/ComError.h"
#include "platform/ui/OleColor.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

using platform::ui::OleFont;
using platform::ui::OleFontPtr;
using platform::ui::OlePicture;
using platform::ui::OlePicturePtr;

namespace {

QRgb toPixel(qint32 rgb) {
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

qint32 toRgb(QRgb p) {
    return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

QRgb applyRop(QRgb d, QRgb s, qint32 rop) {
    quint32 v;
    switch (rop) {
    case 0xCC0020: // source copy
        v = s;
        break;
    case 0xEE0086: // source OR destination
        v = s | d;
        break;
    case 0x8800C6: // source AND destination
        v = s & d;
        break;
    case 0x660046: // source XOR destination
        v = s ^ d;
        break;
    case 0x440328: // source AND NOT destination
        v = s & ~d;
        break;
    case 0x220326: // destination AND NOT source
        v = d & ~s;
        break;
    case 0x330008: // NOT source
        v = ~s;
        break;
    case 0x1100A6: // NOT (source OR destination)
        v = ~(s | d);
        break;
    case 0xBB0226: // NOT source OR destination
        v = ~s | d;
        break;
    case 0x550009: // NOT destination
        v = ~d;
        break;
    case 0x000042: // black
        v = 0;
        break;
    case 0xFF0062: // white
        v = 0xFFFFFFFF;
        break;
    default:
        v = s;
        break;
    }
    return v | 0xFF000000u;
}

// The part of a w x h copy from `source` at `from` to `dc` at `to` that lands inside both, and
// where its rows are read: from a copy of the block when source and target are one image.
struct Block {
    QRect dst;
    const QImage* src = nullptr;
    QPoint srcOffset;
    QImage copy;

    Block(const OBDeviceContext& dc, QPoint to, const QImage& source, QPoint from, int w, int h) {
        if (!dc.target || source.isNull() || w <= 0 || h <= 0) return;
        dst = QRect(to, QSize(w, h)).intersected(dc.drawable()).intersected(QRect(to - from, source.size()));
        src = &source;
        srcOffset = from - to;
        if (!dst.isEmpty() && source.constBits() == dc.target->constBits()) {
            copy = source.copy(dst.translated(srcOffset));
            src = &copy;
            srcOffset = -dst.topLeft();
        }
    }
    bool empty() const { return !src || dst.isEmpty(); }
    const QRgb* row(int y) const {
        return reinterpret_cast<const QRgb*>(src->constScanLine(y + srcOffset.y())) + dst.left() +
               srcOffset.x();
    }
};

// Copies a w x h block of `src` at `from` to `dc` at `to`, clipped to both, combining with
// `rop`.
void blit(OBDeviceContext& dc, QPoint to, const QImage& src, QPoint from, int w, int h, qint32 rop) {
    const Block b(dc, to, src, from, w, h);
    if (b.empty()) return;
    const QRect& dst = b.dst;
    for (int y = dst.top(); y <= dst.bottom(); ++y) {
        auto* drow = reinterpret_cast<QRgb*>(dc.target->scanLine(y)) + dst.left();
        const QRgb* srow = b.row(y);
        if (rop == OBMemDC::SrcCopy) {
            for (int x = 0; x < dst.width(); ++x)
                drow[x] = srow[x] | 0xFF000000u;
        } else {
            for (int x = 0; x < dst.width(); ++x)
                drow[x] = applyRop(drow[x], srow[x], rop);
        }
    }
}

// Like blit, but pixels of `key` (RGB) in the source leave the target as it is.
void transBlit(OBDeviceContext& dc, QPoint to, const QImage& src, QPoint from, int w, int h, qint32 key) {
    const Block b(dc, to, src, from, w, h);
    if (b.empty()) return;
    const QRect& dst = b.dst;
    const QRgb k = toPixel(key) & 0xFFFFFFu;
    for (int y = dst.top(); y <= dst.bottom(); ++y) {
        auto* drow = reinterpret_cast<QRgb*>(dc.target->scanLine(y)) + dst.left();
        const QRgb* srow = b.row(y);
        for (int x = 0; x < dst.width(); ++x)
            if ((srow[x] & 0xFFFFFFu) != k) drow[x] = srow[x] | 0xFF000000u;
    }
}

// The dark parts of the source block drawn embossed onto the target: first in the highlight
// colour one pixel right and down, then in the shadow colour in place. The mask colour and
// light parts leave the target alone.
void embossBlit(OBDeviceContext& dc, QPoint to, const QImage& src, QPoint from, int w, int h, qint32 mask,
                qint32 highlight, qint32 shadow) {
    if (!dc.target || src.isNull() || w <= 0 || h <= 0) return;
    std::vector<char> dark(size_t(w) * size_t(h), 0);
    const QRgb m = toPixel(mask) & 0xFFFFFFu;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QPoint p(from.x() + x, from.y() + y);
            if (!src.rect().contains(p)) continue;
            const QRgb c = src.pixel(p);
            if ((c & 0xFFFFFFu) == m) continue;
            // Reduced to the nearer of black and white.
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            const int toBlack = r * r + g * g + b * b;
            const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
            dark[size_t(y) * size_t(w) + size_t(x)] = toBlack <= toWhite;
        }
    const QRect block = QRect(to, QSize(w, h)).intersected(dc.drawable());
    auto paint = [&](int dx, int dy, QRgb colour) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!dark[size_t(y) * size_t(w) + size_t(x)]) continue;
                const QPoint p(to.x() + x + dx, to.y() + y + dy);
                if (block.contains(p)) dc.target->setPixel(p, colour);
            }
    };
    paint(1, 1, toPixel(highlight));
    paint(0, 0, toPixel(shadow));
}

void fillSolid(OBDeviceContext& dc, const QRect& r, QRgb colour) {
    const QRect a = r.intersected(dc.drawable());
    if (a.isEmpty()) return;
    for (int y = a.top(); y <= a.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dc.target->scanLine(y)) + a.left();
        std::fill(row, row + a.width(), colour);
    }
}

void fillWithBrush(OBDeviceContext& dc, const QRect& r, const OBBrush& brush) {
    if (!brush.valid || brush.style == 1) return;
    if (brush.style == 3) {
        // A one-bit pattern aligned to the origin: set bits (x + y even) take the background
        // colour, clear bits the text colour.
        const QRect a = r.intersected(dc.drawable());
        const QRgb even = toPixel(dc.backColor), odd = toPixel(dc.textColor);
        for (int y = a.top(); y <= a.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(dc.target->scanLine(y));
            for (int x = a.left(); x <= a.right(); ++x)
                row[x] = (x + y) % 2 == 0 ? even : odd;
        }
        return;
    }
    if (brush.style == 2) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        QPainter p(dc.target);
        p.setClipRect(dc.drawable());
        if (dc.bkMode == 2) p.fillRect(r, QColor(toPixel(dc.backColor)));
        p.fillRect(r, QBrush(QColor(toPixel(brush.color)), hatches[std::clamp(brush.hatch, 0, 5)]));
        return;
    }
    fillSolid(dc, r, toPixel(brush.color));
}

QRect fromEdges(int l, int t, int r, int b) {
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// One pixel of a line as the mix mode says.
void plot(OBDeviceContext& dc, const QRect& area, int x, int y, QRgb colour) {
    if (!area.contains(x, y)) return;
    QRgb& d = reinterpret_cast<QRgb*>(dc.target->scanLine(y))[x];
    switch (dc.rop2) {
    case 1: // black
        d = 0xFF000000u;
        break;
    case 6: // not destination
        d = ~d | 0xFF000000u;
        break;
    case 7: // pen XOR destination
        d = (d ^ colour) | 0xFF000000u;
        break;
    case 16: // white
        d = 0xFFFFFFFFu;
        break;
    default:
        d = colour;
        break;
    }
}

Qt::PenStyle qtPenStyle(int style) {
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

OleFontPtr fontObject(const QFont& f, double points, int charset) {
    auto o = std::make_shared<OleFont>();
    o->setName(f.family());
    o->setSize(points);
    o->setCharset(charset);
    o->setItalic(f.italic());
    o->setUnderline(f.underline());
    o->setStrikethrough(f.strikeOut());
    o->setWeight(int(f.weight()));
    return o;
}

QRgb sysPixel(int index) {
    return toPixel(OBMemDC::TranslateColor(qint32(0x80000000u | quint32(index))));
}

} // namespace

OBMemDC::OBMemDC() = default;

OBMemDC::~OBMemDC() {
    try {
        Destroy();
    } catch (...) {
    }
}

qint32 OBMemDC::TranslateColor(qint32 clrColor) {
    if (clrColor == -1) return -1;
    if (quint32(clrColor) & 0x80000000u) {
        const QColor c = platform::ui::toQColor(quint32(clrColor));
        return c.isValid() ? qint32(platform::ui::fromQColor(c)) : 0;
    }
    return clrColor & 0xFFFFFF;
}

QSize OBMemDC::PictureSizeInPixels(const OlePicture& pic) {
    // HIMETRIC x 1440 / 2540 twips, at 15 twips to the pixel.
    auto px = [](int himetric) { return int(std::nearbyint(double(himetric) * 1440.0 / 2540.0 / 15.0)); };
    return QSize(px(pic.Width()), px(pic.Height()));
}

void OBMemDC::openEdges(int& l, int& t, int& r, int& b) const {
    if (r < l) r = width_;
    if (b < t) b = height_;
}

OBBrush OBMemDC::brushFor(qint32 clr, const OBBrush& brush) const {
    if (clr == -1) return brush;
    return CreateBrush(clr, 0, 0);
}

// ---- properties

qint32 OBMemDC::BackColor() const {
    return dc_ ? dc_->backColor : 0;
}

void OBMemDC::setBackColor(qint32 color) {
    if (dc_) dc_->backColor = TranslateColor(color);
}

qint32 OBMemDC::ForeColor() const {
    return dc_ ? dc_->textColor : 0;
}

void OBMemDC::setForeColor(qint32 color) {
    if (dc_) dc_->textColor = TranslateColor(color);
}

qint32 OBMemDC::BackStyle() const {
    return dc_ ? dc_->bkMode : 0;
}

void OBMemDC::setBackStyle(qint32 style) {
    if (dc_) dc_->bkMode = style;
}

qint32 OBMemDC::DrawMode() const {
    return dc_ ? dc_->rop2 : 0;
}

void OBMemDC::setDrawMode(qint32 mode) {
    if (dc_) dc_->rop2 = mode;
}

namespace {

// Selecting a brush or pen: the context's own one is remembered at the first assignment, and
// an empty handle puts it back.
template <class Handle>
void assignHandle(Handle& selected, Handle& assigned, Handle& saved, bool& isSaved, const Handle& value) {
    if (value.valid) {
        if (!isSaved) {
            saved = selected;
            isSaved = true;
        }
        selected = value;
        assigned = value;
    } else {
        if (isSaved) selected = saved;
        isSaved = false;
        assigned = Handle();
    }
}

} // namespace

void OBMemDC::setBrush(const OBBrush& brush) {
    if (dc_) assignHandle(dc_->brush, brush_, oldBrush_, brushSaved_, brush);
}

void OBMemDC::setPen(const OBPen& pen) {
    if (dc_) assignHandle(dc_->pen, pen_, oldPen_, penSaved_, pen);
}

OBBrush OBMemDC::DotBrush() {
    if (!dc_) return OBBrush();
    dotBrushMade_ = true;
    return OBBrush{true, 3, 0, 0};
}

OleFontPtr OBMemDC::Font() const {
    if (!dc_) return nullptr;
    const QFont& f = dc_->font;
    const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
    return fontObject(f, px * 72.0 / 96.0, dc_->charset);
}

void OBMemDC::setFont(const OleFont& font) {
    if (!dc_) return;
    if (!oldFont_) oldFont_ = dc_->font;
    QFont f(font.Name().left(31));
    f.setPixelSize(std::max(1, int(std::nearbyint(font.Size() * 96.0 / 72.0))));
    f.setWeight(QFont::Weight(std::clamp(font.Weight(), 1, 1000)));
    f.setItalic(font.Italic());
    f.setUnderline(font.Underline());
    f.setStrikeOut(font.Strikethrough());
    dc_->font = f;
    dc_->charset = font.Charset();
}

qint32 OBMemDC::FontHeight() const {
    return dc_ ? QFontMetrics(dc_->font).height() : 0;
}

OlePicturePtr OBMemDC::Image() const {
    if (!dc_ || !dc_->target) return nullptr;
    return BitmapToPicture(dc_->target->copy());
}

OleFontPtr OBMemDC::SystemIconFont() {
    const QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    return fontObject(f, f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0, 0);
}

OleFontPtr OBMemDC::SystemMenuFont() {
    const QFont f = QApplication::font("QMenu");
    return fontObject(f, f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0, 0);
}

// ---- life cycle

OBMemDC::Hdc OBMemDC::Init(int PixelWidth, int PixelHeight, Hdc hParentDC, Hdc hMemoryDC) {
    if (IsCreated()) Destroy();
    width_ = PixelWidth;
    height_ = PixelHeight;
    parent_ = hParentDC;
    if (hMemoryDC) {
        dc_ = hMemoryDC;
    } else {
        image_ =
            std::make_unique<QImage>(std::max(PixelWidth, 0), std::max(PixelHeight, 0), QImage::Format_RGB32);
        image_->fill(Qt::black);
        ownDc_ = std::make_unique<OBDeviceContext>(image_.get());
        dc_ = ownDc_.get();
    }
    if (hParentDC) {
        dc_->backColor = hParentDC->backColor;
        dc_->textColor = hParentDC->textColor;
        dc_->bkMode = hParentDC->bkMode;
        dc_->font = hParentDC->font;
        dc_->charset = hParentDC->charset;
    }
    return dc_;
}

void OBMemDC::Destroy() {
    if (!dc_) return;
    if (penSaved_) dc_->pen = oldPen_;
    if (brushSaved_) dc_->brush = oldBrush_;
    if (oldFont_) dc_->font = *oldFont_;
    penSaved_ = brushSaved_ = false;
    pen_ = OBPen();
    brush_ = OBBrush();
    oldFont_.reset();
    dotBrushMade_ = false;
    if (ownDc_) {
        ownDc_.reset();
        image_.reset();
        dc_ = nullptr;
    }
    // A wrapped context stays in use, with what it had before.
}

QImage OBMemDC::DetachBitmap(const QImage& hNewBitmap) {
    if (!image_ || !dc_) return QImage();
    QImage out = *image_;
    if (hNewBitmap.isNull()) {
        // No bitmap of its own any more: nothing can be drawn until a new one comes.
        *image_ = QImage();
    } else {
        *image_ = hNewBitmap.convertToFormat(QImage::Format_RGB32);
    }
    return out;
}

// ---- copies

void OBMemDC::BitBlt(Hdc hDCDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                     qint32 dwRop) {
    if (!dc_) return;
    Hdc dest = hDCDest ? hDCDest : parent_;
    if (!dest) return;
    blit(*dest, {xDest, yDest}, *dc_->target, {xSrc, ySrc}, nWidth ? nWidth : width_,
         nHeight ? nHeight : height_, dwRop);
}

void OBMemDC::LoadBlt(Hdc hdcSrc, int xSrc, int ySrc, int xDest, int yDest, int nWidth, int nHeight,
                      qint32 dwRop) {
    if (!dc_) return;
    Hdc src = hdcSrc ? hdcSrc : parent_;
    if (!src || !src->target) return;
    blit(*dc_, {xDest, yDest}, *src->target, {xSrc, ySrc}, nWidth ? nWidth : width_,
         nHeight ? nHeight : height_, dwRop);
}

void OBMemDC::StretchBlt(Hdc hDCDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, qint32 dwRop) {
    if (!dc_) return;
    Hdc dest = hDCDest ? hDCDest : parent_;
    if (!dest) return;
    const int w = nWidth ? nWidth : width_, h = nHeight ? nHeight : height_;
    const int sw = nSrcWidth ? nSrcWidth : width_, sh = nSrcHeight ? nSrcHeight : height_;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    const QImage block = dc_->target->copy(xSrc, ySrc, sw, sh);
    const QImage scaled =
        (sw == w && sh == h) ? block : block.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    blit(*dest, {xDest, yDest}, scaled.convertToFormat(QImage::Format_RGB32), {0, 0}, w, h, dwRop);
}

void OBMemDC::TransBlt(Hdc hDCDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                       qint32 clrMask) {
    if (!dc_) return;
    Hdc dest = hDCDest ? hDCDest : parent_;
    if (!dest) return;
    transBlit(*dest, {xDest, yDest}, *dc_->target, {xSrc, ySrc}, nWidth ? nWidth : width_,
              nHeight ? nHeight : height_, TranslateColor(clrMask));
}

void OBMemDC::DisabledBlt(Hdc hDCDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                          qint32 clrMask, qint32 clrHighlight, qint32 clrShadow) {
    if (!dc_) return;
    Hdc dest = hDCDest ? hDCDest : parent_;
    if (!dest) return;
    embossBlit(*dest, {xDest, yDest}, *dc_->target, {xSrc, ySrc}, nWidth ? nWidth : width_,
               nHeight ? nHeight : height_, TranslateColor(clrMask), TranslateColor(clrHighlight),
               TranslateColor(clrShadow));
}

void OBMemDC::SetDIBits(int xDest, int yDest, int nWidth, int nHeight, const QByteArray& aBits,
                        qint32 dwRop) {
    if (!dc_) return;
    if (aBits.isEmpty())
        platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange, "OBMemDC.SetDIBits");
    if (nWidth <= 0 || nHeight <= 0) return;
    const qint64 stride = (qint64(nWidth) * 3 + 3) / 4 * 4;
    // Never read past the array: too few bytes for the size given is an error.
    if (stride * nHeight > aBits.size())
        platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange, "OBMemDC.SetDIBits");
    QImage img(nWidth, nHeight, QImage::Format_RGB32);
    const auto* bits = reinterpret_cast<const uchar*>(aBits.constData());
    for (int y = 0; y < nHeight; ++y) {
        const uchar* row = bits + stride * (nHeight - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < nWidth; ++x)
            out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    }
    blit(*dc_, {xDest, yDest}, img, {0, 0}, nWidth, nHeight, dwRop);
}

// ---- drawing

void OBMemDC::Cls(qint32 clrFill, const OBBrush& hbrFill) {
    FillRect(0, 0, width_, height_, clrFill, hbrFill);
}

OBBrush OBMemDC::CreateBrush(qint32 clrFill, int lStyle, int lHatch) {
    return OBBrush{true, lStyle, TranslateColor(clrFill), lHatch};
}

OBPen OBMemDC::CreatePen(qint32 clrOutline, int lStyle, int lWidth) {
    return OBPen{true, lStyle, lWidth, TranslateColor(clrOutline)};
}

void OBMemDC::FillRect(int LeftX, int TopY, int RightX, int BottomY, qint32 clrFill, const OBBrush& hbrFill) {
    if (!dc_) return;
    openEdges(LeftX, TopY, RightX, BottomY);
    if (RightX <= LeftX || BottomY <= TopY) return;
    fillWithBrush(*dc_, fromEdges(LeftX, TopY, RightX, BottomY), brushFor(clrFill, hbrFill));
}

void OBMemDC::FrameRect(int LeftX, int TopY, int RightX, int BottomY, qint32 clrFill,
                        const OBBrush& hbrFill) {
    if (!dc_ || RightX <= LeftX || BottomY <= TopY) return;
    const OBBrush b = brushFor(clrFill, hbrFill);
    fillWithBrush(*dc_, fromEdges(LeftX, TopY, RightX, TopY + 1), b);
    fillWithBrush(*dc_, fromEdges(LeftX, BottomY - 1, RightX, BottomY), b);
    fillWithBrush(*dc_, fromEdges(LeftX, TopY, LeftX + 1, BottomY), b);
    fillWithBrush(*dc_, fromEdges(RightX - 1, TopY, RightX, BottomY), b);
}

void OBMemDC::Rectangle(int LeftX, int TopY, int RightX, int BottomY, qint32 clrFill, const OBBrush& hbrFill,
                        qint32 clrOutline, const OBPen& hpnOutline) {
    if (!dc_) return;
    openEdges(LeftX, TopY, RightX, BottomY);
    const OBBrush brush = brushFor(clrFill, hbrFill);
    if (brush.valid) setBrush(brush);
    const OBPen pen = clrOutline != -1 ? CreatePen(clrOutline, 0, 1) : hpnOutline;
    if (pen.valid) setPen(pen);
    if (RightX <= LeftX || BottomY <= TopY) return;
    const OBPen& p = dc_->pen;
    if (p.style == 5) {
        // No outline: the fill stops one short of the right and bottom edges.
        fillWithBrush(*dc_, fromEdges(LeftX, TopY, RightX - 1, BottomY - 1), dc_->brush);
        return;
    }
    fillWithBrush(*dc_, fromEdges(LeftX, TopY, RightX, BottomY), dc_->brush);
    const QRgb c = toPixel(p.color);
    const QRect area = dc_->drawable();
    for (int x = LeftX; x < RightX; ++x) {
        plot(*dc_, area, x, TopY, c);
        plot(*dc_, area, x, BottomY - 1, c);
    }
    for (int y = TopY + 1; y < BottomY - 1; ++y) {
        plot(*dc_, area, LeftX, y, c);
        plot(*dc_, area, RightX - 1, y, c);
    }
}

void OBMemDC::DrawEllipse(int LeftX, int TopY, int RightX, int BottomY, qint32 clrOutline,
                          const OBPen& hpnOutline) {
    if (!dc_) return;
    openEdges(LeftX, TopY, RightX, BottomY);
    const OBPen pen = clrOutline != -1 ? CreatePen(clrOutline, 0, 1) : hpnOutline;
    if (pen.valid) setPen(pen);
    const OBPen& p = dc_->pen;
    if (p.style == 5 || RightX - LeftX < 2 || BottomY - TopY < 2) return;
    QPainter painter(dc_->target);
    painter.setClipRect(dc_->drawable());
    painter.setPen(QPen(QColor(toPixel(p.color)), std::max(1, p.width), qtPenStyle(p.style)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(LeftX, TopY, RightX - LeftX - 1, BottomY - TopY - 1));
}

void OBMemDC::DrawLine(int X1, int y1, int x2, int y2, qint32 clrLine, const OBPen& hpnLine) {
    if (!dc_) return;
    setPen(clrLine != -1 ? CreatePen(clrLine, 0, 1) : hpnLine);
    if (X1 >= 0) dc_->pos = QPoint(X1, y1);
    const QPoint from = dc_->pos;
    dc_->pos = QPoint(x2, y2);
    const OBPen& p = dc_->pen;
    if (p.style == 5) return;
    if (p.style != 0 || p.width > 1) {
        QPainter painter(dc_->target);
        painter.setClipRect(dc_->drawable());
        painter.setPen(QPen(QColor(toPixel(p.color)), p.width, qtPenStyle(p.style)));
        painter.drawLine(from, QPoint(x2, y2));
        return;
    }
    // Every pixel from the start up to, not including, the end point.
    const QRect area = dc_->drawable();
    const QRgb c = toPixel(p.color);
    int x = from.x(), y = from.y();
    const int dx = std::abs(x2 - x), dy = -std::abs(y2 - y);
    const int sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
    int err = dx + dy;
    while (x != x2 || y != y2) {
        plot(*dc_, area, x, y, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void OBMemDC::DrawEdge(int LeftX, int TopY, int RightX, int BottomY, int edge, int flags) {
    if (!dc_) return;
    openEdges(LeftX, TopY, RightX, BottomY);
    QRect r = fromEdges(LeftX, TopY, RightX, BottomY);
    const QRgb light = sysPixel(22), highlight = sysPixel(20), shadow = sysPixel(16), dark = sysPixel(21),
               face = sysPixel(15);
    const bool flat = flags & 0x4000, mono = flags & 0x8000;
    // The outer ring, then the inner one: top and left lines first, bottom and right over
    // them, as classic three-dimensional edges are drawn.
    struct Ring {
        int bits;
        QRgb topLeft, bottomRight;
    };
    Ring rings[2] = {{edge & 3, 0, 0}, {edge & 12, 0, 0}};
    if (rings[0].bits == 1) rings[0] = {1, light, dark};
    if (rings[0].bits == 2) rings[0] = {2, shadow, highlight};
    if (rings[1].bits == 4) rings[1] = {4, highlight, shadow};
    if (rings[1].bits == 8) rings[1] = {8, dark, light};
    if (mono) rings[0].topLeft = rings[0].bottomRight = dark, rings[1].topLeft = rings[1].bottomRight = face;
    if (flat)
        rings[0].topLeft = rings[0].bottomRight = shadow, rings[1].topLeft = rings[1].bottomRight = face;
    for (const Ring& ring : rings) {
        if (!ring.bits || r.isEmpty()) continue;
        if (flags & 1) fillSolid(*dc_, QRect(r.left(), r.top(), 1, r.height()), ring.topLeft);
        if (flags & 2) fillSolid(*dc_, QRect(r.left(), r.top(), r.width(), 1), ring.topLeft);
        if (flags & 4) fillSolid(*dc_, QRect(r.right(), r.top(), 1, r.height()), ring.bottomRight);
        if (flags & 8) fillSolid(*dc_, QRect(r.left(), r.bottom(), r.width(), 1), ring.bottomRight);
        r.adjust(flags & 1 ? 1 : 0, flags & 2 ? 1 : 0, flags & 4 ? -1 : 0, flags & 8 ? -1 : 0);
    }
    if ((flags & 0x800) && !r.isEmpty()) fillSolid(*dc_, r, face);
}

void OBMemDC::DrawFrameControl(int LeftX, int TopY, int RightX, int BottomY, int Type_, int Style) {
    if (!dc_) return;
    openEdges(LeftX, TopY, RightX, BottomY);
    const bool pushed = Style & 0x200, inactive = Style & 0x100;
    fillSolid(*dc_, fromEdges(LeftX, TopY, RightX, BottomY), sysPixel(15));
    if (pushed)
        DrawEdge(LeftX, TopY, RightX, BottomY, 10, 0x4000 | 15);
    else
        DrawEdge(LeftX, TopY, RightX, BottomY, 5, 15);
    if (Type_ != 3) return;
    static const QStyle::PrimitiveElement arrows[] = {
        QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown, QStyle::PE_IndicatorArrowLeft,
        QStyle::PE_IndicatorArrowRight};
    const int kind = Style & 0xF;
    if (kind > 3) return;
    QStyleOption opt;
    opt.rect = fromEdges(LeftX, TopY, RightX, BottomY)
                   .adjusted(2, 2, -2, -2)
                   .translated(pushed ? 1 : 0, pushed ? 1 : 0);
    opt.palette = QApplication::palette();
    opt.state = inactive ? QStyle::State_None : QStyle::State_Enabled;
    QPainter painter(dc_->target);
    painter.setClipRect(dc_->drawable());
    QApplication::style()->drawPrimitive(arrows[kind], &opt, &painter);
}

void OBMemDC::FillGradient(int LeftX, int TopY, int RightX, int BottomY, qint32 clrFirst, qint32 clrSecond,
                           bool bVertical) {
    if (!dc_) return;
    const qint32 a = TranslateColor(clrFirst), b = TranslateColor(clrSecond);
    const int start = bVertical ? TopY : LeftX, end = bVertical ? BottomY : RightX;
    // One-pixel bands, each in the blend at its place; the same on every system version.
    for (int i = start; i < end; ++i) {
        const double t = double(i - start) / double(end - start);
        auto mix = [&](int shift) {
            const double v = (1.0 - t) * ((a >> shift) & 0xFF) + t * ((b >> shift) & 0xFF);
            return qint32(std::nearbyint(v)) << shift;
        };
        const qint32 c = mix(0) | mix(8) | mix(16);
        if (bVertical)
            FillRect(LeftX, i, RightX, i + 1, c);
        else
            FillRect(i, TopY, i + 1, BottomY, c);
    }
}

qint32 OBMemDC::GetPixel(int LeftX, int TopY) const {
    if (!dc_ || !dc_->drawable().contains(LeftX, TopY)) return -1;
    return toRgb(dc_->target->pixel(LeftX, TopY));
}

void OBMemDC::SetPixel(int LeftX, int TopY, qint32 clrColor) {
    if (!dc_ || !dc_->drawable().contains(LeftX, TopY)) return;
    dc_->target->setPixel(LeftX, TopY, toPixel(TranslateColor(clrColor)));
}

void OBMemDC::SetClipRect(int LeftX, int TopY, int RightX, int BottomY) {
    if (!dc_) return;
    if (LeftX < 0) {
        dc_->clip.reset();
        return;
    }
    NormalizeRect(LeftX, TopY, RightX, BottomY);
    dc_->clip = QRect(LeftX, TopY, RightX - LeftX, BottomY - TopY);
}

void OBMemDC::NormalizeRect(int& LeftX, int& TopY, int& RightX, int& BottomY) {
    if (LeftX > RightX) std::swap(LeftX, RightX);
    if (TopY > BottomY) std::swap(TopY, BottomY);
}

// ---- text

int OBMemDC::DrawText(const QString& Text, int& LeftX, int& TopY, int& RightX, int& BottomY, int dtFlags) {
    if (!dc_) return 0;
    const QFontMetrics fm(dc_->font);
    const bool single = dtFlags & 0x20, wrap = (dtFlags & 0x10) && !single, measure = dtFlags & 0x400;
    const int width = RightX - LeftX;
    QStringList paragraphs;
    if (single)
        paragraphs << QString(Text).replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")),
                                            QStringLiteral(" "));
    else
        paragraphs = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QStringList lines;
    for (const QString& para : std::as_const(paragraphs)) {
        if (!wrap || para.isEmpty()) {
            lines << para;
            continue;
        }
        QTextLayout layout(para, dc_->font);
        QTextOption option;
        // An edit box breaks a word longer than the line; plain word breaking does not.
        option.setWrapMode((dtFlags & 0x2000) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                              : QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(width, 1));
            QString s = para.mid(line.textStart(), line.textLength());
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            lines << s;
        }
        layout.endLayout();
    }
    if (dtFlags & 0x40000)
        for (QString& s : lines)
            if (fm.horizontalAdvance(s) > width) {
                if (!measure) shortened_ << s;
                s = fm.elidedText(s, Qt::ElideRight, std::max(width, 0));
            }
    const int lineHeight = fm.height();
    const int textHeight = int(lines.size()) * lineHeight;
    if (measure) {
        int widest = 0;
        for (const QString& s : std::as_const(lines))
            widest = std::max(widest, fm.horizontalAdvance(s));
        RightX = LeftX + widest;
        BottomY = TopY + textHeight;
        return textHeight;
    }
    int y = TopY;
    if (single) {
        if (dtFlags & 8)
            y = BottomY - lineHeight;
        else if (dtFlags & 4)
            y = TopY + (BottomY - TopY - lineHeight) / 2;
    }
    QPainter painter(dc_->target);
    painter.setClipRect(dc_->drawable().intersected(fromEdges(LeftX, TopY, RightX, BottomY)));
    painter.setFont(dc_->font);
    painter.setPen(QColor(toPixel(dc_->textColor)));
    for (const QString& s : std::as_const(lines)) {
        const int w = fm.horizontalAdvance(s);
        int x = LeftX;
        if (dtFlags & 1)
            x = LeftX + (width - w) / 2;
        else if (dtFlags & 2)
            x = RightX - w;
        if (dc_->bkMode == 2) painter.fillRect(QRect(x, y, w, lineHeight), QColor(toPixel(dc_->backColor)));
        painter.drawText(x, y + fm.ascent(), s);
        y += lineHeight;
    }
    return textHeight;
}

void OBMemDC::ExtTextOut(const QString& Text, int LeftX, int TopY, int RightX, int BottomY, int xOffset,
                         int yOffset, int etoFlags) {
    if (!dc_) return;
    const QRect rect = fromEdges(LeftX, TopY, RightX, BottomY);
    if (etoFlags & 2) fillSolid(*dc_, rect, toPixel(dc_->backColor));
    const QFontMetrics fm(dc_->font);
    QPainter painter(dc_->target);
    painter.setClipRect((etoFlags & 4) ? dc_->drawable().intersected(rect) : dc_->drawable());
    painter.setFont(dc_->font);
    painter.setPen(QColor(toPixel(dc_->textColor)));
    if (dc_->bkMode == 2 && !(etoFlags & 2))
        painter.fillRect(QRect(xOffset, yOffset, fm.horizontalAdvance(Text), fm.height()),
                         QColor(toPixel(dc_->backColor)));
    painter.drawText(xOffset, yOffset + fm.ascent(), Text);
}

int OBMemDC::TextWidth(const QString& sText) const {
    return dc_ ? QFontMetrics(dc_->font).horizontalAdvance(sText) : 0;
}

int OBMemDC::TextHeight(const QString&) const {
    return dc_ ? QFontMetrics(dc_->font).height() : 0;
}

// ---- pictures

OlePicturePtr OBMemDC::BitmapToPicture(const QImage& hBmp) {
    return OlePicture::fromImage(hBmp, OlePicture::Bitmap);
}

OlePicturePtr OBMemDC::IconToPicture(const QImage& hIcon) {
    return OlePicture::fromImage(hIcon, OlePicture::Icon);
}

OlePicturePtr OBMemDC::ExtractIcon(qint32 clrMask) const {
    if (!dc_ || !dc_->target || dc_->target->isNull()) return nullptr;
    QImage icon(dc_->target->size(), QImage::Format_ARGB32);
    const QRgb key = toPixel(clrMask) & 0xFFFFFFu;
    for (int y = 0; y < icon.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(dc_->target->constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x)
            out[x] = (src[x] & 0xFFFFFFu) == key ? qRgba(0, 0, 0, 0) : (src[x] | 0xFF000000u);
    }
    return IconToPicture(icon);
}

void OBMemDC::PaintBitmap(const QImage& hBmp, int xDest, int yDest, int nWidth, int nHeight, int xSrc,
                          int ySrc, qint32 dwRop, qint32 clrMask) {
    if (!dc_ || hBmp.isNull()) return;
    const QImage& src = hBmp.format() == QImage::Format_RGB32 || hBmp.format() == QImage::Format_ARGB32
                            ? hBmp
                            : hBmp.convertToFormat(QImage::Format_ARGB32);
    if (clrMask == -1)
        blit(*dc_, {xDest, yDest}, src, {xSrc, ySrc}, nWidth, nHeight, dwRop);
    else
        transBlit(*dc_, {xDest, yDest}, src, {xSrc, ySrc}, nWidth, nHeight, clrMask);
}

void OBMemDC::PaintPicture(const OlePicturePtr& oPic, int xDest, int yDest, int nWidth, int nHeight, int xSrc,
                           int ySrc, qint32 dwRop, qint32 clrMask) {
    if (!oPic || oPic->Handle() == 0) return;
    const QSize size = PictureSizeInPixels(*oPic);
    if (!dc_) Init(size.width(), size.height());
    if (nWidth == 0) nWidth = size.width();
    if (nHeight == 0) nHeight = size.height();
    const qint32 mask = clrMask == -1 ? -1 : TranslateColor(clrMask);
    switch (oPic->Type()) {
    case OlePicture::Icon: {
        // An icon draws with its own transparency; source point, operation and mask play no
        // part.
        QPainter painter(dc_->target);
        painter.setClipRect(dc_->drawable());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(xDest, yDest, nWidth, nHeight), oPic->image());
        break;
    }
    case OlePicture::Bitmap:
        PaintBitmap(oPic->image(), xDest, yDest, nWidth, nHeight, xSrc, ySrc, dwRop, mask);
        break;
    default:
        // Metafiles draw nothing here.
        break;
    }
}

void OBMemDC::PaintDisabledPicture(const OlePicturePtr& oPic, int xDest, int yDest, int nWidth, int nHeight,
                                   int xSrc, int ySrc, qint32 clrMask, qint32 clrHighlight,
                                   qint32 clrShadow) {
    if (!oPic || oPic->Handle() == 0) return;
    const QSize size = PictureSizeInPixels(*oPic);
    if (!dc_) Init(size.width(), size.height());
    if (nWidth == 0) nWidth = size.width();
    if (nHeight == 0) nHeight = size.height();
    OBMemDC temp;
    temp.Init(nWidth, nHeight);
    temp.Cls(clrMask);
    temp.PaintPicture(oPic, 0, 0, nWidth, nHeight, xSrc, ySrc, SrcCopy, -1);
    embossBlit(*dc_, {xDest, yDest}, *temp.hdc()->target, {0, 0}, nWidth, nHeight, TranslateColor(clrMask),
               TranslateColor(clrHighlight), TranslateColor(clrShadow));
}
