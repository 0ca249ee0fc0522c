/*
 * Turns the text of a relay list into a RelayList and back, and moves single entries to and from
 * the rows of a list view. The newer text form separates entries with ";" and hangs options on
 * with ",", as in "#mx1:26,NeedTLS=2;mx2"; the older one separates entries with "," and has host
 * and port alone. The form and options decide how a text is understood, so Read has to be given
 * the ones that suit what Write made.
 */
#include "RelayListCodec.h"

#include "platform/comctl/ListView.h"
#include "platform/numbers/LeadingNumber.h"

#include <QSet>

const QString RelayListCodec::Unencrypted = QStringLiteral("Unencrypted");
const QString RelayListCodec::Autodetect = QStringLiteral("Autodetect");
const QString RelayListCodec::RequireTLS = QStringLiteral("Require TLS");
const QString RelayListCodec::DefaultOutbound = QStringLiteral("(default)");

namespace {

const QString kDefaultPort = QStringLiteral("25");

// Host and port of "host[:port]": the port by the port rule when `checked`, else as written
// (empty after a last ":"); "25" without a ":".
void splitHostPort(const QString& piece, bool checked, RelayList::Entry& entry) {
    // The first ":" divides. When checked, "mx1:99999" gets port 25; unchecked it keeps "99999".
    const qsizetype colon = piece.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        entry.host = piece;
        entry.port = kDefaultPort;
        return;
    }
    entry.host = piece.left(colon);
    const QString candidate = piece.mid(colon + 1);
    if (!checked)
        entry.port = candidate;
    else
        entry.port = RelayListCodec::IsPortText(candidate) ? candidate : kDefaultPort;
}

void applyOption(const QString& piece, RelayList::Entry& entry) {
    // Upper case makes the option names match in any spelling, and it also puts the OutBind value
    // in upper case. Only the name is taken out of the piece: what is left must be exactly "1" or
    // "2" for NeedTLS, so " 2" counts as 0.
    const QString upper = piece.toUpper();
    if (upper.contains(QLatin1String("NEEDTLS="))) {
        const QString rest = QString(upper).remove(QStringLiteral("NEEDTLS="));
        entry.NeedTLS = rest == QLatin1String("2") ? 2 : rest == QLatin1String("1") ? 1 : 0;
    }
    if (upper.contains(QLatin1String("OUTBIND=")))
        entry.OutBind = QString(upper).remove(QStringLiteral("OUTBIND="));
}

} // namespace

bool RelayListCodec::IsPortText(const QString& text) {
    const std::optional<double> value = WholeValue(text, DigitsAlone);
    return value && *value <= 65535;
}

RelayList RelayListCodec::Read(const QString& text, Form form, const Options& options) {
    RelayList list;
    QString body = text;
    const QChar separator = form == Form::Newer ? QLatin1Char(';') : QLatin1Char(',');
    // Without randomMark a leading "#" stays and becomes part of the first host.
    if (options.randomMark && body.startsWith(QLatin1Char('#'))) {
        list.random = true;
        body.remove(0, 1);
    }
    QSet<QString> hosts;
    for (const QString& piece : body.split(separator)) {
        if (piece.isEmpty() || (options.skipShortEntries && piece.size() <= 1)) continue;
        RelayList::Entry entry;
        if (form == Form::Newer) {
            const QStringList parts = piece.split(QLatin1Char(','));
            splitHostPort(parts.first(), true, entry);
            for (qsizetype i = 1; i < parts.size(); ++i)
                applyOption(parts[i], entry);
        } else {
            splitHostPort(piece, options.checkOlderPorts, entry);
        }
        if (options.lowerCaseHosts) entry.host = entry.host.toLower();
        // ":26" has a port but no host; dropping it keeps the rule that a list read has no empty
        // host.
        if (entry.host.isEmpty()) continue;
        if (options.skipRepeatedHosts) {
            // The port plays no part and case does not count: of "mx1:25" and "MX1:26" only the
            // first is kept.
            const QString key = entry.host.toLower();
            if (hosts.contains(key)) continue;
            hosts.insert(key);
        }
        list.entries << entry;
    }
    return list;
}

QString RelayListCodec::Write(const RelayList& list, Form form, const Options& options) {
    QStringList entries;
    for (const RelayList::Entry& entry : list.entries) {
        QString text = entry.host;
        // Read fills in 25 where no port is given, so leaving it out loses nothing.
        if (!(options.omitDefaultPort && entry.port == kDefaultPort)) text += QLatin1Char(':') + entry.port;
        if (form == Form::Newer) {
            // 0 is not written, since Read starts each entry at 0. The older form has no place for
            // either field, so both are lost there.
            if (entry.NeedTLS == 2 || entry.NeedTLS == 1)
                text += QStringLiteral(",NeedTLS=") + QString::number(entry.NeedTLS);
            if (!entry.OutBind.isEmpty()) text += QStringLiteral(",OutBind=") + entry.OutBind;
        }
        entries << text;
    }
    const QString joined = entries.join(form == Form::Newer ? QLatin1Char(';') : QLatin1Char(','));
    return list.random && options.randomMark ? QLatin1Char('#') + joined : joined;
}

QString RelayListCodec::ConnectionText(qint32 NeedTLS) {
    // Numbers other than 1 and 2 show as Unencrypted and come back through NeedTLSOf as 0.
    return NeedTLS == 2 ? RequireTLS : NeedTLS == 1 ? Autodetect : Unencrypted;
}

qint32 RelayListCodec::NeedTLSOf(const QString& connectionText) {
    return connectionText == RequireTLS ? 2 : connectionText == Autodetect ? 1 : 0;
}

QString RelayListCodec::OutboundText(const QString& OutBind) {
    return OutBind.isEmpty() ? DefaultOutbound : OutBind;
}

QString RelayListCodec::OutBindOf(const QString& outboundText) {
    // The shown text itself is the mark for an empty OutBind, so it has to be the same constant
    // that OutboundText gives out.
    return outboundText == DefaultOutbound ? QString() : outboundText;
}

void RelayListCodec::ShowRow(platform::comctl::ListItem& row, const RelayList::Entry& entry, Form form) {
    row.setText(entry.host);
    row.setText(1, entry.port);
    if (form == Form::Newer) {
        row.setText(2, ConnectionText(entry.NeedTLS));
        row.setText(3, OutboundText(entry.OutBind));
    }
}

// Reads the columns in the order ShowRow fills them, so the two must change together. In the older
// form NeedTLS stays 0 and OutBind empty, the defaults of a new entry.
RelayList::Entry RelayListCodec::EntryOf(const platform::comctl::ListItem& row, Form form) {
    RelayList::Entry entry;
    entry.host = row.text();
    entry.port = row.text(1);
    if (form == Form::Newer) {
        entry.NeedTLS = NeedTLSOf(row.text(2));
        entry.OutBind = OutBindOf(row.text(3));
    }
    return entry;
}
