#pragma once

// The search box's explanation, the same in the search view and the search dialog.
inline constexpr const char* SearchInstructions =
    "Type in a wildcard search for the mailbox you are looking for.  Searches must be in the same format as "
    "an "
    "actual email address with * being used as a wildcard (e.g. a*@mydomain.com, or info*@*.com).";
inline constexpr const char* InvalidSearch = "Invalid search string.";
