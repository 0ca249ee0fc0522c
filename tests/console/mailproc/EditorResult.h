#pragma once

#include <QString>

// What an editor of an action line handed back: whether it was confirmed, the line (or the
// wizard's lines) and the display text.
struct EditorResult {
    bool confirmed = false;
    QString action;
    QString display;
};
