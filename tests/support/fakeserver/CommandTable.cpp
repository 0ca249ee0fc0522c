#include "CommandTable.h"

#include "HandlerSupport.h"
#include "ReplyCatalog.h"
#include "ServerState.h"
#include "platform/codepage/CodePage.h"

#include <QCryptographicHash>

namespace twtest {

namespace {

enum class Shape {
    Status, // one status line
    List,   // a status line, data lines and "."
    Upload, // "+00101", the data, then a status line
};

struct Row {
    const char* command;
    int minFields; // the command word included
    int maxFields;
    Shape shape;
};

// The command lines of the control client, with the fields each one carries.
const Row rows[] = {
    {"ALIASADD", 4, 4, Shape::Status},
    {"ALIASDEL", 3, 3, Shape::Status},
    {"ALIASDOMAINADD", 3, 3, Shape::Status},
    {"ALIASDOMAINDEL", 2, 2, Shape::Status},
    {"ALIASDOMAINLIST", 1, 3, Shape::List},
    {"ALIASLIST", 1, 4, Shape::List},
    {"CFGFILEGET", 2, 2, Shape::List},
    {"CFGFILESET", 2, 2, Shape::Upload},
    {"CUSTDOMGET", 2, 2, Shape::List},
    {"CUSTDOMLIST", 1, 1, Shape::List},
    {"CUSTDOMSET", 2, 2, Shape::Upload},
    {"DOMAINADD", 2, 2, Shape::Status},
    {"DOMAINDEL", 2, 2, Shape::Status},
    {"DOMAINLIST", 1, 2, Shape::List},
    {"ETRN", 2, 64, Shape::List},
    {"EXALIASADD", 3, 3, Shape::Status},
    {"EXALIASDEL", 2, 2, Shape::Status},
    {"EXALIASLIST", 2, 2, Shape::List},
    {"FILELIST", 3, 3, Shape::List},
    {"FROZDEL", 4, 4, Shape::Status},
    {"FROZGETLOG", 4, 4, Shape::List},
    {"FROZGETMSG", 4, 4, Shape::List},
    {"FROZLIST", 1, 1, Shape::List},
    {"FROZSUBMIT", 4, 4, Shape::Status},
    {"MLUSERADD", 4, 5, Shape::Status},
    {"MLUSERDEL", 4, 4, Shape::Status},
    {"MLUSERLIST", 3, 3, Shape::List},
    {"POPLNKADD", 7, 7, Shape::Status},
    {"POPLNKDEL", 5, 5, Shape::Status},
    {"POPLNKENABLE", 6, 6, Shape::Status},
    {"POPLNKLIST", 1, 3, Shape::List},
    {"USERADD", 5, 5, Shape::Status},
    {"USERAUTH", 4, 4, Shape::Status},
    {"USERDEL", 3, 3, Shape::Status},
    {"USERGETMPROC", 3, 3, Shape::List},
    {"USERLIST", 1, 3, Shape::List},
    {"USERPASSWD", 4, 4, Shape::Status},
    {"USERSETMPROC", 3, 3, Shape::Upload},
    {"USERSTAT", 3, 3, Shape::List},
    {"USERVARS", 3, 3, Shape::List},
    {"USERVARSSET", 5, 64, Shape::Status},
};

bool wellFormed(const Row& row, const Request& request) {
    const int n = static_cast<int>(request.fields.size());
    if (n < row.minFields || n > row.maxFields) return false;
    const QByteArray command = row.command;
    // The enable flag comes first and is 0 or 1.
    if (command == "POPLNKENABLE") return request.field(1) == "0" || request.field(1) == "1";
    // Domain, mailbox, then name and value pairs.
    if (command == "USERVARSSET") return (n - 3) % 2 == 0;
    return true;
}

} // namespace

QByteArray uploadReply() {
    return QByteArrayLiteral("+00101 OK\r\n");
}

Reply takeUpload(Session& session, const Request& request, UploadStore store) {
    struct Received {
        QByteArray lines; // as they came
        QByteArray data;  // as the file keeps them
    };
    auto received = std::make_shared<Received>();
    const QByteArray commandLine = request.line;
    session.setLineConsumer(
        [commandLine, received, store](Session& s, const Request& line) -> std::optional<Reply> {
            if (line.text != ".") {
                received->lines.append(line.line);
                received->data.append(line.text.startsWith('.') ? line.text.mid(1) : line.text);
                received->data.append('\n');
                return std::nullopt;
            }
            s.setLineConsumer(nullptr);
            s.state().uploads.append({commandLine, received->lines});
            return store(s, received->data);
        },
        true);
    // A real server takes the end of the connection for the end of the data, and what it then
    // keeps is no file at all: the file goes, whatever had come of the data.
    session.setEndOfConnection([commandLine, received, store](Session& s) {
        s.setLineConsumer(nullptr);
        s.state().uploads.append({commandLine, received->lines});
        store(s, QByteArray());
    });
    return Reply::text(uploadReply());
}

QList<CommandEntry> commandTable() {
    QList<CommandEntry> table;
    for (const Row& row : rows) {
        table.append({row.command, [row](Session& session, const Request& request) -> Reply {
                          if (!wellFormed(row, request))
                              return Reply::text(knownReply(Known::BadSyntax, session.state().edition));
                          switch (row.shape) {
                          case Shape::Status:
                              return Reply::text(okReply());
                          case Shape::List:
                              return handlers::list({});
                          case Shape::Upload:
                              return takeUpload(session, request, [](Session&, const QByteArray&) {
                                  return Reply::text(okReply());
                              });
                          }
                          return Reply::text(okReply());
                      }});
    }
    return table;
}

Session::LineConsumer loginConsumer() {
    return [](Session& session, const Request& request) -> std::optional<Reply> {
        const QString name = handlers::fieldText(request, 0);
        const QByteArray secret = handlers::fieldText(request, 1).toLatin1();
        const auto& accounts = session.state().controlAccounts;
        const auto it = accounts.find(name);
        bool good = false;
        if (request.fields.size() == 2 && it != accounts.end()) {
            // The server keeps a password as bytes: those of the code page, or for a password
            // with letters beyond it, those of UTF-8 (as another tool may have written it).
            const QString& stored = it.value();
            const QByteArray password = platform::codepage::firstOutside(stored).isEmpty()
                                            ? platform::codepage::toAnsi(stored)
                                            : stored.toUtf8();
            const QByteArray digest =
                QCryptographicHash::hash("<" + session.stamp() + ">" + password, QCryptographicHash::Md5)
                    .toHex();
            good = secret == password || secret == "#" + digest;
        }
        if (!good) return Reply::text("-00105 Bad controller login\r\n").thenClose();
        session.setLineConsumer(nullptr);
        return Reply::text(okReply());
    };
}

} // namespace twtest
