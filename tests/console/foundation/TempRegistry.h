/*
 * Points the current user's and the local machine's registry stores at files in a fresh temporary
 * folder before each test and clears both paths after it, so derived fixtures must call this SetUp
 * and TearDown from their own.
 */
#pragma once

#include "platform/registry/RegistryStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Both registry stores in a temporary folder for the length of a test.
class TempRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Only the paths are set here; neither the files nor their folders are made.
        userFile_ = dir_.filePath(QStringLiteral("config/tarnwick/user.registry"));
        machineFile_ = dir_.filePath(QStringLiteral("etc/tarnwick/machine.registry"));
        platform::registry::setStoreFile(platform::registry::Root::CurrentUser, userFile_);
        platform::registry::setStoreFile(platform::registry::Root::LocalMachine, machineFile_);
    }
    void TearDown() override {
        platform::registry::setStoreFile(platform::registry::Root::CurrentUser, QString());
        platform::registry::setStoreFile(platform::registry::Root::LocalMachine, QString());
    }

    QTemporaryDir dir_;
    QString userFile_, machineFile_;
};
