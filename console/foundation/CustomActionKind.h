#pragma once

#include <QList>
#include <QString>

// One kind of custom action: the keyword that starts its line and how its row looks and is
// edited. Each window that lists custom actions passes the table of the kinds it knows.
struct CustomActionKind {
    // What the "Details" column shows.
    enum class Detail {
        Targets,   // fields 2 to the last, lower-cased, joined with "; "
        None,      // "<none>"
        Program,   // the file name of the path in field 4
        RelayList, // field 2 as written: what the relay list editor hands back as its display
    };
    // How Edit changes the line.
    enum class Editor {
        None,    // nothing to edit
        Targets, // in place, through the address list editor
        Command, // the external-command editor
        Filter,  // the filter editor
        Relay,   // the relay list editor
    };

    QString keyword; // lower case
    QString caption;
    QString iconKey;
    QString keyPrefix;
    Detail detail = Detail::None;
    Editor editor = Editor::None;
    QString prompt; // the address list editor's prompt (Editor::Targets)
};

using CustomActionKinds = QList<CustomActionKind>;
