#pragma once

#include <QString>
#include <QStringList>

// One entry of the server's own filter lists and of a message filter: an optional flags field
// ("!aex", "!wlex" or "!aex,wlex"), the path of a program on the server and its parameters, each
// field in double quotes, TAB between fields. Read, written and shown as a list row here, so the
// settings editor's filter pages and the message filter editor agree on it.
class FilterLine {
public:
    // A line as the line editor takes it apart.
    struct Parts {
        bool aex = false;  // skipped for authenticated senders
        bool wlex = false; // skipped for white-listed sender addresses
        // True when the first field began with "!" (whatever its words).
        bool hasFlagsField = false;
        QString path;
        QStringList parameters;
    };

    // The three columns of a row: "Command", "Arguments", "Ignore".
    struct Row {
        QString command;
        QString arguments;
        QString ignore;
    };

    // The editor's reading: fields split at TAB and unquoted; a first field beginning with "!"
    // is the flags field, whose words are upper-cased and split at "," but not trimmed ("AEX",
    // "AEX=1", "WLEX", "WLEX=1"; any other word is ignored). A flags field with nothing after it
    // gives an empty path.
    static Parts Read(const QString& line);

    // The line as the editor writes it: the flags field only when a flag is set ("aex" before
    // "wlex"), the path, then one field per parameter; every field quoted, nothing escaped.
    static QString Write(const Parts& parts);

    // The row of a line for the lists of servers 1.23 and later and of the message filter
    // editor. A line counts as flagged when its first field begins with "!" and holds one of
    // "aex", "aex=1", "wlex", "wlex=1" (any case); otherwise the first field is the path and
    // "Ignore" reads "Never". A flagged line without a path shows its flags field as the command.
    static Row Present(const QString& line);

    // The row of a pre-data or post-data line for servers 1.19 to 1.22, whose third column is
    // headed "Ignore if Authenticated": flagged only when the first field is exactly "!aex" in any
    // case, and then "Yes", else "No".
    static Row PresentOlder(const QString& line);

    // The column headers of both presentations.
    static const QString CommandHeader;
    static const QString ArgumentsHeader;
    static const QString IgnoreHeader;
    static const QString IgnoreOlderHeader;

    // "Authenticated", "Whitelisted", "Authenticated, Whitelisted" or "Never".
    static QString IgnoreText(bool aex, bool wlex);

    // The text after the last "\" or "/" of a path; the whole path when it has neither.
    static QString FileTitle(const QString& path);
};
