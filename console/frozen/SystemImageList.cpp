/*
 * Finds the icon for a file name, extension or index and draws it or returns it as a picture. Keys
 * pass through ItemIndex, which resolves a name to a MIME type and lets the shared lists add that
 * type's icon on first use. The lists belong to the whole program, and each SystemImageList holds
 * only a size and a borrowed pointer to one of them. Create must run before hIml,
 * ImagePictureStrip or drawing from the own list gives anything, whereas ItemHandle and
 * ItemPicture work without it.
 */
#include "SystemImageList.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>
#include <QStyle>

using platform::comctl::ImageList;

namespace {

// The program's system image list: icons are added the first time a file type asks for one,
// to both sizes at once, so an index means the same icon in either.
struct SharedLists {
    ImageList small{16};
    ImageList large{32};

    SharedLists() {
        // Needs a running QApplication for its style. The generic icon goes in first because index
        // 0 is the fallback elsewhere in this code.
        const QIcon generic = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        small.add(QStringLiteral("*generic"), generic);
        large.add(QStringLiteral("*generic"), generic);
    }

    // Icons are filed by icon name, so file types that share one share an index. Each new name
    // must be added to both lists in the same order, or an index would mean different icons in the
    // two sizes.
    int indexFor(const QMimeType& type) {
        if (!type.isValid()) return 0;
        const QString name = type.iconName();
        int i = small.indexOf(name);
        if (i >= 0) return i;
        QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
        // The generic icon is stored again under the new name, so the theme is not searched again
        // the next time this type is asked for.
        if (icon.isNull()) icon = small.icon(0);
        small.add(name, icon);
        return large.add(name, icon);
    }
};

SharedLists& shared() {
    static SharedLists* lists = new SharedLists; // as long as the program: the shell's list
    return *lists;
}

} // namespace

int SystemImageList::SystemColourDepth() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->depth() : 0;
}

bool SystemImageList::Create() {
    Destroy();
    // list_ keeps the size chosen here until the next Create, while ItemHandle checks large()
    // afresh on each call.
    list_ = large() ? &shared().large : &shared().small;
    return true;
}

int SystemImageList::ItemIndex(const QVariant& vKey, bool bForceLoadFromDisk) const {
    bool numeric = false;
    // Numbers pass through without a range check: " 7 " gives 7 and "-1" gives -1, which
    // ItemHandle and DrawImage treat as no icon. A file named just "2024" is therefore taken as an
    // index.
    const int n = vKey.toString().trimmed().toInt(&numeric);
    if (numeric) return n;
    const QString name = vKey.toString();
    if (name.isEmpty()) return 0;
    static QMimeDatabase db;
    if (bForceLoadFromDisk) {
        if (!QFileInfo(name).isFile()) return 0; // the file itself was asked for and is not there
        // MatchDefault may read the file's content when the name does not settle the type.
        return shared().indexFor(db.mimeTypeForFile(name, QMimeDatabase::MatchDefault));
    }
    // Only the name counts: ".txt", "readme.txt" and a path to a missing .txt file alike.
    const QString file = name.startsWith(QLatin1Char('.')) ? QStringLiteral("x") + name : name;
    return shared().indexFor(db.mimeTypeForFile(file, QMimeDatabase::MatchExtension));
}

QIcon SystemImageList::ItemHandle(const QVariant& vKey) const {
    const int i = ItemIndex(vKey);
    if (i < 0) return QIcon();
    return (large() ? shared().large : shared().small).icon(i);
}

QPixmap SystemImageList::ItemPicture(const QVariant& vKey) const {
    const QIcon icon = ItemHandle(vKey);
    return icon.isNull() ? QPixmap() : icon.pixmap(sizeX_, sizeY_);
}

void SystemImageList::DrawImage(const QVariant& vKey, QPainter& hDC, int xPixels, int yPixels, bool bSelected,
                                bool bCut, bool bDisabled, platform::ui::OleColor oCutDitherColour,
                                ImageList* hExternalIml) const {
    // The index always comes from the shared lists, even when hExternalIml does the drawing, so
    // that list must use the same numbering.
    const int i = ItemIndex(vKey);
    if (i < 0) return;
    ImageList* list = hExternalIml ? hExternalIml : list_;
    if (!list) return;
    if (bCut || bSelected) {
        // Cut wins when the item is both cut and selected.
        QColor blend = bCut ? platform::ui::toQColor(oCutDitherColour)
                            : QApplication::palette().color(QPalette::Highlight);
        if (!blend.isValid()) blend = platform::ui::toQColor(platform::ui::syscolor::Window);
        QPixmap pm = list->pixmap(i);
        if (pm.isNull()) return;
        {
            QPainter tint(&pm);
            // SourceAtop paints only where the icon has pixels and keeps their transparency, so
            // the background stays untouched. At half alpha an opaque channel of 200 blended with
            // 100 becomes about 150.
            tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            blend.setAlphaF(0.5);
            tint.fillRect(pm.rect(), blend);
        }
        hDC.drawPixmap(xPixels, yPixels, pm);
        return;
    }
    // Reached only when the item is neither cut nor selected. hExternalIml is not used here,
    // because the greyed version is made from the shared QIcon.
    if (bDisabled) {
        const QIcon icon = (large() ? shared().large : shared().small).icon(i);
        hDC.drawPixmap(xPixels, yPixels, icon.pixmap(QSize(sizeX_, sizeY_), QIcon::Disabled));
        return;
    }
    list->draw(hDC, i, QPoint(xPixels, yPixels));
}

QPixmap SystemImageList::ImagePictureStrip(const QVariantList& vKeys, platform::ui::OleColor oBackColor,
                                           bool bForceLoadFromDisk) const {
    if (!list_ || vKeys.isEmpty()) return QPixmap();
    // One cell per key: three keys at 16 by 16 give a strip of 48 by 16.
    QPixmap strip(int(vKeys.size()) * sizeX_, sizeY_);
    const QColor back = platform::ui::toQColor(oBackColor);
    strip.fill(back.isValid() ? back : Qt::white);
    QPainter p(&strip);
    for (int k = 0; k < vKeys.size(); ++k) {
        const QIcon icon = list_->icon(ItemIndex(vKeys[k], bForceLoadFromDisk));
        // A missing icon leaves its cell in the background colour, so the later ones keep their
        // places; key 2 still starts at x = 32 for 16-pixel icons.
        if (!icon.isNull()) icon.paint(&p, QRect(k * sizeX_, 0, sizeX_, sizeY_));
    }
    return strip;
}

QPixmap SystemImageList::IconToPicture(const QIcon& hIcon) {
    if (hIcon.isNull()) return QPixmap();
    const QList<QSize> sizes = hIcon.availableSizes();
    // An icon that lists no sizes, as a scalable one may, is rendered at 32 by 32; otherwise the
    // last listed size is used.
    return hIcon.pixmap(sizes.isEmpty() ? QSize(32, 32) : sizes.last());
}

QPixmap SystemImageList::BitmapToPicture(const QImage& hBmp) {
    return hBmp.isNull() ? QPixmap() : QPixmap::fromImage(hBmp);
}

long SystemImageList::TranslateColor(platform::ui::OleColor clr) {
    const QColor c = platform::ui::toQColor(clr);
    // -1 cannot be mistaken for a colour, since 0x00BBGGRR values are never negative; pure red,
    // for example, is 255.
    if (!c.isValid()) return -1;
    return long(platform::ui::fromQColor(c));
}
