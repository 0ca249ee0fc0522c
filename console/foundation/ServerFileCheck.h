#pragma once

#include "ServerCall.h"
#include "ServerResult.h"
#include "StaleEntry.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The check a window makes before it writes back a server file that it loaded, edited and now
// writes whole (the custom actions of a domain, mailbox or mailing list, a custom domain, a custom
// mailbox, a file of the settings editor, the access security): the entry check (StaleEntry) for
// a whole file. It reads the file again and compares it with what it loaded. A file that another
// administrator changed meanwhile is overwritten only when the administrator confirms, so a
// change made on the server is never lost unawares.
namespace ServerFileCheck {

// What the server holds of a file: its text, or nothing when it has no such file.
using Content = StaleEntry::Held;

// A file as the window loaded it.
struct Loaded {
    // How the messages name it, as the subject of a sentence: "The file server.tab", "The custom
    // domain shop.example".
    QString name;
    Content content;
    // Reads the file again into its argument, as an entry check's reread does (StaleEntry::Entry).
    std::function<CallAnswer(Content&)> reread;
};

// Reads every file again, in order, and compares each with what was loaded (a file that did not
// exist and now does counts as changed, and so does one that went): Act when all are as loaded.
// When any changed, a warning names them and asks whether to overwrite them (Yes/No, No the
// default): Act or Declined. A file that cannot be read again stops the check with a message
// naming it (Failed), and nothing may be written; one whose read found its entry gone stops it
// too (Failed, the entry in `missing`), with the facade's word that it is gone as the one
// message. Lost: the connection is lost.
StaleEntry::Verdict BeforeWrite(const QList<Loaded>& files, MissingEntry* missing = nullptr);

// A file the console reads through an object of the control client library (a mailbox, a custom
// domain, a custom mailbox): `fetch` reads it into the object through ServerCall, `text` is the
// object's text, or nothing while its collection does not hold it. An object the collections no
// longer hold is the facade's to tell (it sends nothing for it and answers Failed); either way a
// missing object is a failed read.
Loaded ThroughObject(QString name, Content content, std::function<CallAnswer()> fetch,
                     std::function<Content()> text);

// Reads a file of the server's folders as the console loads them, each call made by `call`:
// whether it exists, then its text. Answers the answer of the last call made (Done, Failed or
// Lost); `content` holds what was read only on Done.
CallAnswer ReadFile(const ServerCall& call, const QString& sFilename, const QString& sPath, Content& content);

} // namespace ServerFileCheck
