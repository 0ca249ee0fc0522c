#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>
#include <memory>

class QPixmap;

namespace platform::ui {

// A picture of the form toolkit: a bitmap (type 1) or an icon (type 3) over an image with
// alpha. Sizes are kept in HIMETRIC (hundredths of a millimetre) at the console's 96 pixels
// to the inch, as stored layouts expect; the handle stands for the image and is not 0 while
// the picture holds one.
class OlePicture {
public:
    enum Kind { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhMetafile = 4 };

    OlePicture(const QImage& image, int type);

    // Null for a null image.
    static std::shared_ptr<OlePicture> fromImage(const QImage& image, int type = Bitmap);
    // Image-list images are icons: they keep their transparent areas.
    static std::shared_ptr<OlePicture> fromPixmap(const QPixmap& pixmap, int type = Icon);
    // Reads .ico (an icon) or .bmp, .gif, .jpg, .png (a bitmap); null when it cannot be read.
    static std::shared_ptr<OlePicture> load(const QString& path);

    int Type() const { return image_.isNull() ? None : type_; }
    quint32 Handle() const { return handle_; }
    // HIMETRIC.
    int Width() const;
    int Height() const;

    // 32-bit ARGB (not premultiplied).
    const QImage& image() const { return image_; }
    // Lets go of the image: the handle becomes 0.
    void release();

    bool operator==(const OlePicture& other) const { return type_ == other.type_ && image_ == other.image_; }

private:
    QImage image_;
    int type_;
    quint32 handle_;
};

using OlePicturePtr = std::shared_ptr<OlePicture>;

// Pixels to HIMETRIC at 96 dpi and back, to the nearest unit (halves to even).
int pixelsToHimetric(int pixels);
int himetricToPixels(int himetric);

} // namespace platform::ui

Q_DECLARE_METATYPE(platform::ui::OlePicturePtr)
