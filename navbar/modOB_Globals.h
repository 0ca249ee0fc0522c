#pragma once

#include "platform/ui/OleFont.h"
#include "platform/ui/OlePicture.h"
#include "platform/ui/PropertyBag.h"

#include <QString>
#include <QVariant>

// Functions that several classes of the bar share.
namespace modOB_Globals {

// The registered message that carries mouse-wheel input a host forwards to the bar.
quint32 WheelForwardMessage();

// Tolerant conversions: 0 and empty text where the value does not convert.
qint32 SafeLong(const QVariant& value);
QString SafeString(const QVariant& value);

platform::ui::OleFontPtr CloneFont(const platform::ui::OleFont& font);
// Bold, charset, italic, name, size, strikethrough, underline, then weight, so the weight
// ends exactly as the source's.
void CopyFontAttributes(platform::ui::OleFont& destination, const platform::ui::OleFont& source);

// A picture as a bag value: an icon as a nested bag of its colour bitmap "c" and mask "m",
// anything else as the picture itself. A picture that cannot be read is none, traced.
platform::ui::OlePicturePtr ReadPictureProperty(const platform::ui::PropertyBag& bag, const QString& name,
                                                const platform::ui::OlePicturePtr& defaultPicture = nullptr);
void WritePictureProperty(platform::ui::PropertyBag& bag, const QString& name,
                          const platform::ui::OlePicturePtr& picture,
                          const platform::ui::OlePicturePtr& defaultPicture = nullptr);

// In a catch block: traced under the module "mdGlobals".
void RaiseModuleError(const QString& procedure);

} // namespace modOB_Globals
