/*
 * Translates between stored action lines and what a list shows. KindOf finds the table entry for a
 * line, Row builds the caption, detail and marks from it, and EditTargets goes the other way, from
 * an edited list to a new line. Lines, StoredLines and Text split and join whole texts. The kind
 * table is the only state and no method here changes it; an unknown keyword or a missing field
 * gives a marked row, not an error.
 */
#include "CustomActionCodec.h"

#include "console/foundation/ActionLineCodec.h"
#include "console/foundation/modGeneral.h"

namespace {

const QString kInvalidEntry = QStringLiteral("<Invalid Entry>");
const QString kCrLf = QStringLiteral("\r\n");

// The list colours a row by `marked` and refuses to edit it by `invalid`, so both are set. The
// caption is left alone and must be filled in by the caller.
void markInvalid(CustomActionRow& row, const QString& reason) {
    row.invalid = true;
    row.marked = true;
    row.detail = kInvalidEntry;
    row.toolTip = reason;
}

} // namespace

CustomActionCodec::CustomActionCodec(CustomActionKinds kinds) : kinds_(std::move(kinds)) {}

// The pointer leads into kinds_ and is good only while this codec lives. Table keywords are
// matched exactly, and the first match wins.
const CustomActionKind* CustomActionCodec::KindOf(const QString& line) const {
    const QString keyword = ActionLineCodec::Keyword(line);
    for (const CustomActionKind& kind : kinds_)
        if (kind.keyword == keyword) return &kind;
    return nullptr;
}

std::optional<CustomActionRow> CustomActionCodec::Row(const QString& line, bool checkTargets,
                                                      qint32 serverVersion) const {
    if (line.isEmpty()) return std::nullopt;
    const QStringList fields = line.split(QLatin1Char('\t'));
    CustomActionRow row;
    const CustomActionKind* kind = KindOf(line);
    if (!kind) {
        // Kept as a row of its own, so storing the rows writes the line back where it was.
        row.caption = modGeneral::Unquote(fields[0]);
        markInvalid(row, QStringLiteral("Unknown action type."));
        return row;
    }
    // The pointer's distance from the start of the table is the index: the third kind gives 2.
    // This needs KindOf to point into the same array.
    row.kind = int(kind - kinds_.constData());
    row.caption = kind->caption;
    row.iconKey = kind->iconKey;
    row.keyPrefix = kind->keyPrefix;
    switch (kind->detail) {
    case CustomActionKind::Detail::None:
        row.detail = QStringLiteral("<none>");
        break;
    case CustomActionKind::Detail::Targets: {
        if (fields.size() < 2) {
            markInvalid(row, QStringLiteral("Not enough parameters."));
            break;
        }
        QStringList targets;
        for (qsizetype i = 1; i < fields.size(); ++i)
            targets << modGeneral::Unquote(fields[i]).trimmed().toLower();
        row.detail = targets.join(QStringLiteral("; "));
        if (checkTargets && !TargetsValid(fields, serverVersion)) {
            row.marked = true;
            row.toolTip = QStringLiteral("Contains invalid entries.");
        }
        break;
    }
    case CustomActionKind::Detail::Program: {
        // The path is fields[3], so three fields are still one too few to read it.
        if (fields.size() < 4) {
            markInvalid(row, QStringLiteral("Not enough parameters."));
            break;
        }
        const QString name = ActionLineCodec::DisplayName(modGeneral::Unquote(fields[3]));
        if (name.isEmpty())
            markInvalid(row, QStringLiteral("Invalid executable name."));
        else
            row.detail = name;
        break;
    }
    case CustomActionKind::Detail::RelayList:
        if (fields.size() < 2)
            markInvalid(row, QStringLiteral("Not enough parameters."));
        else
            // Letter case kept: the options are spelt "NeedTLS" and "OutBind" as the server and
            // every relay editor write them, and the row shows the same text before and after
            // an edit.
            row.detail = modGeneral::Unquote(fields[1]).trimmed();
        break;
    }
    return row;
}

bool CustomActionCodec::TargetsValid(const QStringList& fields, qint32 serverVersion) {
    return ActionLineCodec::TargetsValid(fields, serverVersion);
}

CustomActionCodec::TargetEdit CustomActionCodec::EditTargets(const QString& keyword, const QString& list) {
    TargetEdit edit;
    if (list.isEmpty()) {
        edit.remove = true;
        return edit;
    }
    if (!list.contains(QLatin1Char(';'))) {
        edit.detail = list.toLower();
        edit.tag = ActionLineCodec::Line({keyword, list});
        return edit;
    }
    QStringList entries;
    for (const QString& part : list.split(QLatin1Char(';'))) {
        const QString entry = part.toLower().trimmed();
        if (!entry.isEmpty()) entries << entry;
    }
    if (entries.isEmpty()) {
        edit.unchanged = true;
        return edit;
    }
    edit.tag = ActionLineCodec::Line(QStringList{keyword} + entries);
    edit.detail = entries.join(QStringLiteral("; "));
    return edit;
}

// "a\r\nb" gives only "a", and "a\r\n" gives the same. An empty text splits into one empty part,
// so removeLast has something to remove and the result is empty.
QStringList CustomActionCodec::Lines(const QString& text) {
    QStringList parts = text.split(kCrLf);
    parts.removeLast();
    return parts;
}

QStringList CustomActionCodec::StoredLines(const QString& text) {
    QStringList parts = text.split(kCrLf);
    // Only an empty tail is dropped: "a\r\nb" keeps both lines, "a\r\n" keeps one.
    if (parts.last().isEmpty()) parts.removeLast();
    return parts;
}

QString CustomActionCodec::Text(const QStringList& tags) {
    QString text;
    for (const QString& tag : tags)
        text += tag + kCrLf;
    return text;
}
