#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// What the frozen-message windows write to disk from a message: names made safe for the file
// system, the extension key of the icon lists, and byte-exact saves that replace an old file.
namespace FrozenFiles {

// A name from a message or the server as a file name of one folder: the text after its last "/"
// or "\", without control characters; "", "." and ".." become "attachment". Such a name can
// neither climb out of a folder nor name another one.
QString CleanFileName(const QString& name);

// The part of a file name from its last "." to the end, in lower case ("Report.TXT" gives
// ".txt"); a name without "." gives the whole name in lower case.
QString ExtensionKey(const QString& fileName);

// Asks for a place to save under `fileName` (the save dialog asks before replacing a file);
// empty when the user cancelled.
QString AskSavePath(const QString& fileName);

// Writes `bytes` to `path` unchanged. An existing file there is deleted first; when that fails
// the warning is the reason and "Could not replace file.", and when writing fails the reason and
// "Could not save file.". False after a warning.
bool SaveBytes(const QString& path, const QByteArray& bytes);

// Writes `bytes` as a new file readable and writable by this user only; false with the reason
// in `error` when it cannot.
bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString& error);

} // namespace FrozenFiles
