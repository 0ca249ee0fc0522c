/*
 * Turns the state an import kept into one warning text: the totals, the last entry done, and the
 * entry left open.
 */
#include "ImportCutShort.h"

#include "platform/ui/Dialogs.h"

namespace {

QString Entry(const QString& name, int row) {
    return name + QStringLiteral(" (entry ") + QString::number(row) + QStringLiteral(" of the list)");
}

} // namespace

// With count 1, total 3, things "members" and done "created", the first sentence ends "1 of 3
// members was created."
QString ImportCutShort::Message() const {
    QString text = QStringLiteral("The import ended with the connection: ") + QString::number(count) +
                   QStringLiteral(" of ") + QString::number(total) + QLatin1Char(' ') + things +
                   (count == 1 ? QStringLiteral(" was ") : QStringLiteral(" were ")) + done +
                   QLatin1Char('.');
    if (count > 0)
        text += QStringLiteral("\r\n\r\nThe last one ") + done + QStringLiteral(" was ") +
                Entry(last, lastRow) + QLatin1Char('.');
    // A call that was never sent is left out unless partly is set. Then the entry did arrive, and
    // its missing properties are certain: "were set" instead of "may have been set".
    if (underWay.isEmpty() || (!sent && !partly)) return text;
    text += QStringLiteral("\r\n\r\n");
    if (partly)
        // The entry reached the server; a later step of it did not, or may not have.
        text += QStringLiteral("Not all properties of ") + Entry(underWay, underWayRow) +
                (sent ? QStringLiteral(" may have been set.") : QStringLiteral(" were set."));
    else
        text += QStringLiteral("Not known whether ") + Entry(underWay, underWayRow) +
                QStringLiteral(", which was being sent, was ") + done + QStringLiteral(" too.");
    return text;
}

void ImportCutShort::Tell() const {
    platform::ui::warning(Message());
}
