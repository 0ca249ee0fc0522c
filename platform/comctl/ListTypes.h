#pragma once

namespace platform::comctl {

// The four list styles, with the numbers the console stores in its preferences.
enum class ListStyle { LargeIcons = 0, Details = 1, SmallIcons = 2, List = 3 };

// A column's sort state: 0 unsorted, 1 ascending, 2 descending.
enum class SortOrder { None = 0, Ascending = 1, Descending = 2 };

// How a column compares its cells: as text (ignoring letter case) or as numbers.
enum class SortType { Text, Number };

// How an image list draws an image.
enum class DrawStyle { Normal, Selected, Cut, Disabled };

} // namespace platform::comctl
