#include "StaleRecord.h"

#include <QStringList>

namespace StaleRecord {

namespace {

// The fields as one text, the form StaleEntry compares; characters no caption or value holds
// part them.
const QChar kFieldEnd = QChar(0x1e);
const QChar kPartEnd = QChar(0x1f);

QString Encoded(const Fields& fields) {
    QString text;
    for (const Field& f : fields)
        text += f.caption + kPartEnd + f.value + kPartEnd + (f.secret ? u'1' : u'0') + kFieldEnd;
    return text;
}

Fields Decoded(const QString& text) {
    Fields fields;
    for (const QString& field : text.split(kFieldEnd, Qt::SkipEmptyParts)) {
        const QStringList parts = field.split(kPartEnd);
        if (parts.size() == 3) fields.append({parts[0], parts[1], parts[2] == QLatin1String("1")});
    }
    return fields;
}

// "its Password is now another one, its Enabled is now "No" and ...": each thing that is not as
// shown (all of them when the two do not name the same things).
QString Told(const Fields& shown, const Fields& now) {
    QStringList parts;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const Field& f = now[i];
        if (shown.size() == now.size() && shown[i] == f) continue;
        parts << QStringLiteral("its ") + f.caption + QStringLiteral(" is now ") +
                     (f.secret ? QStringLiteral("another one") : u'"' + f.value + u'"');
    }
    if (parts.size() < 2) return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

StaleEntry::Entry Entry(const QString& name, const Fields& shown,
                        const std::function<CallAnswer(std::optional<Fields>&)>& reread,
                        const std::optional<Fields>& written) {
    StaleEntry::Entry entry;
    entry.name = name;
    entry.shown = Encoded(shown);
    if (written) entry.written = Encoded(*written);
    entry.reread = [reread](StaleEntry::Held& now) {
        std::optional<Fields> fields;
        const CallAnswer answer = reread(fields);
        if (fields) now = Encoded(*fields);
        return answer;
    };
    entry.told = [shown](const QString& now) { return Told(shown, Decoded(now)); };
    return entry;
}

} // namespace StaleRecord
