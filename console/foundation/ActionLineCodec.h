#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The custom-action text of a domain, mailbox, mailing list, custom domain or custom mailbox:
// CR LF lines of TAB-joined fields, each written between double quotes with nothing escaped.
// The writers give each editor's own keyword case and put CR LF only where that editor does;
// the readers take a field with or without its quotes and a keyword in any case.
class ActionLineCodec {
public:
    enum class Kind { None, Redirect, Forward, Relay, External, Filter, Mailbox, Smtp };
    // Which closing keyword the owner knows: "mailbox" (domains, mailboxes, mailing lists) or
    // "smtp" (custom domains, custom mailboxes).
    enum class Owner { Mailboxes, CustomDeliveries };

    // Fields between double quotes, joined by one TAB; no CR LF.
    static QString Line(const QStringList& fields);
    // The line's fields split at TAB, each unquoted (modGeneral::Unquote).
    static QStringList Fields(const QString& line);
    // The kind word of a line: field 1 unquoted, trimmed and lower-cased.
    static QString Keyword(const QString& line);
    static QString Keyword(const QStringList& rawFields);

    // The wizard's redirect or forward lines ("REDIRECT" or "LREDIRECT"): one line per trimmed
    // target, each followed by CR LF.
    static QString WizardTargetLines(Kind kind, const QStringList& targets);
    // A redirect or forward row rewritten in place: "redirect" or "lredirect" and every target,
    // one line without CR LF.
    static QString InPlaceTargetLine(Kind kind, const QStringList& targets);
    // The wizard's relay line ("SMTPRELAY") and the relay list editor's ("smtprelay"); no CR LF.
    static QString WizardRelayLine(const QString& relayList);
    static QString EditorRelayLine(const QString& relayList);
    // The external command editor's "EXTERNAL" line and the filter editor's "FILTER" line:
    // priority, wait time, path and one field per parameter; no CR LF.
    static QString ProgramLine(Kind kind, qint32 priority, qint32 waitTime, const QString& path,
                               const QStringList& parameters);
    // "MAILBOX" or "SMTP" followed by CR LF.
    static QString DeliveryLine(Kind kind);

    // An external-command or filter line as the editors and the wizard read it.
    struct Program {
        QString priorityText; // field 2 unquoted, as written
        qint32 priority = 0;  // -1 low, 1 high, 0 for every other value
        QString waitText;     // field 3 unquoted, as written (the wizard shows this)
        qint32 waitTime = 0;  // its number held to 0..600 (the editors show this)
        QString path;
        QString displayName; // after the last "\" or "/"; the whole path without either
        QString folder;      // up to and including that separator; empty without one
        QStringList parameters;
    };
    static Program ReadProgram(const QString& line);
    // The file name of a program's path (after its last "\" or "/"; the whole path without
    // either) and its folder (up to and including that separator; empty without one).
    static QString DisplayName(const QString& path);
    static QString Folder(const QString& path);

    // One line of an owner's text as the property windows read it.
    struct TextLine {
        QString line;           // as read, never changed
        Kind kind = Kind::None; // None: a keyword outside the owner's six; the line gets no row
        bool wellFormed = false;
    };
    // The kind of a line for an owner; None for other keywords and for the other group's.
    static Kind KindOf(const QString& line, Owner owner);
    // Targets present and valid (addresses, or domains from server 1.19 on); a program line
    // with four fields and a display name; the other kinds always.
    static bool WellFormed(const QString& line, Kind kind, qint32 serverVersion);
    // Every target field (fields 2 to the last) is an e-mail address, or, on servers from
    // 1.19 on, a domain name.
    static bool TargetsValid(const QStringList& rawFields, qint32 serverVersion);
    // The text split at CR LF; parts without a field are left out, the rest kept in order.
    static QList<TextLine> ReadText(const QString& text, Owner owner, qint32 serverVersion);
};
