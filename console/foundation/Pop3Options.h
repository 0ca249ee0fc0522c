#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <utility>

// The option string the server stores with every POP3 link and connector: tokens joined by ","
// in a fixed order (authentication, connection security, "Leave", "OutBind=" and an address),
// each at most once. The link dialog, the connector wizard, the connector review and the POP3
// links tab all write and read it here, so the rules live in one place.
//
// Entries are the positions of the dialogs' choices: authentication 0 "APOP", 1 "FAPOP",
// 2 "CLR"; security 0 "STLS", 1 "FSTLS", 2 "POPS" (newest edition only), and the last entry of
// the edition's list writes nothing (an unencrypted connection).
class Pop3Options {
public:
    // Servers up to 1.23 know only "APOP" or "CLR"; 1.24 adds the security, "Leave" and
    // "OutBind=" tokens but not "POPS"; 1.25 and later know them all.
    enum class Edition { Oldest, Edition124, Edition125 };
    static Edition EditionFor(qint32 serverVersionNumeric);
    // What an edition's window name carries after the oldest edition's name: "", "124", "125".
    static QString EditionSuffix(Edition edition);

    // The captions of the dialogs' choices, in entry order; no security entries for Oldest.
    static QStringList AuthenticationEntries();
    static QStringList SecurityEntries(Edition edition);
    // The oldest edition's two login choices, APOP first.
    static QStringList OldestAuthenticationEntries();

    qint32 authentication = 0;
    qint32 security = 0;
    bool leave = false;
    QString outBind; // the outbound address as typed; written trimmed when not blank

    // The string for the server. The oldest edition writes "APOP" for entry 0 and "CLR" for any
    // other; newer ones write each chosen token without spaces or a trailing ",".
    QString Write(Edition edition) const;

    // What a stored string means. The oldest edition takes only exactly "APOP" as APOP; the
    // others upper-case the string and find tokens anywhere in it, the longer one first, so
    // "FSTLS" never reads as "STLS". 1.24 has no "POPS" entry: it reads as unencrypted.
    static Pop3Options Read(Edition edition, const QString& stored);

    // The value of the first item of `text` (items separated by ",") whose name, the text before
    // its first "=", is exactly `name`: the text between the first "=" and a second one or the
    // item's end, empty when the item has no "="; nothing when no item has that name. Readers
    // that must tell a missing item from an empty one ask here.
    static std::optional<QString> Lookup(const QString& text, QStringView name);

    // What the options stand for as a dialog of `edition` shows them: each choice's caption and
    // the entry chosen, in the dialog's order ("Authentication Method", "Autodetect").
    QList<std::pair<QString, QString>> Described(Edition edition) const;

    bool operator==(const Pop3Options&) const = default;
};
