#pragma once

#include "console/foundation/ServerFileCheck.h"
#include "cvcomm121/DirectoryList.h"

#include <QList>
#include <QString>
#include <QStringList>

// The settings editor's file calls through the server-operations facade: each is repeated while
// the administrator asks to retry, and ends in one of three outcomes. A reply the administrator
// chose to ignore counts as a failure here: the editor never goes on with a text it did not get.
class SettingsIo {
public:
    enum class Outcome {
        Done,
        Failed,   // refused and already told, or an ignored unexpected reply
        Lost,     // the connection is gone and the console has disconnected
        Declined, // (Recheck) changed on the server, and the administrator chose not to overwrite it
    };

    // What a file's reading took from the server: the text of each file it read (or that the file
    // was not there) and the names each watched listing found. Before the file is written, Recheck
    // reads them again, so a change made on the server since is not overwritten unawares. The
    // writes of the file's save go into it too: the server then holds what was written.
    struct Reads {
        struct File {
            QString name;
            QString path;
            ServerFileCheck::Content content;
        };
        struct Listing {
            QString pattern;
            QString path;
            bool ignoreNoDirectory = false;
            QString names; // the files found, in lower case, sorted, one a line
        };
        QList<File> files;
        QList<Listing> listings;
    };

    SettingsIo() = default;
    // Notes what the calls read and write in `reads` (none: nothing is noted).
    explicit SettingsIo(Reads* reads) : reads_(reads) {}
    void setReads(Reads* reads) { reads_ = reads; }

    Outcome Exists(const QString& sFilename, const QString& sPath, bool& bExists);
    Outcome Read(const QString& sFilename, const QString& sPath, QString& sFileData);
    Outcome Write(const QString& sFilename, const QString& sPath, const QString& sFileData);
    // `watched`: the names found are noted, so Recheck tells a file that came or went since.
    Outcome List(const QString& sFilename, const QString& sPath, QList<cvcomm121::DirectoryList>& uResults,
                 bool IgnoreNoDirectory, bool watched = false);
    Outcome Delete(const QString& sFilename, const QString& sPath);

    // Reads again what `reads` holds and compares (ServerFileCheck): Done when all is as it was
    // read or the administrator chose to overwrite it, Declined when they chose not to, Failed
    // when something could not be read again (they were told), Lost.
    Outcome Recheck(const Reads& reads);

    // True once any call of this object met a lost connection; nothing is sent after that.
    bool lost() const { return lost_; }

private:
    template <class Call> Outcome Run(Call call);
    void Note(const QString& name, const QString& path, const ServerFileCheck::Content& content);
    void Forget(const QString& name, const QString& path);
    Reads* reads_ = nullptr;
    bool lost_ = false;
};
