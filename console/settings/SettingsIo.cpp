#include "SettingsIo.h"

#include "console/foundation/FacadeCall.h"
#include "console/foundation/modStartup.h"

namespace {

// The reply of the last file call when it was a failure the administrator waved through.
bool ReplyWasIgnored() {
    if (!modStartup::ServerObject) return false;
    const auto files = modStartup::ServerObject->FileServices();
    if (!files) return false;
    const QString reply = files->Response().trimmed();
    return !reply.isEmpty() && !reply.startsWith(QLatin1Char('+'));
}

} // namespace

template <class Call> SettingsIo::Outcome SettingsIo::Run(Call call) {
    if (lost_ || !modStartup::ServerOperations) return Outcome::Lost;
    switch (UntilFinal(call)) {
    case 0:
        return ReplyWasIgnored() ? Outcome::Failed : Outcome::Done;
    case 3:
        lost_ = true;
        return Outcome::Lost;
    default:
        return Outcome::Failed;
    }
}

SettingsIo::Outcome SettingsIo::Exists(const QString& sFilename, const QString& sPath, bool& bExists) {
    bExists = false;
    return Run([&] { return modStartup::ServerOperations->FileExists(sFilename, sPath, bExists); });
}

SettingsIo::Outcome SettingsIo::Read(const QString& sFilename, const QString& sPath, QString& sFileData) {
    sFileData.clear();
    return Run([&] { return modStartup::ServerOperations->FileRead(sFilename, sPath, sFileData); });
}

SettingsIo::Outcome SettingsIo::Write(const QString& sFilename, const QString& sPath,
                                      const QString& sFileData) {
    return Run([&] { return modStartup::ServerOperations->FileWrite(sFilename, sPath, sFileData); });
}

SettingsIo::Outcome SettingsIo::List(const QString& sFilename, const QString& sPath,
                                     QList<cvcomm121::DirectoryList>& uResults, bool IgnoreNoDirectory) {
    return Run([&] {
        uResults.clear();
        return modStartup::ServerOperations->FileList(sFilename, sPath, uResults, IgnoreNoDirectory);
    });
}

SettingsIo::Outcome SettingsIo::Delete(const QString& sFilename, const QString& sPath) {
    return Run([&] { return modStartup::ServerOperations->FileDelete(sFilename, sPath); });
}
