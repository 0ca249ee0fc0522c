/*
 * Takes the console's filter text apart into choices, which the other two functions build on: one
 * joins them into Qt's form, the other looks up one choice's first pattern for a missing
 * extension.
 */
#include "FileFilter.h"

namespace platform::ui {

QList<FileFilter> parseFileFilter(const QString& filter) {
    QList<FileFilter> result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // "A|*.a|" splits into "A", "*.a" and an empty piece, which starts no choice. An empty
        // filter ends here too, with an empty list.
        if (parts[i].isEmpty() && i + 1 >= parts.size()) break; // the empty piece after a trailing "|"
        FileFilter f;
        f.description = parts[i];
        if (i + 1 < parts.size()) {
            for (const QString& p : parts[i + 1].split(QLatin1Char(';'))) {
                const QString t = p.trimmed();
                if (!t.isEmpty()) f.patterns << t;
            }
        }
        if (f.patterns.isEmpty()) f.patterns << QStringLiteral("*");
        result << f;
    }
    return result;
}

QString toQtFileFilter(const QString& filter) {
    QStringList out;
    for (const FileFilter& f : parseFileFilter(filter))
        out << f.description + QStringLiteral(" (") + f.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

QString withFilterExtension(const QString& path, const QString& filter, int index) {
    const QList<FileFilter> choices = parseFileFilter(filter);
    if (index < 0 || index >= choices.size() || path.isEmpty()) return path;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Only the part after the last slash is tested, so with "*.txt" the path "/v1.2/notes" becomes
    // "/v1.2/notes.txt", while "notes." and ".notes" stay as they are.
    if (name.isEmpty() || name.contains(QLatin1Char('.'))) return path;
    const QString pattern = choices[index].patterns.value(0);
    if (!pattern.startsWith(QLatin1String("*."))) return path;
    const QString extension = pattern.mid(2);
    if (extension.isEmpty() || extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return path;
    return path + QLatin1Char('.') + extension;
}

} // namespace platform::ui
