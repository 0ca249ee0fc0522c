#pragma once

#include "platform/comctl/ImageList.h"

#include <QString>

// The icons the main window draws by key, in one list per size (16, 24, 32, 48 pixels). Every
// list holds the same keys in the same order, so a position found in one serves for all.
namespace ShellIcons {

platform::comctl::ImageList* imageList(int size);

// The position of a key in the lists; -1 for a key the lists do not hold.
int IconIndex(const QString& key);

} // namespace ShellIcons
