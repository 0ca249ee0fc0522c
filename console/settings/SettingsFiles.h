#pragma once

#include "ServerTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class fConfig_Main125;
class SettingsIo;

// How far a settings file got: read from the server, known not to exist (its pages are editable
// and OK creates it), or not read (a server operation was running, the read failed or its reply
// was ignored: its pages stay disabled, it is read again on the next visit and never written).
enum class ReadState { NotRead, Absent, Loaded };

// What the page areas give the editor for one of its files. A plain table file needs `read` and
// `rows`; the editor does the server calls, keeps the lines the reader leaves and writes them
// back. Files that are more than one table (the filters folder, the per-account level files) set
// `load` and `save` and make their own calls through the editor's SettingsIo, which notes what
// `load` read so that the editor can read it again before `save` (a listing only when it asks).
struct SettingsFileHandlers {
    // Fills the pages from the file: Take each record that makes a row, Drop a duplicate; any
    // record left alone is kept in the file as it was.
    std::function<void(fConfig_Main125&, ServerTable&)> read;
    // The rows to write, in the order of their list.
    std::function<QList<ServerTable::Row>(fConfig_Main125&)> rows;
    ServerTable::WhenEmpty whenEmpty = ServerTable::WhenEmpty::Blank;
    // Refuses OK after showing its page and its message; empty accepts. It is not asked while the
    // file is not read.
    std::function<bool(fConfig_Main125&)> validate;
    // Own reading: Loaded, Absent or NotRead; a NotRead load leaves nothing in the pages.
    std::function<ReadState(fConfig_Main125&, SettingsIo&)> load;
    // Own writing: true when everything of the file reached the server.
    std::function<bool(fConfig_Main125&, SettingsIo&)> save;
};

// The settings editor's files by tag: the 22 tags, their order (the order of saving and of the
// validators) and the handlers each page area registers for its tags.
namespace SettingsFiles {

// The 22 tags of the 1.24 and 1.25 editors in save order; "filterlist" is the filters folder with
// filterinfo.tab.
const QStringList& Tags();
// The tags of the editor for a server version: 1.23 has no smtp.hnprop.tab, 1.19 to 1.22 neither
// that nor filters.post-rcpt.tab.
QStringList TagsOf(qint32 serverVersion);

// Sets (or, with empty handlers, removes) the handlers of a tag; the page areas call it once when
// their forms are registered.
void Register(const QString& tag, SettingsFileHandlers handlers);
// The handlers of a tag (compared in lower case); empty handlers for a tag nobody registered.
const SettingsFileHandlers& Handlers(const QString& tag);

} // namespace SettingsFiles
