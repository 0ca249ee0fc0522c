#pragma once

#include "ColorModels.h"
#include "ModeCache.h"

#include <QByteArray>
#include <array>
#include <functional>

// The colour picker's field and bar pictures, per mode. The plain way computes every pixel
// into a 24-bit bottom-up buffer; the accelerated way lets the drawing surface's gradient fill
// paint one band per row or column. Each mode keeps its last pictures and renews them only
// when what they show, the web-safe flag or the size has changed.
class ColorImages {
public:
    enum Mode { HueMode, SaturationMode, BrightnessMode, RedMode, GreenMode, BlueMode };

    ColorImages();

    // The field is six segments wide and as high as the bar. A size that would leave the
    // renderers without a pixel to divide by (below 2) is refused: the previous geometry and
    // pictures stay. Returns whether the size was taken.
    bool setGeometry(int segmentWidth, int fieldHeight);
    int FieldWidth() const { return fieldWidth_; }
    int SegmentWidth() const { return segmentWidth_; }
    int FieldHeight() const { return fieldHeight_; }
    int BarHeight() const { return barHeight_; }

    bool Accelerate() const { return accelerate_; }
    void setAccelerate(bool on) { accelerate_ = on; }
    const ColorModels::WebTable& webTable() const { return webTable_; }

    // The key of the hue mode is (hue, 100, 100); the other two take the whole triple.
    void pUpdateHueImages(const ColorModels::HsbValue& key, bool web);
    void pUpdateSatImages(const ColorModels::HsbValue& key, bool web);
    void pUpdateBriImages(const ColorModels::HsbValue& key, bool web);
    void pUpdateRedImages(qint32 color, bool web);
    void pUpdateGreenImages(qint32 color, bool web);
    void pUpdateBlueImages(qint32 color, bool web);

    // After the drawing way changed: every mode draws its field again (bars look the same).
    void DropFieldImages();

    const platform::ui::OlePicturePtr& FieldImage() const { return fieldImage_; }
    const platform::ui::OlePicturePtr& BarImage() const { return barImage_; }
    const ModeCache& cache(Mode m) const { return caches_[m]; }

    // The renderers, at the current geometry.
    platform::ui::OlePicturePtr pDrawHueField(const ColorModels::HsbValue& key, bool web) const;
    platform::ui::OlePicturePtr pDrawSatField(double saturation, bool web) const;
    platform::ui::OlePicturePtr pDrawBriField(double brightness, bool web) const;
    platform::ui::OlePicturePtr pDrawRgbField(int value, int channel, bool web) const;
    platform::ui::OlePicturePtr pGradientHueField(const ColorModels::HsbValue& key) const;
    platform::ui::OlePicturePtr pGradientSatField(double saturation) const;
    platform::ui::OlePicturePtr pGradientBriField(double brightness) const;
    platform::ui::OlePicturePtr pGradientRgbField(int value, int channel) const;
    platform::ui::OlePicturePtr pDrawHueBar(bool web) const;
    platform::ui::OlePicturePtr pDrawSatBar(double hue, double brightness, bool web) const;
    platform::ui::OlePicturePtr pDrawBriBar(double hue, double saturation, bool web) const;
    platform::ui::OlePicturePtr pDrawRgbBar(int channel, bool web) const;

    static bool pPictureFits(const platform::ui::OlePicturePtr& pic, int width, int height);
    static int pRowBytes(int n) { return (n + 3) & ~3; }

private:
    // The saturation and brightness fields share their arithmetic: one of s8 and b8 is fixed
    // for the field, the other grows with the row.
    platform::ui::OlePicturePtr drawSixSegments(int fixed8, bool fixedIsSaturation, bool web) const;
    platform::ui::OlePicturePtr drawBar(bool web, const std::function<qint32(int row)>& colourOf) const;
    platform::ui::OlePicturePtr pFieldPicture(const QByteArray& bits) const;
    platform::ui::OlePicturePtr pBarPicture(const QByteArray& bits) const;
    void updateRgb(Mode m, int channel, qint32 color, bool web);
    void finish(ModeCache& c, bool web, bool renewField, bool renewBar,
                const std::function<platform::ui::OlePicturePtr()>& field,
                const std::function<platform::ui::OlePicturePtr()>& bar);

    int fieldWidth_ = 0;
    int segmentWidth_ = 0;
    int fieldHeight_ = 0;
    int barHeight_ = 0;
    bool accelerate_ = false;
    ColorModels::WebTable webTable_;
    std::array<ModeCache, 6> caches_;
    platform::ui::OlePicturePtr fieldImage_;
    platform::ui::OlePicturePtr barImage_;
};
