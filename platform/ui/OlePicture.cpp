/*
 * Wraps an image together with its kind and a handle drawn from a process-wide counter. The
 * factories turn a null image into a null pointer and otherwise end in the constructor, which
 * converts the pixels to 32-bit ARGB; code that reads the rows directly relies on that single
 * layout. Releasing drops image and handle together.
 */
#include "OlePicture.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <cmath>

namespace platform::ui {

namespace {

quint32 nextHandle() {
    static QAtomicInteger<quint32> counter(0);
    quint32 h = ++counter;
    if (h == 0) h = ++counter; // 0 means "no picture"
    return h;
}

} // namespace

int pixelsToHimetric(int pixels) {
    // An inch is 2540 HIMETRIC units, so 32 pixels give 846.67, rounded to 847; converting 847
    // back gives 32.01 and so 32 again.
    return int(std::nearbyint(double(pixels) * 2540.0 / 96.0));
}

int himetricToPixels(int himetric) {
    return int(std::nearbyint(double(himetric) * 96.0 / 2540.0));
}

OlePicture::OlePicture(const QImage& image, int type)
    : image_(image.convertToFormat(QImage::Format_ARGB32)), type_(type),
      handle_(image.isNull() ? 0 : nextHandle()) {}

std::shared_ptr<OlePicture> OlePicture::fromImage(const QImage& image, int type) {
    if (image.isNull()) return nullptr;
    return std::make_shared<OlePicture>(image, type);
}

std::shared_ptr<OlePicture> OlePicture::fromPixmap(const QPixmap& pixmap, int type) {
    return fromImage(pixmap.toImage(), type);
}

std::shared_ptr<OlePicture> OlePicture::load(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) return nullptr;
    // The suffix counts as well as the detected format, so a readable file named .ico becomes an
    // icon whatever the reader reports.
    const bool icon = reader.format().compare("ico", Qt::CaseInsensitive) == 0 ||
                      QFileInfo(path).suffix().compare(QStringLiteral("ico"), Qt::CaseInsensitive) == 0;
    return fromImage(image, icon ? Icon : Bitmap);
}

int OlePicture::Width() const {
    return pixelsToHimetric(image_.width());
}

int OlePicture::Height() const {
    return pixelsToHimetric(image_.height());
}

void OlePicture::release() {
    image_ = QImage();
    handle_ = 0;
}

} // namespace platform::ui
