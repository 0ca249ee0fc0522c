#include "SettingsPageKit.h"

#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "fConfig_Main125.h"

#include "console/foundation/modListView.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"

namespace SettingsPageKit {

SettingsListPage* PageOf(const fConfig_Main125& window, const QString& name) {
    const SettingsListPages* pages = window.Part<SettingsListPages>();
    return pages ? pages->Page(name) : nullptr;
}

void Warn(const QString& message) {
    platform::ui::msgBox(message, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

void Warn(const char* message) {
    Warn(QLatin1String(message));
}

platform::comctl::ListItem* SoleSelected(const SettingsListPage& page) {
    platform::comctl::ListView* list = page.list();
    platform::comctl::ListItem* row = list->selectedItem();
    return row && !modListView::HasMultipleSelected(*list) ? row : nullptr;
}

} // namespace SettingsPageKit
