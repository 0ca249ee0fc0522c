#pragma once

// The modeless editors that hold unsaved changes (the settings editor and the preferences), each
// opened from its menu entry and changed as the administrator changes it, and the question each
// asks before it gives its changes up.
#include "console/settings/fConfig_Main125.h"
#include "console/shell/fApp_Options.h"
#include "platform/comctl/ListView.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace unsavedtest {

const QString kDiscard = QStringLiteral("Are you sure you want to cancel?  Any changes made will be lost.");

// A modeless editor of the main window and the administrator's change in it.
struct Editor {
    const char* name;
    const char* form;
    const char* menu;
    std::function<void(QWidget*)> change;
};

// The primary domain on the settings editor's first page, typed on.
const QString kTyped = QStringLiteral(".typed");
inline QLineEdit* PrimaryDomain(QWidget* settings) {
    return settings->findChild<QLineEdit*>(QStringLiteral("txtPrimaryDomain"));
}

const Editor kSettings{"Server Configuration", "fConfig_Main125", "mnuTools_ServerConfig", [](QWidget* f) {
                           QLineEdit* domain = PrimaryDomain(f);
                           ASSERT_NE(domain, nullptr);
                           QTest::keyClicks(domain, kTyped);
                           EXPECT_TRUE(static_cast<fConfig_Main125*>(f)->pConfigIsModified());
                       }};
const Editor kPreferences{"Preferences", "fApp_Options", "mnuFile_Options", [](QWidget* f) {
                              platform::comctl::ListItem* row =
                                  static_cast<fApp_Options*>(f)->lvOptions()->item(0);
                              row->setChecked(!row->checked());
                          }};

} // namespace unsavedtest
