#pragma once

#include <QByteArray>
#include <QString>

namespace twtest {

// The server's failure lines whose numbers depend on its edition (1.23 and older, 1.24, 1.25 and
// later). The text after the number is the same in every edition; where a later edition words a
// reply differently, that wording has a line of its own.
enum class Known {
    BadSyntax,
    DomainAliasExists,
    AliasExists,
    AliasNotFound,
    BadEmailAddress,
    BadName,
    DomainExists,
    MlUserExists,
    MlUserNotFound,
    MProcMissing,
    Pop3DomainNotHandled,
    Pop3LinkExists,
    Pop3LinkNotFound,
    UserExists,
    UserNotFound,
    DirectoryNotFound,
    CannotOpenFile,
    ExternalAliasExists,
    DomainNotFound,
    ExternalAliasNotFound,
    AlreadyExist,    // DOMAINADD of a domain the server has, from 1.25 on
    RecordNotFound,  // an account that is not in the server's TAB file
    NotAMailingList, // a mailing-list command on a plain mailbox
    DomainAliasNotFound,
    BadTagAddress, // a name the server cannot take as an address, such as an empty one
    // The next three are known from a 1.27 server only; the older editions are given its numbers.
    RelativePathSyntax, // a file path that climbs out of the root ("..")
    CannotMoveFile,     // FROZSUBMIT of a frozen message that is not there
    NotACustomDomain,   // CUSTDOMGET of a custom domain that is not there
    CannotCreateFile,   // CFGFILESET into the folder of a domain or account that is gone
};

// 123 for "1.23", 125 for "1.25a"; unreadable editions count as the newest.
int editionNumber(const QString& edition);

// The whole line with its CR LF, e.g. "-00103 Bad CTRL command syntax\r\n" for 1.25.
QByteArray knownReply(Known which, const QString& edition);

// "+00000 OK\r\n"
QByteArray okReply();

// "+00100 OK\r\n": the status line that opens a list or a file.
QByteArray listOkReply();

} // namespace twtest
