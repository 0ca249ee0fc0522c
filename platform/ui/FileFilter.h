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

} // namespace platform::ui
