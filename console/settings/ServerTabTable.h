#pragma once

#include "ServerTabValues.h"
#include "ServerTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The variables of server.tab, one row each in the order the file is written: the name as it is
// written, the controls that show it, which editions have it, how a value read from the file
// sets the controls and what the controls give back.
//
// A save changes only the lines of the variables whose value changed: every other line stays
// byte for byte in its place, so a value the reader does not take (a value that means nothing to
// the controls, an entry a drop-down list does not have, a dynamic DNS setting of the wrong
// length), a variable at its default and the file's own order all survive it, and an older
// edition never drops what a newer server keeps there.
class ServerTabTable {
public:
    // Sets the controls from a value; false leaves the line as read.
    using ReadRule =
        std::function<bool(ServerTabValues&, const QString& value, ServerTabContext&, ServerTabEdition)>;
    // The value to write, or nothing to leave the variable out.
    using WriteRule = std::function<std::optional<QString>(const ServerTabValues&, ServerTabEdition)>;

    struct Variable {
        QString name;
        QStringList controls;
        ReadRule read;
        WriteRule write;
        // Editions that have the variable: bit 0 for 1.19 to 1.22, 1 for 1.23, 2 for 1.24, 3 for 1.25.
        unsigned editions;
        bool in(ServerTabEdition edition) const { return editions & (1u << unsigned(edition)); }
    };

    // Every variable of any edition in writing order.
    static const QList<Variable>& All();
    // The variables of one edition in writing order (50, 48, 39 and 37 of them).
    static QList<Variable> Of(ServerTabEdition edition);
    static ServerTabEdition EditionOf(qint32 serverVersion);

    // A line of the file that names a variable of the edition: the variable (lower case), the key
    // the line is taken under in the table, whether the reader took its value (a value it does not
    // take leaves the controls as they were) and whether it corrected that value.
    struct Line {
        QString variable;
        QString key;
        bool taken = true;
        bool corrected = false;
    };
    // Reads the file's records into `values`: each record of two fields whose name (in any letter
    // case) is a variable of the edition, in file order. Each such record is taken from the table
    // under a key of its own and listed, so the writer can keep it or put a new value in its place.
    static QList<Line> Read(ServerTable& table, ServerTabValues& values, ServerTabContext& context,
                            ServerTabEdition edition);

    // What each variable of the edition is written as for these values, by its name in lower
    // case; nothing for a variable that is left out.
    using Written = QHash<QString, std::optional<QString>>;
    static Written WrittenOf(const ServerTabValues& values, ServerTabEdition edition);

    // The rows of the file. A variable that writes what `asRead` holds for it keeps its lines as
    // they were read. Any other variable puts its new line in the place of its first line (or
    // leaves it out when it has no value) and drops its further lines; one the file did not have
    // is added after the lines of the nearest variable before it in writing order that the file
    // has (at the end when there is none). With nothing in `asRead` (a new file) every variable
    // that has a value is written, in writing order.
    static QList<ServerTable::Row> Rows(const ServerTabValues& values, const QList<Line>& lines,
                                        const Written& asRead, ServerTabEdition edition);
    // The text of the file alone (what Rows gives, without the lines the reader left alone).
    static QString Text(const ServerTabValues& values, ServerTabEdition edition);
};
