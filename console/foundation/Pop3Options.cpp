/*
 * Converts a POP3 link's options between numeric choices and the stored token string, and supplies
 * the captions that describe those choices. Write and Read are counterparts: the numbers Write
 * turns into tokens are the ones Read gives back, and Described uses the same numbers as positions
 * in the caption lists. The edition passed in decides which tokens and captions apply, so a string
 * should be read with the edition it was written for.
 */
#include "Pop3Options.h"

namespace {

// Indexed by the authentication entry, so the order must match AuthenticationEntries and the
// numbers Read assigns. Each token carries its own comma, which Write relies on when it drops the
// last character.
const char* const kAuthenticationTokens[] = {"APOP,", "FAPOP,", "CLR,"};

} // namespace

Pop3Options::Edition Pop3Options::EditionFor(qint32 serverVersionNumeric) {
    if (serverVersionNumeric <= 123) return Edition::Oldest;
    if (serverVersionNumeric == 124) return Edition::Edition124;
    return Edition::Edition125;
}

QString Pop3Options::EditionSuffix(Edition edition) {
    switch (edition) {
    case Edition::Oldest:
        return QString();
    case Edition::Edition124:
        return QStringLiteral("124");
    case Edition::Edition125:
        break;
    }
    return QStringLiteral("125");
}

QStringList Pop3Options::AuthenticationEntries() {
    return {QStringLiteral("Autodetect"), QStringLiteral("Require APOP authentication"),
            QStringLiteral("Use clear-text authentication")};
}

// Position 2 differs by edition: unencrypted in 1.24, fully secured in 1.25, where unencrypted
// moves to 3. Write and Read depend on these positions.
QStringList Pop3Options::SecurityEntries(Edition edition) {
    switch (edition) {
    case Edition::Edition124:
        return {QStringLiteral("Autodetect"), QStringLiteral("Require Transport Layer Security"),
                QStringLiteral("Use unencrypted connection")};
    case Edition::Edition125:
        return {QStringLiteral("Autodetect Transport Layer Security"),
                QStringLiteral("Require Transport Layer Security Support"),
                QStringLiteral("Establish fully secured connection"),
                QStringLiteral("Use unencrypted connection")};
    case Edition::Oldest:
        break;
    }
    return {};
}

QStringList Pop3Options::OldestAuthenticationEntries() {
    return {QStringLiteral("APOP Login Authentication"), QStringLiteral("Standard Login Authentication")};
}

QList<std::pair<QString, QString>> Pop3Options::Described(Edition edition) const {
    // Read stores 2 for a clear-text login, but this list has only two captions, so every non-zero
    // entry maps to position 1.
    if (edition == Edition::Oldest)
        return {{QStringLiteral("Authentication"),
                 OldestAuthenticationEntries().value(authentication == 0 ? 0 : 1)}};
    // An entry outside its list yields an empty caption, because value() checks the range.
    return {{QStringLiteral("Authentication Method"), AuthenticationEntries().value(authentication)},
            {QStringLiteral("Connection Security"), SecurityEntries(edition).value(security)},
            {QStringLiteral("Leave messages on remote server"),
             leave ? QStringLiteral("Yes") : QStringLiteral("No")},
            {QStringLiteral("Outbound IP"), outBind.isEmpty() ? QStringLiteral("(none)") : outBind}};
}

QString Pop3Options::Write(Edition edition) const {
    if (edition == Edition::Oldest)
        return authentication == 0 ? QStringLiteral("APOP") : QStringLiteral("CLR");

    QString out;
    if (authentication >= 0 && authentication <= 2)
        out += QLatin1String(kAuthenticationTokens[authentication]);
    // The last entry of either edition is the unencrypted connection, which has no token.
    const qint32 unencrypted = edition == Edition::Edition124 ? 2 : 3;
    if (security == 0)
        out += QLatin1String("STLS,");
    else if (security == 1)
        out += QLatin1String("FSTLS,");
    else if (security == 2 && security != unencrypted)
        out += QLatin1String("POPS,");
    if (leave) out += QLatin1String("Leave,");
    const QString address = outBind.trimmed();
    if (!address.isEmpty()) out += QLatin1String("OutBind=") + address + u',';
    // Removes the comma after the last token: entries 1 and 2 with leave set build
    // "FAPOP,POPS,Leave," in 1.25 and return "FAPOP,POPS,Leave". An empty string stays empty.
    out.chop(1);
    return out;
}

Pop3Options Pop3Options::Read(Edition edition, const QString& stored) {
    Pop3Options o;
    if (edition == Edition::Oldest) {
        o.authentication = stored == QLatin1String("APOP") ? 0 : 2;
        return o;
    }

    const QString text = stored.toUpper();
    if (text.contains(QLatin1String("FAPOP")))
        o.authentication = 1;
    else if (text.contains(QLatin1String("APOP")))
        o.authentication = 0;
    else
        o.authentication = 2;

    if (text.contains(QLatin1String("FSTLS")))
        o.security = 1;
    else if (text.contains(QLatin1String("STLS")))
        o.security = 0;
    else if (edition == Edition::Edition125 && text.contains(QLatin1String("POPS")))
        o.security = 2;
    else
        o.security = edition == Edition::Edition125 ? 3 : 2;

    o.leave = text.contains(QLatin1String("LEAVE"));

    // The lookup runs on the upper-cased text, so the name matches in any case and the address
    // comes back in upper case. A missing item and an empty one both give an empty address.
    o.outBind = Lookup(text, u"OUTBIND").value_or(QString());
    return o;
}

std::optional<QString> Pop3Options::Lookup(const QString& text, QStringView name) {
    for (const QString& item : text.split(u',')) {
        const QStringList parts = item.split(u'=');
        if (parts.front() == name) return parts.value(1);
    }
    return std::nullopt;
}
