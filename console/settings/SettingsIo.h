#pragma once

#include "cvcomm121/DirectoryList.h"

#include <QList>
#include <QString>

// The settings editor's file calls through the server-operations facade: each is repeated while
// the administrator asks to retry, and ends in one of three outcomes. A reply the administrator
// chose to ignore counts as a failure here: the editor never goes on with a text it did not get.
class SettingsIo {
public:
    enum class Outcome {
        Done,
        Failed, // refused and already told, or an ignored unexpected reply
        Lost,   // the connection is gone and the console has disconnected
    };

    Outcome Exists(const QString& sFilename, const QString& sPath, bool& bExists);
    Outcome Read(const QString& sFilename, const QString& sPath, QString& sFileData);
    Outcome Write(const QString& sFilename, const QString& sPath, const QString& sFileData);
    Outcome List(const QString& sFilename, const QString& sPath, QList<cvcomm121::DirectoryList>& uResults,
                 bool IgnoreNoDirectory);
    Outcome Delete(const QString& sFilename, const QString& sPath);

    // True once any call of this object met a lost connection; nothing is sent after that.
    bool lost() const { return lost_; }

private:
    template <class Call> Outcome Run(Call call);
    bool lost_ = false;
};
