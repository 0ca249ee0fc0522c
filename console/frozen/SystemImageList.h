#pragma once

#include "platform/comctl/ImageList.h"
#include "platform/ui/OleColor.h"

#include <QIcon>
#include <QPixmap>
#include <QVariant>

class QPainter;

// The desktop's own file-type icons, by file name or extension, as indexes into the
// program's shared system image list (one list of small and one of large icons, holding the
// same icons at the same indexes). Icons come from the desktop's icon theme by the file's
// type, with a generic file icon (index 0) where the theme has none. A key that is a number
// is an index already.
class SystemImageList {
public:
    SystemImageList() = default;
    ~SystemImageList() { Destroy(); }
    SystemImageList(const SystemImageList&) = delete;
    SystemImageList& operator=(const SystemImageList&) = delete;

    // Bits per pixel of the display.
    static int SystemColourDepth();

    // 32 or more chooses the large list, anything less the small one (after the next Create).
    void setIconSizeX(int v) { sizeX_ = v; }
    void setIconSizeY(int v) { sizeY_ = v; }

    // The index of a key; 0 (the generic icon) when the type cannot be found out. With
    // bForceLoadFromDisk the file itself is looked at, else only its name counts and it need
    // not exist.
    int ItemIndex(const QVariant& vKey, bool bForceLoadFromDisk = false) const;
    // A new picture / icon of the key (the caller's own); empty for a negative index.
    QPixmap ItemPicture(const QVariant& vKey) const;
    QIcon ItemHandle(const QVariant& vKey) const;

    // The shared list of the chosen size; nullptr until Create.
    platform::comctl::ImageList* hIml() const { return list_; }
    bool Create();
    void Destroy() { list_ = nullptr; }
    bool Clear() { return Create(); }

    // Draws the key's icon at (x, y). Cut or selected blends it with a colour (the cut colour,
    // or the selection colour); disabled draws it greyed from the system list.
    void DrawImage(const QVariant& vKey, QPainter& hDC, int xPixels, int yPixels, bool bSelected = false,
                   bool bCut = false, bool bDisabled = false,
                   platform::ui::OleColor oCutDitherColour = platform::ui::syscolor::Window,
                   platform::comctl::ImageList* hExternalIml = nullptr) const;

    // The keys' icons side by side on `oBackColor`; empty without a list or keys.
    QPixmap ImagePictureStrip(const QVariantList& vKeys, platform::ui::OleColor oBackColor,
                              bool bForceLoadFromDisk) const;

    static QPixmap IconToPicture(const QIcon& hIcon);
    static QPixmap BitmapToPicture(const QImage& hBmp);
    // The colour as 0x00BBGGRR (system colours resolved); -1 when it cannot be translated.
    static long TranslateColor(platform::ui::OleColor clr);

private:
    bool large() const { return sizeX_ >= 32; }

    int sizeX_ = 16;
    int sizeY_ = 16;
    platform::comctl::ImageList* list_ = nullptr;
};
