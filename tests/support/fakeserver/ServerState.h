#pragma once

#include "AccountData.h"
#include "ServerObjectData.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class QTemporaryDir;

namespace twtest {

// The data of the fake server. Handlers read and change it while they answer a command (the
// server holds its lock then); tests reach it through FakeCorvane::withState. The protocol
// areas keep their data here too (domains, mailboxes, variables, files under rootDir, ...).
struct ServerState {
    QString edition = QStringLiteral("1.25"); // "1.23", "1.24" or "1.25": greeting and reply numbers
    QString hostName = QStringLiteral("fake.corvane.test");
    QString rootDir; // the server's root folder (file commands)
    // Where a new mailbox keeps its mail: false a "mailbox" folder, true Maildir form
    // ("Maildir\new", "Maildir\cur" and "Maildir\tmp"), as a server configured for it does.
    bool maildir = false;
    QString stamp; // greeting time stamp; empty: a fresh one per connection
    // Control accounts (name -> password, compared as the bytes of the code page). While there are any, a
    // connection's first line must be a good login; with none the server takes commands at once.
    QHash<QString, QString> controlAccounts;
    // What the uploads (CFGFILESET, CUSTDOMSET, USERSETMPROC) delivered, in order: the command
    // line and the data lines up to the closing ".", each with its line end.
    struct Upload {
        QByteArray commandLine;
        QByteArray data;
    };
    QList<Upload> uploads;
    AccountData accounts;                       // domains, mailboxes, external aliases
    ObjectData objects;                         // domain aliases, custom domains
    std::shared_ptr<QTemporaryDir> scratchRoot; // the root folder while rootDir names none
};

} // namespace twtest
