#pragma once

#include "TempRegistry.h"
#include "console/foundation/Configuration.h"
#include "console/shell/fApp_Parent.h"
#include "platform/registry/RegistryStore.h"

#include <QFile>
#include <QHash>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>

// A main window loaded from preferences in a registry of its own: the test writes what the user's
// store holds (nothing: a first run), then loads the window.
class ShellFixture : public TempRegistry {
protected:
    void SetUp() override {
        TempRegistry::SetUp();
        // Every load starts from what the test stores, not from what the last window saved.
        QFile::remove(userFile_);
        QFile::remove(machineFile_);
    }
    void TearDown() override {
        window_.reset();
        config_.reset();
        TempRegistry::TearDown();
    }

    // The user's stored preferences, as numbers; the visible-bar switches default to on.
    void store(QHash<QString, qint32> values) {
        for (const char* on : {"NavbarVisible", "ShowDescriptionBar", "ShowStatusBar"})
            if (!values.contains(QString::fromLatin1(on))) values.insert(QString::fromLatin1(on), 1);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            platform::registry::Value v;
            v.type = platform::registry::type::Dword;
            v.data.resize(4);
            qToLittleEndian<qint32>(it.value(), v.data.data());
            ASSERT_TRUE(platform::registry::writeValue(platform::registry::Root::CurrentUser,
                                                       QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick"),
                                                       it.key(), v)
                            .ok());
        }
    }

    fApp_Parent& load() {
        config_ = std::make_unique<Configuration>([] { return false; });
        window_ = std::make_unique<fApp_Parent>();
        EXPECT_TRUE(window_->Load(config_.get()));
        return *window_;
    }

    std::unique_ptr<Configuration> config_;
    std::unique_ptr<fApp_Parent> window_;
};
