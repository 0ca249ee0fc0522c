#pragma once

#include "OBDeviceContext.h"
#include "platform/ui/OleFont.h"
#include "platform/ui/OlePicture.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

// The bar's drawing surface: a picture composed off screen and copied out in one transfer.
// It owns an image of its own (Init without a context to wrap) or wraps a device context it
// is given. Coordinates are pixels; rectangles are left, top, right, bottom with right and
// bottom outside. Colour arguments are OLE colours; -1 means "use the brush or pen passed".
// Where a method takes open edges, a right below left means the surface's width and a bottom
// below top its height (0, 0, -1, -1 is the whole surface).
class OBMemDC {
public:
    using Hdc = OBDeviceContext*;

    // Raster operations the copies understand.
    static constexpr qint32 SrcCopy = 0xCC0020;
    static constexpr qint32 SrcPaint = 0xEE0086;
    static constexpr qint32 SrcAnd = 0x8800C6;
    static constexpr qint32 SrcInvert = 0x660046;

    OBMemDC();
    ~OBMemDC();
    OBMemDC(const OBMemDC&) = delete;
    OBMemDC& operator=(const OBMemDC&) = delete;

    qint32 BackColor() const;
    void setBackColor(qint32 color);
    qint32 BackStyle() const;
    void setBackStyle(qint32 style);
    OBBrush Brush() const { return dc_ ? brush_ : OBBrush(); }
    void setBrush(const OBBrush& brush);
    // The checkerboard: pixel (x, y) of the surface in BackColor when x + y is even, else in
    // ForeColor.
    OBBrush DotBrush();
    qint32 DrawMode() const;
    void setDrawMode(qint32 mode);
    platform::ui::OleFontPtr Font() const;
    void setFont(const platform::ui::OleFont& font);
    qint32 FontHeight() const;
    qint32 ForeColor() const;
    void setForeColor(qint32 color);
    Hdc hdc() const { return dc_; }
    qint32 Height() const { return height_; }
    platform::ui::OlePicturePtr Image() const;
    bool IsMemoryDC() const { return image_ != nullptr; }
    // Above 410: the platform draws gradients itself.
    qint32 OsVersion() const { return 501; }
    OBPen Pen() const { return dc_ ? pen_ : OBPen(); }
    void setPen(const OBPen& pen);
    static platform::ui::OleFontPtr SystemIconFont();
    static platform::ui::OleFontPtr SystemMenuFont();
    qint32 Width() const { return width_; }
    // The texts DrawText had to shorten to fit their rectangle since the surface was made.
    QStringList ShortenedTexts() const { return shortened_; }

    // A destination or source of 0 is the parent context; a size of 0 the surface's.
    void BitBlt(Hdc hDCDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc, qint32 dwRop);
    static platform::ui::OlePicturePtr BitmapToPicture(const QImage& hBmp);
    void Cls(qint32 clrFill, const OBBrush& hbrFill = OBBrush());
    static OBBrush CreateBrush(qint32 clrFill, int lStyle, int lHatch);
    static OBPen CreatePen(qint32 clrOutline, int lStyle, int lWidth);
    void Destroy();
    // Hands out the surface's own image and takes `hNewBitmap` (which may be null) instead.
    QImage DetachBitmap(const QImage& hNewBitmap);
    void DisabledBlt(Hdc hDCDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                     qint32 clrMask, qint32 clrHighlight, qint32 clrShadow);
    void DrawEdge(int LeftX, int TopY, int RightX, int BottomY, int edge, int flags);
    void DrawEllipse(int LeftX, int TopY, int RightX, int BottomY, qint32 clrOutline,
                     const OBPen& hpnOutline);
    void DrawFrameControl(int LeftX, int TopY, int RightX, int BottomY, int Type_, int Style);
    // From (X1, y1), or from the end of the last line when X1 is below 0, to (x2, y2) without
    // painting (x2, y2) itself.
    void DrawLine(int X1, int y1, int x2, int y2, qint32 clrLine = -1, const OBPen& hpnLine = OBPen());
    // Flags: 0/1/2 left/centre/right, 0/4/8 top/middle/bottom (one line), 0x10 word break,
    // 0x20 one line, 0x400 measure only, 0x2000 break long words as an edit box does, 0x40000
    // end cut words with an ellipsis. Returns the text's height; with 0x400 the rectangle
    // becomes the one the text needs.
    int DrawText(const QString& Text, int& LeftX, int& TopY, int& RightX, int& BottomY, int dtFlags);
    // The whole surface as an icon, clear where it has `clrMask` (RGB, not translated).
    platform::ui::OlePicturePtr ExtractIcon(qint32 clrMask) const;
    void ExtTextOut(const QString& Text, int LeftX, int TopY, int RightX, int BottomY, int xOffset,
                    int yOffset, int etoFlags);
    void FillGradient(int LeftX, int TopY, int RightX, int BottomY, qint32 clrFirst, qint32 clrSecond,
                      bool bVertical);
    void FillRect(int LeftX, int TopY, int RightX, int BottomY, qint32 clrFill,
                  const OBBrush& hbrFill = OBBrush());
    // The edges exactly as passed.
    void FrameRect(int LeftX, int TopY, int RightX, int BottomY, qint32 clrFill,
                   const OBBrush& hbrFill = OBBrush());
    // RGB; -1 outside the surface or its clipping.
    qint32 GetPixel(int LeftX, int TopY) const;
    static platform::ui::OlePicturePtr IconToPicture(const QImage& hIcon);
    Hdc Init(int PixelWidth, int PixelHeight, Hdc hParentDC = nullptr, Hdc hMemoryDC = nullptr);
    bool IsCreated() const { return dc_ != nullptr; }
    void LoadBlt(Hdc hdcSrc, int xSrc, int ySrc, int xDest, int yDest, int nWidth, int nHeight, qint32 dwRop);
    static void NormalizeRect(int& LeftX, int& TopY, int& RightX, int& BottomY);
    // clrMask -1 copies with dwRop; any other colour is left out.
    void PaintBitmap(const QImage& hBmp, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                     qint32 dwRop, qint32 clrMask);
    void PaintPicture(const platform::ui::OlePicturePtr& oPic, int xDest, int yDest, int nWidth = 0,
                      int nHeight = 0, int xSrc = 0, int ySrc = 0, qint32 dwRop = SrcCopy,
                      qint32 clrMask = -1);
    void PaintDisabledPicture(const platform::ui::OlePicturePtr& oPic, int xDest, int yDest, int nWidth,
                              int nHeight, int xSrc, int ySrc, qint32 clrMask, qint32 clrHighlight,
                              qint32 clrShadow);
    void Rectangle(int LeftX, int TopY, int RightX, int BottomY, qint32 clrFill, const OBBrush& hbrFill,
                   qint32 clrOutline, const OBPen& hpnOutline);
    // LeftX below 0 removes the clipping.
    void SetClipRect(int LeftX, int TopY, int RightX, int BottomY);
    // 24-bit pixels (blue, green, red), rows from the bottom up, each padded to 4 bytes. Too
    // few bytes raise error 9.
    void SetDIBits(int xDest, int yDest, int nWidth, int nHeight, const QByteArray& aBits, qint32 dwRop);
    void SetPixel(int LeftX, int TopY, qint32 clrColor);
    // Smooth scaling.
    void StretchBlt(Hdc hDCDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, qint32 dwRop);
    int TextHeight(const QString& sText) const;
    int TextWidth(const QString& sText) const;
    void TransBlt(Hdc hDCDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                  qint32 clrMask);
    // RGB of an OLE colour (a system colour by the current palette); -1 stays -1, 0 for a
    // colour that does not exist.
    static qint32 TranslateColor(qint32 clrColor);

    // A picture's size in pixels (its HIMETRIC size at the screen's resolution).
    static QSize PictureSizeInPixels(const platform::ui::OlePicture& pic);

private:
    void openEdges(int& l, int& t, int& r, int& b) const;
    OBBrush brushFor(qint32 clr, const OBBrush& brush) const;

    std::unique_ptr<QImage> image_;
    std::unique_ptr<OBDeviceContext> ownDc_;
    OBDeviceContext* dc_ = nullptr;
    OBDeviceContext* parent_ = nullptr;
    qint32 width_ = 0;
    qint32 height_ = 0;
    // What the wrapped context had before this surface changed it.
    OBBrush brush_, oldBrush_;
    OBPen pen_, oldPen_;
    bool brushSaved_ = false, penSaved_ = false;
    std::optional<QFont> oldFont_;
    bool dotBrushMade_ = false;
    QStringList shortened_;
};
