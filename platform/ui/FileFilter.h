#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::ui {

// One choice of a file dialog's filter: "Text Files (*.txt)" with its patterns.
struct FileFilter {
    QString description;
    QStringList patterns;
    bool operator==(const FileFilter&) const = default;
};

// Splits the console's filter form "Desc|*.a;*.b|Desc|*.c" into its choices. A trailing "|"
// and blanks around the patterns are ignored; a description without patterns matches all.
QList<FileFilter> parseFileFilter(const QString& filter);

// The same filter in the form Qt's file dialog takes ("Desc (*.a *.b);;Desc (*.c)").
QString toQtFileFilter(const QString& filter);

// The path with the extension of the filter's choice `index` (from 0) added when its file name
// has none, as a desktop program's save dialog does: the choice's first pattern gives it
// ("*.txt" adds ".txt"); a pattern with a wildcard in its extension ("*.*", "*") adds nothing, and
// neither does a choice the filter does not have.
QString withFilterExtension(const QString& path, const QString& filter, int index);

} // namespace platform::ui
