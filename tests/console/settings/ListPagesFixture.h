#pragma once

#include "SettingsFixture.h"
#include "console/settings/IPMapPages.h"
#include "console/settings/SettingsDialogForms.h"
#include "console/settings/SettingsListPage.h"
#include "console/settings/SettingsListPages.h"
#include "console/settings/SettingsPages.h"
#include "platform/comctl/ListView.h"

#include <QAbstractItemView>
#include <QtTest/QTest>

// The settings editor with its list pages and the address restriction pages, against the fake
// server; the entry dialogs come from the form factory.
class ListPagesFixture : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        SettingsDialogForms::Register();
        SettingsListPages::Register();
        IPMapPages::Register();
    }
    void TearDown() override {
        SettingsFixture::TearDown();
        SettingsPages::RegisterPart(QStringLiteral("lists"), {});
        SettingsPages::RegisterPart(QStringLiteral("ipmap"), {});
    }

    SettingsListPage* Page(const QString& name) const {
        const SettingsListPages* pages = window ? window->Part<SettingsListPages>() : nullptr;
        return pages ? pages->Page(name) : nullptr;
    }
    platform::comctl::ListView* List(const QString& name) const {
        SettingsListPage* page = Page(name);
        return page ? page->list() : nullptr;
    }
    // The rows of a list, each as its texts joined by "/".
    static QStringList Rows(const platform::comctl::ListView* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            QStringList texts;
            for (int c = 0; c < list->columnCount(); ++c)
                texts << list->item(i)->text(c);
            out << texts.join(QLatin1Char('/'));
        }
        return out;
    }
    // A key pressed and released in the list, as the user types it.
    static void Type(platform::comctl::ListView* list, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(list->itemView(), key, modifiers);
    }
    // Selects exactly the rows given.
    static void Select(platform::comctl::ListView* list, std::initializer_list<int> rows) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(false);
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
};
