#pragma once

#include "ServerResult.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ICommands;

// The check a window makes before it writes back a server file that it loaded, edited and now
// writes whole (the custom actions of a domain, mailbox or mailing list, a custom domain, a custom
// mailbox, a file of the settings editor): it reads the file again and compares it with what it
// loaded. A file that another administrator changed meanwhile is overwritten only when the
// administrator confirms, so a change made on the server is never lost unawares.
namespace ServerFileCheck {

// What the server holds of a file: its text, or nothing when it has no such file.
using Content = std::optional<QString>;

// A file as the window loaded it.
struct Loaded {
    // How the messages name it, as the subject of a sentence: "The file server.tab", "The custom
    // domain shop.example".
    QString name;
    Content content;
    // Reads the file again into its argument and answers as a facade call does: Done, Failed (the
    // administrator was told), Retry (it is called again) or Lost (the console has disconnected).
    std::function<ServerResult(Content&)> reread;
};

enum class Verdict {
    Write,    // as loaded, or changed and the administrator chose to overwrite it
    Declined, // changed, and the administrator chose not to overwrite it
    Failed,   // a file could not be read again, so it may not be written; the administrator was told
    Gone,     // the read found what holds a file removed on the server meanwhile (by another
              // administrator); the administrator was told that, and nothing may be written
    Lost,     // the connection is lost: nothing more is sent
};

// Reads every file again, in order, and compares each with what was loaded (a file that did not
// exist and now does counts as changed, and so does one that went). When any changed, a warning
// names them and asks whether to overwrite them (Yes/No, No the default). A file that cannot be
// read again stops the check with a message naming it, and nothing may be written; one whose
// read found its entry gone (GoneEntry) stops it too, with the facade's word that it is gone
// as the one message.
Verdict BeforeWrite(const QList<Loaded>& files);

// A file the console reads through an object of the control client library (a mailbox, a custom
// domain, a custom mailbox): `fetch` is the facade call that reads it into the object, `text` the
// object's text, or nothing while its collection does not hold it. An object the collections no
// longer hold is the facade's to tell (it sends nothing for it and answers Failed); either way a
// missing object is a failed read.
Loaded ThroughObject(QString name, Content content, std::function<ServerResult()> fetch,
                     std::function<Content()> text);

// Reads a file of the server's folders through the facade as the console loads them: whether it
// exists, then its text. Answers Done, Failed or Lost (a call answered Retry is made again);
// `content` holds what was read only on Done.
ServerResult ReadFile(ICommands& commands, const QString& sFilename, const QString& sPath, Content& content);

} // namespace ServerFileCheck
