#pragma once

#include "ctxOutlookBar.h"

#include <gtest/gtest.h>

// Where a bar draws an item's slot or a group's header in its current frame, in pixels.
namespace navbartest {

inline OBFrameLayout::Edges slotOf(ctxOutlookBar& bar, const OBButtonPtr& item) {
    const OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    for (const auto& s : f.upper.itemSlots)
        if (s.item == item) return s.slot;
    ADD_FAILURE() << "item not shown";
    return {};
}

inline OBFrameLayout::Edges headerOf(ctxOutlookBar& bar, const OBButtonPtr& group) {
    const OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    for (const auto* stack : {&f.top, &f.bottom})
        for (const auto& h : *stack)
            if (h.group == group) return h.header;
    ADD_FAILURE() << "header not shown";
    return {};
}

inline QPoint mid(const OBFrameLayout::Edges& e) {
    return {(e.l + e.r) / 2, (e.t + e.b) / 2};
}

} // namespace navbartest
