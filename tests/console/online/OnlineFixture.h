#pragma once

// The update settings and the news cache against the fake web service: the machine store and
// the common application data in a temporary folder, the service host pointed at the fake, and
// "today" fixed to a date the test chooses.
#include "ConsoleState.h"
#include "PrivateFolders.h"
#include "console/foundation/Registry.h"
#include "console/foundation/modStartup.h"
#include "console/online/AppUpdate.h"
#include "console/online/DateNumber.h"
#include "platform/shell/Shell.h"
#include "platform/shell/ShellOpen.h"
#include "tests/support/fakeweb/FakeWebService.h"

#include <QDir>
#include <QFile>
#include <QStringList>

class OnlineFixture : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        ASSERT_TRUE(folders.isValid());
        savedHost = modStartup::ServiceHost;
        modStartup::ServiceHost = web.host();
        DateNumber::TodayOverride = [this] { return today; };
        common = folders.filePath(QStringLiteral("common"));
        ASSERT_TRUE(QDir().mkpath(common));
        platform::shell::setSpecialFolder(platform::shell::folder::CommonAppData, common);
        platform::shell::setShellOpenHandler([this](const QString& target) {
            opened << target;
            return true;
        });
    }
    void TearDown() override {
        platform::shell::setShellOpenHandler({});
        platform::shell::setSpecialFolder(platform::shell::folder::CommonAppData, QString());
        DateNumber::TodayOverride = {};
        modStartup::ServiceHost = savedHost;
        ConsoleState::TearDown();
    }

    // A value of the update settings as stored; an invalid QVariant when missing.
    static QVariant stored(const char* name) {
        Registry r;
        r.setClassKey(Registry::HKEY_LOCAL_MACHINE);
        r.setSectionKey(AppUpdate::KeyPath);
        r.setValueKey(QLatin1String(name));
        return r.Value();
    }
    static void store(const char* name, const QVariant& value, qint32 type = Registry::REG_DWORD) {
        Registry r;
        r.setClassKey(Registry::HKEY_LOCAL_MACHINE);
        r.setSectionKey(AppUpdate::KeyPath);
        r.setValueKey(QLatin1String(name));
        r.setValueType(type);
        r.setValue(value);
    }
    // The machine store behind a file where its folder should be: nothing can be written there
    // (not even by root), and nothing is read from it.
    void blockMachineStore() {
        QFile blocker(folders.filePath(QStringLiteral("blocked")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        platform::registry::setStoreFile(platform::registry::Root::LocalMachine,
                                         folders.filePath(QStringLiteral("blocked/machine.registry")));
    }

    // A version file of CR LF lines.
    static QByteArray versionFile(const QStringList& lines) {
        return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    }
    static QByteArray offer(int major, int minor, int revision, int release = 0,
                            const QString& download = QStringLiteral("http://example.invalid/setup.bin"),
                            const QString& notes = QStringLiteral("http://example.invalid/notes")) {
        return versionFile(
            {QStringLiteral("productname\tTarnwick"), QStringLiteral("versionmajor\t%1").arg(major),
             QStringLiteral("versionminor\t%1").arg(minor),
             QStringLiteral("versionrevision\t%1").arg(revision),
             QStringLiteral("versionrelease\t%1").arg(release), QStringLiteral("releasenotes\t") + notes,
             QStringLiteral("downloadurl\t") + download});
    }
    void serveVersionFile(const QByteArray& body) {
        web.setRoute(twtest::FakeWebService::UpdatePath, twtest::WebRoute{200, body});
    }
    int requestsTo(const QByteArray& target) const {
        int n = 0;
        for (const auto& r : web.journal())
            if (r.target == target) ++n;
        return n;
    }

    PrivateFolders folders;
    twtest::FakeWebService web;
    QString savedHost;
    QString common;
    QDate today{2026, 3, 15};
    QStringList opened;
};
