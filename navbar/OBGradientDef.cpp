#include "OBGradientDef.h"

#include "BagReads.h"
#include "modOB_ErrorHandling.h"
#include "modOB_Globals.h"
#include "platform/ui/PropertyBag.h"

#include <algorithm>

namespace {

void trace(const QString& procedure) {
    modOB_ErrorHandling::Trace(procedure, QStringLiteral("OBGradientDef"));
}

} // namespace

OBGradientDef::OBGradientDef() = default;

void OBGradientDef::setAlpha(qint32 v) {
    param_ = std::clamp(v, 0, 255);
    emit Changed();
}

void OBGradientDef::setColor(qint32 v) {
    color_ = v;
    emit Changed();
}

void OBGradientDef::setSecondColor(qint32 v) {
    second_ = v;
    emit Changed();
}

void OBGradientDef::setGradientType(qint32 v) {
    type_ = v;
    emit Changed();
}

void OBGradientDef::setOffsetHue(qint32 v) {
    param_ = qint32((quint32(std::clamp(v, 0, 360)) << 16) | (quint32(param_) & 0xFFFFu));
    emit Changed();
}

void OBGradientDef::setPercentBrightness(qint32 v) {
    param_ = qint32((quint32(param_) & ~0xFF00u) | (quint32(std::clamp(v + 100, 0, 200)) << 8));
    emit Changed();
}

void OBGradientDef::setPercentSaturation(qint32 v) {
    param_ = qint32((quint32(param_) & ~0xFFu) | quint32(std::clamp(v + 100, 0, 200)));
    emit Changed();
}

void OBGradientDef::setPicture(const platform::ui::OlePicturePtr& v) {
    picture_ = v;
    emit Changed();
}

BackgroundFill::FillSettings OBGradientDef::settings() const {
    BackgroundFill::FillSettings s;
    s.GradientType = type_;
    s.Color = color_;
    s.SecondColor = second_;
    s.Alpha = Alpha();
    s.OffsetHue = OffsetHue();
    s.PercentSaturation = PercentSaturation();
    s.PercentBrightness = PercentBrightness();
    s.Picture = picture_;
    s.TileAbsolutePosition = TileAbsolutePosition();
    return s;
}

QByteArray OBGradientDef::Contents() const {
    try {
        platform::ui::PropertyBag bag;
        bag.writeProperty(QStringLiteral("T"), type_, 0);
        bag.writeProperty(QStringLiteral("C"), color_, ButtonFace);
        bag.writeProperty(QStringLiteral("S"), second_, ButtonFace);
        bag.writeProperty(QStringLiteral("A"), param_, 0);
        modOB_Globals::WritePictureProperty(bag, QStringLiteral("P"), picture_);
        return bag.contents();
    } catch (...) {
        trace(QStringLiteral("Contents [get]"));
        return QByteArray();
    }
}

void OBGradientDef::setContents(const QByteArray& bytes) {
    try {
        platform::ui::PropertyBag bag;
        bag.setContents(bytes);
        setGradientType(BagReads::Long(bag, QStringLiteral("T"), 0));
        setColor(BagReads::Long(bag, QStringLiteral("C"), ButtonFace));
        setSecondColor(BagReads::Long(bag, QStringLiteral("S"), ButtonFace));
        // The word as stored: a Color Offset fill keeps hue, brightness and saturation.
        param_ = BagReads::Long(bag, QStringLiteral("A"), 0);
        emit Changed();
        setPicture(modOB_Globals::ReadPictureProperty(bag, QStringLiteral("P")));
    } catch (...) {
        trace(QStringLiteral("Contents [let]"));
    }
}
