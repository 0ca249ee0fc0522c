#pragma once

#include "platform/comctl/ListView.h"

#include <QList>
#include <QPair>
#include <QString>

// The console's functions for any of its list views: the several-selected test, moving a row
// of an ordered list, and exporting a list to a text file.
namespace modListView {

// (display text, code) pairs in the order of the map text.
using ValueMap = QList<QPair<QString, QString>>;

// True when two or more rows are selected.
bool HasMultipleSelected(const platform::comctl::ListView& list);

// Selects the row under `key` alone and scrolls it into view, or else the first row: for a list
// filled again, so the row the administrator was on stays selected. False when the list has no
// row under `key`.
bool SelectRow(platform::comctl::ListView& list, const QString& key);

// Whether Enter, pressed in `list` (`keyCode` as its keyDown gives it), is the list's: with a
// row selected it edits or opens that row, so the key is taken from the window (`keyCode` set
// to 0, and the window's default button does not act on it as well) and the answer is true.
// With no row selected Enter stays the window's and presses its default button, as from any
// other field; any other key is left alone. Every list that edits or opens its rows on Enter
// asks here.
bool TakeEnter(const platform::comctl::ListView& list, int& keyCode);

// Moves `item` one place up or down; the moved row keeps its text, icons, sub-items, key, tag,
// fore colour and tooltip, is selected and scrolled into view. Nothing moves without a
// selected row, and the first row up or the last row down stays (the list still takes the
// focus).
void MoveItemUp(platform::comctl::ListView& list, platform::comctl::ListItem* item);
void MoveItemDown(platform::comctl::ListView& list, platform::comctl::ListItem* item);

// Asks for a file ("Export List...") and writes the list into it: a header row of the column
// captions, then one row per entry; every field in double quotes (a quote inside a field is
// doubled), separated by "," when the name ends in "csv" (any case) and by TAB otherwise, CR
// LF line ends, in the ANSI code page. `valueMap` ("display::code|display|...", empty for
// none) turns cell texts back into codes.
void ExportList(platform::comctl::ListView& list, const QString& valueMap);

// Writes the list into `fileName` as ExportList does once the file is chosen; false after
// showing the warning of a failure.
bool WriteList(const platform::comctl::ListView& list, const QString& fileName, const QString& valueMap);

void ParseValueMap(const QString& text, ValueMap& map);

// Replaces `text` by the code of the first entry whose display text equals it exactly.
void TranslateValue(QString& text, const ValueMap& map);

} // namespace modListView
