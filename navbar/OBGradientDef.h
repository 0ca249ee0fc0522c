#pragma once

#include "BackgroundFill.h"
#include "platform/ui/OlePicture.h"

#include <QByteArray>
#include <QObject>

// A background fill: its kind, two colours, a picture and one parameter word read four ways
// (Alpha the whole word; OffsetHue bits 16-31; PercentBrightness bits 8-15 and
// PercentSaturation bits 0-7, each less 100; TileAbsolutePosition the word not 0).
class OBGradientDef : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 ButtonFace = qint32(0x8000000F);

    OBGradientDef();

    qint32 Alpha() const { return param_; }
    void setAlpha(qint32 v);
    qint32 Color() const { return color_; }
    void setColor(qint32 v);
    QByteArray Contents() const;
    void setContents(const QByteArray& bytes);
    qint32 GradientType() const { return type_; }
    void setGradientType(qint32 v);
    qint32 OffsetHue() const { return qint32(quint32(param_) >> 16); }
    void setOffsetHue(qint32 v);
    qint32 PercentBrightness() const { return ((param_ >> 8) & 0xFF) - 100; }
    void setPercentBrightness(qint32 v);
    qint32 PercentSaturation() const { return (param_ & 0xFF) - 100; }
    void setPercentSaturation(qint32 v);
    platform::ui::OlePicturePtr Picture() const { return picture_; }
    void setPicture(const platform::ui::OlePicturePtr& v);
    qint32 SecondColor() const { return second_; }
    void setSecondColor(qint32 v);
    bool TileAbsolutePosition() const { return param_ != 0; }
    // Raises no Changed.
    void setTileAbsolutePosition(bool v) { param_ = v ? 1 : 0; }

    // What the fill is drawn from.
    BackgroundFill::FillSettings settings() const;

signals:
    void Changed();

private:
    qint32 type_ = 0;
    qint32 color_ = ButtonFace;
    qint32 second_ = ButtonFace;
    qint32 param_ = 0;
    platform::ui::OlePicturePtr picture_;
};
