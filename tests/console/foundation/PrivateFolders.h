#pragma once

#include "platform/registry/RegistryStore.h"
#include "platform/shell/Shell.h"

#include <QTemporaryDir>

// The console's two registry stores, and with `withAppData` its application data folder (the
// server profiles), in a temporary folder of the test's own for as long as the object lives. A
// fixture member: made before SetUp, gone after TearDown.
class PrivateFolders {
public:
    explicit PrivateFolders(bool withAppData = false) : appData_(withAppData) {
        using platform::registry::Root;
        platform::registry::setStoreFile(Root::CurrentUser, dir_.filePath(QStringLiteral("user.registry")));
        platform::registry::setStoreFile(Root::LocalMachine,
                                         dir_.filePath(QStringLiteral("machine.registry")));
        if (appData_) platform::shell::setSpecialFolder(platform::shell::folder::AppData, dir_.path());
    }
    ~PrivateFolders() {
        using platform::registry::Root;
        platform::registry::setStoreFile(Root::CurrentUser, QString());
        platform::registry::setStoreFile(Root::LocalMachine, QString());
        if (appData_) platform::shell::setSpecialFolder(platform::shell::folder::AppData, QString());
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool appData_;
};
