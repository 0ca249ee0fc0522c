/*
 * Converts loosely typed values and carries fonts and pictures to and from their stored form.
 * WritePictureProperty and ReadPictureProperty are a pair: an icon is split into a colour bitmap
 * and a mask, packed as bytes in the outer bag, and put together again on reading. Both catch
 * their own failures and trace them through modOB_ErrorHandling, so a caller finds a failure in
 * CurrentError() and not as an exception.
 */
#include "modOB_Globals.h"

#include "modOB_ErrorHandling.h"
#include "platform/com/ComError.h"
#include "platform/msgloop/MessageLoop.h"

#include <QImage>
#include <cmath>
#include <limits>

namespace modOB_Globals {

using platform::ui::OleFont;
using platform::ui::OleFontPtr;
using platform::ui::OlePicture;
using platform::ui::OlePicturePtr;
using platform::ui::PropertyBag;

quint32 WheelForwardMessage() {
    static quint32 message = 0;
    // Registered once and then kept; a result of 0 is not kept, so the next call tries again.
    if (message == 0) message = platform::msgloop::RegisterWindowMessage(QStringLiteral("MouseWheelFwdMsg"));
    return message;
}

qint32 SafeLong(const QVariant& value) {
    if (!value.isValid()) return 0;
    if (value.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        // The bounds reach half a unit past the range because rounding follows: "2147483647.4"
        // still becomes 2147483647, while "2147483647.5" would round out of range and gives 0.
        if (!ok || d < double(std::numeric_limits<qint32>::min()) - 0.5 ||
            d >= double(std::numeric_limits<qint32>::max()) + 0.5)
            return 0;
        // Under the default rounding mode halves go to the even neighbour: "2.5" gives 2 and "3.5"
        // gives 4.
        return qint32(std::nearbyint(d));
    }
    bool ok = false;
    // Read in 64 bits and checked before narrowing, so 4294967295 gives 0 and does not wrap to -1.
    const qlonglong v = value.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return 0;
    return qint32(v);
}

QString SafeString(const QVariant& value) {
    if (!value.isValid() || !value.canConvert<QString>()) return QString();
    return value.toString();
}

OleFontPtr CloneFont(const OleFont& font) {
    return font.Clone();
}

void CopyFontAttributes(OleFont& destination, const OleFont& source) {
    destination.setBold(source.Bold());
    destination.setCharset(source.Charset());
    destination.setItalic(source.Italic());
    destination.setName(source.Name());
    destination.setSizeUnits(source.SizeUnits());
    destination.setStrikethrough(source.Strikethrough());
    destination.setUnderline(source.Underline());
    destination.setWeight(source.Weight());
}

namespace {

// Must not return: ReadPictureProperty uses c and m right after the check that calls it. The error
// raised lands in that function's own catch block.
void fail(const QString& procedure) {
    platform::com::RaiseRuntimeError(platform::com::err::InvalidCall,
                                     QStringLiteral("modOB_Globals.") + procedure);
}

} // namespace

OlePicturePtr ReadPictureProperty(const PropertyBag& bag, const QString& name,
                                  const OlePicturePtr& defaultPicture) {
    try {
        const QVariant v = bag.readProperty(name, QVariant::fromValue(defaultPicture));
        // A byte array marks an icon, since WritePictureProperty stores the other pictures as
        // picture values.
        if (v.metaType().id() == QMetaType::QByteArray) {
            PropertyBag icon;
            icon.setContents(v.toByteArray());
            const auto c = icon.readProperty(QStringLiteral("c")).value<OlePicturePtr>();
            const auto m = icon.readProperty(QStringLiteral("m")).value<OlePicturePtr>();
            // The sizes must match because the loop below reads the mask at the colour bitmap's
            // coordinates. Both images also need 32-bit pixels for the row casts.
            if (!c || !m || c->image().size() != m->image().size())
                fail(QStringLiteral("ReadPictureProperty"));
            // Mask white is transparent; the colour bitmap's own alpha stays where the mask
            // keeps the pixel.
            QImage image = c->image();
            const QImage& mask = m->image();
            for (int y = 0; y < image.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                const auto* mrow = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
                // Grey from 128 up counts as white, so a white mask pixel (255) clears the colour
                // pixel and a black one (0) keeps it.
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(mrow[x]) >= 128) row[x] = qRgba(0, 0, 0, 0);
            }
            return OlePicture::fromImage(image, OlePicture::Icon);
        }
        if (!v.isValid()) return nullptr;
        if (v.metaType() != QMetaType::fromType<OlePicturePtr>()) fail(QStringLiteral("ReadPictureProperty"));
        return v.value<OlePicturePtr>();
    } catch (...) {
        RaiseModuleError(QStringLiteral("ReadPictureProperty"));
        return nullptr;
    }
}

void WritePictureProperty(PropertyBag& bag, const QString& name, const OlePicturePtr& picture,
                          const OlePicturePtr& defaultPicture) {
    try {
        const QVariant def = QVariant::fromValue(defaultPicture);
        // A picture without a handle is stored just like no picture.
        if (!picture || picture->Handle() == 0) {
            bag.writeProperty(name, QVariant::fromValue(OlePicturePtr()), def);
            return;
        }
        if (picture->Type() != OlePicture::Icon) {
            bag.writeProperty(name, QVariant::fromValue(picture), def);
            return;
        }
        // The colour bitmap keeps the icon's alpha and is black where the icon is clear; the
        // mask is white there and black elsewhere.
        QImage colour = picture->image();
        QImage mask(colour.size(), QImage::Format_ARGB32);
        for (int y = 0; y < colour.height(); ++y) {
            // scanLine detaches the shared pixel data first, so blackening the clear pixels leaves
            // the caller's picture unchanged.
            auto* row = reinterpret_cast<QRgb*>(colour.scanLine(y));
            auto* mrow = reinterpret_cast<QRgb*>(mask.scanLine(y));
            for (int x = 0; x < colour.width(); ++x) {
                // Only alpha 0 is clear. A pixel of alpha 128 gets a black mask and keeps its
                // alpha, so reading restores it as it was.
                const bool clear = qAlpha(row[x]) == 0;
                if (clear) row[x] = qRgba(0, 0, 0, 0);
                mrow[x] = clear ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            }
        }
        PropertyBag icon;
        icon.writeProperty(QStringLiteral("c"),
                           QVariant::fromValue(OlePicture::fromImage(colour, OlePicture::Bitmap)));
        icon.writeProperty(QStringLiteral("m"),
                           QVariant::fromValue(OlePicture::fromImage(mask, OlePicture::Bitmap)));
        bag.writeProperty(name, icon.contents(), def);
    } catch (...) {
        RaiseModuleError(QStringLiteral("WritePictureProperty"));
    }
}

void RaiseModuleError(const QString& procedure) {
    modOB_ErrorHandling::Trace(procedure, QStringLiteral("mdGlobals"));
}

} // namespace modOB_Globals
