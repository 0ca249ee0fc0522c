#pragma once

#include "FilterLineFile.h"
#include "SettingsFiles.h"
#include "SettingsPart.h"

#include <QHash>
#include <QString>

class SettingsIo;
class SettingsListPage;
class fConfig_Main125;

namespace platform::comctl {
class ListItem;
} // namespace platform::comctl

// The settings editor's three SMTP filter pages (pre-data, post-data, post-RCPT) and their files.
// Each row is one server filter line under a generated key, the line itself, as read or as the
// filter line editor returned it, its tag; the columns "Command", "Arguments" and "Ignore" only
// show it, and the file is written from the tags. The file keeps its own order (FilterLineFile),
// so sorting the list by a column changes nothing on the server. A server without the file counts
// as read: the page starts empty and OK creates the file.
//
// In the edition for servers 1.19 to 1.22 (pre-data and post-data only) the third column is
// "Ignore if Authenticated", a line reads as flagged only when its first field is "!aex", and the
// line editor is opened without its white-list flag, which those servers do not know.
class SmtpFilterPages : public SettingsPart {
public:
    explicit SmtpFilterPages(fConfig_Main125& window);

    // Makes the pages' commands part of every new settings editor window and registers their
    // files' reading and writing.
    static void Register();

    // Shows a line in its row: "Command", "Arguments" and "Ignore" as servers from 1.23 on read
    // the line, or with `older` as servers 1.19 to 1.22 do (only "!aex" flags the line, and the
    // third column, "Ignore if Authenticated", reads "Yes" or "No").
    static void ShowLine(platform::comctl::ListItem& row, const QString& line, bool older = false);

    ReadState Load(const QString& list, SettingsIo& io);
    bool Save(const QString& list, SettingsIo& io);

    void New(SettingsListPage& page);
    void Edit(SettingsListPage& page);
    void Remove(SettingsListPage& page);

private:
    fConfig_Main125& window_;
    // The edition for servers 1.19 to 1.22.
    const bool older_;
    QHash<QString, FilterLineFile> files_; // by list name
};
