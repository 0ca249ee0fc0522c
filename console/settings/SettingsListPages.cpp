/*
 * Builds a list page inside the body of its settings page and passes the window's later steps on
 * to these pages. The constructor joins each entry of the lists table to a panel by page key, and
 * pages_ then holds the results in table order. The menu, column and release steps all go through
 * that shared list, so they reach only pages whose body was found.
 */
#include "SettingsListPages.h"

#include "SettingsListPage.h"
#include "SettingsListTraits.h"
#include "SettingsPages.h"
#include "fConfig_Main125.h"

#include "platform/ui/Forms.h"

#include <QBoxLayout>
#include <QVBoxLayout>

SettingsListPages::SettingsListPages(fConfig_Main125& window) : window_(window) {
    for (const SettingsListTraits& traits : SettingsListTable::SetUpOrder()) {
        // Stays -1 when no panel has the entry's page key.
        int panel = -1;
        for (int i = 0; i < SettingsPages::PageCount && panel < 0; ++i)
            if (SettingsPages::OfPanel(i).key == traits.page) panel = i;
        QWidget* body = window.pageBody(panel);
        if (!body) continue;
        auto* layout = qobject_cast<QBoxLayout*>(body->layout());
        if (!layout) {
            layout = new QVBoxLayout(body);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        auto* page =
            new SettingsListPage(window, *this, SettingsListTable::OfEdition(traits, window.Edition()), body);
        // The layout makes the body the page's parent, so Qt deletes the page with it and pages_
        // holds plain pointers.
        layout->addWidget(page, 1);
        pages_ << page;
    }
}

SettingsListPages::~SettingsListPages() = default;

void SettingsListPages::Register() {
    SettingsPages::RegisterPart(QStringLiteral("lists"), [](fConfig_Main125& window) {
        return std::make_unique<SettingsListPages>(window);
    });
}

void SettingsListPages::CreateMenus() {
    for (const QString& name : SettingsListTable::MenuOrder())
        if (SettingsListPage* page = Page(name)) page->CreateMenu();
}

void SettingsListPages::SetUpLists() {
    for (SettingsListPage* page : pages_)
        page->SetUpList();
}

void SettingsListPages::ReleaseMenus() {
    for (SettingsListPage* page : pages_)
        page->ReleaseMenu();
}

void SettingsListPages::ConnectionLost() {
    window_.hide();
    platform::ui::unload(&window_);
}

SettingsListPage* SettingsListPages::Page(const QString& name) const {
    for (SettingsListPage* page : pages_)
        if (page->Traits().name == name) return page;
    return nullptr;
}
