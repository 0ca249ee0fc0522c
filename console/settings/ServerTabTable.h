#pragma once

#include "ServerTabValues.h"
#include "ServerTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The variables of server.tab, one row each in the order the file is written: the name as it is
// written, the controls that show it, which editions have it, how a value read from the file
// sets the controls and what the controls give back.
//
// A value the reader does not take (a value that means nothing to the controls, an entry a
// drop-down list does not have, a dynamic DNS setting of the wrong length) leaves its line as it
// was read: it is written back in the variable's place, byte for byte, unless the writer writes
// that variable itself. So an older edition never drops what a newer server keeps there.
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

    // Reads the file's records into `values`: each record of two fields whose name (in any letter
    // case) is a variable of the edition, in file order. A record the reader takes is taken from
    // the table under the variable's name in lower case; a record it leaves is taken under a key
    // of its own, noted in `held`, so the writer can put it back.
    struct Held {
        QString variable; // lower case
        QString key;
    };
    static QList<Held> Read(ServerTable& table, ServerTabValues& values, ServerTabContext& context,
                            ServerTabEdition edition);
    // The rows of the file: a line per variable the controls give a value for, and the held lines
    // of the variables they leave out, in their places.
    static QList<ServerTable::Row> Rows(const ServerTabValues& values, const QList<Held>& held,
                                        ServerTabEdition edition);
    // The text of the file alone (what Rows gives, without the lines the reader left alone).
    static QString Text(const ServerTabValues& values, ServerTabEdition edition);
};
