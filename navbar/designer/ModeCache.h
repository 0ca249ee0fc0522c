#pragma once

#include "ColorModels.h"
#include "platform/ui/OlePicture.h"

// The last field and bar pictures one mode of the colour picker made, and what they were made
// from, so that they are drawn again only when something they show has changed.
struct ModeCache {
    platform::ui::OlePicturePtr FieldImage;
    platform::ui::OlePicturePtr BarImage;
    bool WebSafe = false;
    // The hue, saturation and brightness modes key on the triple, the red, green and blue modes
    // on the colour's four bytes.
    ColorModels::HsbValue HsbKey;
    qint32 RgbKey = 0;
};
