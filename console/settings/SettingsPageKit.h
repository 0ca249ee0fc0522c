#pragma once

#include <QString>

class SettingsListPage;
class fConfig_Main125;

namespace platform::comctl {
class ListItem;
} // namespace platform::comctl

// The small helpers the list page parts of the settings editor share.
namespace SettingsPageKit {

// The window's list page `name`; nullptr while the window has no list pages or none by that name.
SettingsListPage* PageOf(const fConfig_Main125& window, const QString& name);

// The warning of a list command (a key already taken, a bad answer): an exclamation box with OK.
void Warn(const QString& message);
void Warn(const char* message);

// The page's one selected row, or nullptr with none or several.
platform::comctl::ListItem* SoleSelected(const SettingsListPage& page);

} // namespace SettingsPageKit
