#pragma once

#include "SettingsPart.h"
#include "console/foundation/ListEditorTab.h"

#include <QList>
#include <QString>

class SettingsListPage;
class fConfig_Main125;

// The settings editor's 26 list pages, one SettingsListPage in each page's body, made from the
// table of lists. At the opening steps it creates their popup menus (in the menu table's order)
// and sets up their columns (in the column table's order); the menus go when the window unloads.
// The lists' own areas give each page its New and Edit.
class SettingsListPages : public SettingsPart, public IListEditorHost {
public:
    explicit SettingsListPages(fConfig_Main125& window);
    ~SettingsListPages() override;

    // Makes the list pages part of every new settings editor window.
    static void Register();

    void CreateMenus() override;
    void SetUpLists() override;
    void ReleaseMenus() override;
    // A call of a page met a lost connection: the window goes without writing anything.
    void ConnectionLost() override;

    // The page of a list by name ("AdminIPMap"); nullptr for any other.
    SettingsListPage* Page(const QString& name) const;

private:
    fConfig_Main125& window_;
    QList<SettingsListPage*> pages_;
};
