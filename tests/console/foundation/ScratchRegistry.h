#pragma once

#include "platform/registry/RegistryStore.h"

#include <QTemporaryDir>

// Both registry stores in a temporary folder of their own while the object lives, so a fixture's
// preferences never reach the user's.
class ScratchRegistry {
public:
    ScratchRegistry() {
        if (!dir_.isValid()) return;
        platform::registry::setStoreFile(platform::registry::Root::CurrentUser,
                                         dir_.filePath(QStringLiteral("user.registry")));
        platform::registry::setStoreFile(platform::registry::Root::LocalMachine,
                                         dir_.filePath(QStringLiteral("machine.registry")));
    }
    ~ScratchRegistry() {
        platform::registry::setStoreFile(platform::registry::Root::CurrentUser, QString());
        platform::registry::setStoreFile(platform::registry::Root::LocalMachine, QString());
    }
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};
