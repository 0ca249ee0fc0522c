#pragma once

#include "OBButton.h"

#include <vector>

// Where everything of one drawn frame of the bar lies, in client pixels. The bar keeps no
// rectangles: this is computed afresh for each frame, hit test and scroll, so painting and
// input always agree.
struct OBFrameLayout {
    // Left, top, right, bottom; the right column and the bottom row lie outside.
    struct Edges {
        int l = 0, t = 0, r = 0, b = 0;
        bool operator==(const Edges&) const = default;
    };
    struct Header {
        OBButtonPtr group;
        Edges line; // the one-pixel line above the header; empty between animated areas
        bool hasLine = true;
        Edges header;
    };
    struct Slot {
        OBButtonPtr item;
        Edges slot;
    };
    // The item area of one group: its slots from the first one that shows, its arrows and the
    // drop line between items.
    struct ItemArea {
        OBButtonPtr group;
        Edges area;
        int scroll = 0;
        bool placed = false; // false when the inner area has no height
        Edges inner;
        int itemHeight = 0;
        int widest = 0, tallest = 0;
        std::vector<Slot> itemSlots;
        int walkEnd = 0; // y where the slot walk ended
        bool upArrow = false, downArrow = false;
        Edges up, down;
        bool dropLine = false;
        int dropY = 0;
    };

    int step = 0;
    OBButtonPtr animating;
    int border = 0; // thickness of the control's border
    Edges inside;   // the client area inside the border
    int groupHeight = 0;
    std::vector<Header> bottom; // from the last group upward
    std::vector<Header> top;    // from the first group downward
    int bottomEdge = 0;         // upper edge of the bottom stack
    int aboveCount = 0;         // visible headers in the top stack
    bool animated = false;
    int split = 0;               // animation frames: the lower edge of the upper area
    std::vector<Header> between; // animation frames: headers between the two areas
    bool hasUpper = false, hasLower = false;
    ItemArea upper; // the open group's area (in an animation frame the upper group's)
    ItemArea lower; // animation frames: the lower group's area
    bool groupDrop = false;
    int groupDropY = 0;
};
