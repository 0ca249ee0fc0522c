#pragma once

#include <QString>

// What a custom-action line shows as a row of an action list.
struct CustomActionRow {
    int kind = -1; // index into the kind table; -1 for a keyword the table does not hold
    QString caption;
    QString iconKey;
    QString keyPrefix;
    QString detail;
    // Marked rows are drawn red with the reason as their tooltip.
    bool marked = false;
    QString toolTip;
    // The line cannot be read fully ("<Invalid Entry>"): it is kept as it is, never edited.
    bool invalid = false;
};
