#pragma once

#include "platform/comctl/ImageList.h"

#include <QStringList>
#include <memory>

// The icon store: eight image lists, 16, 24, 32 and 48 pixels, each once without transparency
// (imlS*, the images flattened onto the button face) and once with it (imlA*). All eight hold
// the same images under the same keys in the same order, so a key's index is the same in every
// list. Built on first use: each key is drawn by the icon its name in
// console/resources/icons/theme-names.txt has in the desktop's theme, else by the copy of the
// Adwaita icon built into the program, else by the key's badge. A symbolic icon (a one-colour
// shape) is drawn in the buttons' text colour.
class fApp_Icons {
public:
    static fApp_Icons& instance();

    // The keys in the order of the lists.
    static const QStringList& Keys();

    platform::comctl::ImageList& imlS16() { return *lists_[0]; }
    platform::comctl::ImageList& imlS24() { return *lists_[1]; }
    platform::comctl::ImageList& imlS32() { return *lists_[2]; }
    platform::comctl::ImageList& imlS48() { return *lists_[3]; }
    platform::comctl::ImageList& imlA16() { return *lists_[4]; }
    platform::comctl::ImageList& imlA24() { return *lists_[5]; }
    platform::comctl::ImageList& imlA32() { return *lists_[6]; }
    platform::comctl::ImageList& imlA48() { return *lists_[7]; }

    // The list of a size (16, 24, 32 or 48), with or without transparency; nullptr for any
    // other size.
    platform::comctl::ImageList* list(int pixels, bool alpha);

private:
    fApp_Icons();
    std::unique_ptr<platform::comctl::ImageList> lists_[8];
};
