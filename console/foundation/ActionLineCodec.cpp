/*
 * Turns custom-action text into typed lines and builds such lines from field values. On the way
 * in, ReadText splits the text at CR LF and gives each non-empty part a kind through KindOf and a
 * verdict through WellFormed, which depends on that kind. ReadProgram takes a single program line
 * further apart into priority, wait time, path and parameters. On the way out, the writers choose
 * a keyword and pass the fields through Line. The functions are static and share only the
 * separator constants.
 */
#include "ActionLineCodec.h"

#include "console/foundation/modGeneral.h"
#include "platform/numbers/LeadingNumber.h"

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

QString quoted(const QString& field) {
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// Where the folder part of a program's path ends: its last "\" or "/", whichever comes later,
// since a server on this platform names its programs with "/"; -1 when it has neither.
qsizetype LastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

// Nothing is escaped, so a TAB inside a field would be read back by Fields as a field boundary.
QString ActionLineCodec::Line(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& field : fields)
        out << quoted(field);
    return out.join(kTab);
}

QStringList ActionLineCodec::Fields(const QString& line) {
    QStringList out;
    for (const QString& field : line.split(kTab))
        out << modGeneral::Unquote(field);
    return out;
}

// value(0) yields an empty string for an empty list, so the keyword is then empty and KindOf
// answers None.
QString ActionLineCodec::Keyword(const QStringList& rawFields) {
    return modGeneral::Unquote(rawFields.value(0)).trimmed().toLower();
}

QString ActionLineCodec::Keyword(const QString& line) {
    return Keyword(line.split(kTab));
}

// No targets give an empty text, not a line with a bare keyword.
QString ActionLineCodec::WizardTargetLines(Kind kind, const QStringList& targets) {
    const QString keyword = kind == Kind::Forward ? QStringLiteral("LREDIRECT") : QStringLiteral("REDIRECT");
    QString text;
    for (const QString& target : targets)
        text += Line({keyword, target.trimmed()}) + kCrLf;
    return text;
}

// Unlike WizardTargetLines, this writes the targets untrimmed and puts them all on one line.
QString ActionLineCodec::InPlaceTargetLine(Kind kind, const QStringList& targets) {
    const QString keyword = kind == Kind::Forward ? QStringLiteral("lredirect") : QStringLiteral("redirect");
    return Line(QStringList{keyword} + targets);
}

QString ActionLineCodec::WizardRelayLine(const QString& relayList) {
    return Line({QStringLiteral("SMTPRELAY"), relayList});
}

QString ActionLineCodec::EditorRelayLine(const QString& relayList) {
    return Line({QStringLiteral("smtprelay"), relayList});
}

QString ActionLineCodec::ProgramLine(Kind kind, qint32 priority, qint32 waitTime, const QString& path,
                                     const QStringList& parameters) {
    const QString keyword = kind == Kind::Filter ? QStringLiteral("FILTER") : QStringLiteral("EXTERNAL");
    return Line(QStringList{keyword, QString::number(priority), QString::number(waitTime), path} +
                parameters);
}

QString ActionLineCodec::DeliveryLine(Kind kind) {
    return Line({kind == Kind::Smtp ? QStringLiteral("SMTP") : QStringLiteral("MAILBOX")}) + kCrLf;
}

QString ActionLineCodec::DisplayName(const QString& path) {
    // Without a separator, -1 + 1 gives 0 and the whole path is the name. For C:\bin\scan.exe the
    // last separator is at 6, so the name starts at 7: scan.exe.
    return path.mid(LastSeparator(path) + 1);
}

QString ActionLineCodec::Folder(const QString& path) {
    return path.left(LastSeparator(path) + 1);
}

ActionLineCodec::Program ActionLineCodec::ReadProgram(const QString& line) {
    // value() and mid() accept missing fields, so a short line gives empty texts and no parameters
    // instead of an index error.
    const QStringList fields = Fields(line);
    Program p;
    p.priorityText = fields.value(1);
    const qint32 priority = LeadingNumber(p.priorityText);
    // Only exactly -1 and 1 count: a priority of 2 is read as 0, while priorityText keeps what was
    // written.
    p.priority = priority == -1 || priority == 1 ? priority : 0;
    p.waitText = fields.value(2);
    // A wait of 900 becomes 600 and one of -5 becomes 0; waitText is left as written.
    p.waitTime = std::clamp(LeadingNumber(p.waitText), 0, 600);
    p.path = fields.value(3);
    p.displayName = DisplayName(p.path);
    p.folder = Folder(p.path);
    p.parameters = fields.mid(4);
    return p;
}

ActionLineCodec::Kind ActionLineCodec::KindOf(const QString& line, Owner owner) {
    const QString keyword = Keyword(line);
    if (keyword == QLatin1String("redirect")) return Kind::Redirect;
    if (keyword == QLatin1String("lredirect")) return Kind::Forward;
    if (keyword == QLatin1String("smtprelay")) return Kind::Relay;
    if (keyword == QLatin1String("external")) return Kind::External;
    if (keyword == QLatin1String("filter")) return Kind::Filter;
    // The closing keywords depend on the owner: "mailbox" in a custom domain's text falls through
    // to None.
    if (owner == Owner::Mailboxes && keyword == QLatin1String("mailbox")) return Kind::Mailbox;
    if (owner == Owner::CustomDeliveries && keyword == QLatin1String("smtp")) return Kind::Smtp;
    return Kind::None;
}

bool ActionLineCodec::TargetsValid(const QStringList& rawFields, qint32 serverVersion) {
    // Starts at 1 to skip the keyword. A line with no targets passes here, which is why WellFormed
    // checks for at least two fields first.
    for (qsizetype i = 1; i < rawFields.size(); ++i) {
        const QString target = modGeneral::Unquote(rawFields[i]);
        if (modGeneral::IsValidEmailAddress(target, false)) continue;
        if (serverVersion >= 119 && modGeneral::IsValidDomainName(target, false)) continue;
        return false;
    }
    return true;
}

bool ActionLineCodec::WellFormed(const QString& line, Kind kind, qint32 serverVersion) {
    const QStringList raw = line.split(kTab);
    switch (kind) {
    case Kind::Redirect:
    case Kind::Forward:
        return raw.size() >= 2 && TargetsValid(raw, serverVersion);
    case Kind::External:
    case Kind::Filter:
        // The four fields are keyword, priority, wait time and path. A path ending in a separator,
        // such as C:\bin\, has no display name and fails.
        return raw.size() >= 4 && !DisplayName(modGeneral::Unquote(raw[3])).isEmpty();
    case Kind::None:
        return false;
    default:
        return true;
    }
}

QList<ActionLineCodec::TextLine> ActionLineCodec::ReadText(const QString& text, Owner owner,
                                                           qint32 serverVersion) {
    QList<TextLine> out;
    for (const QString& part : text.split(kCrLf)) {
        // Text ending in CR LF splits into a last empty part, which must not become a line.
        if (part.isEmpty()) continue;
        TextLine line;
        line.line = part;
        line.kind = KindOf(part, owner);
        line.wellFormed = WellFormed(part, line.kind, serverVersion);
        out << line;
    }
    return out;
}
