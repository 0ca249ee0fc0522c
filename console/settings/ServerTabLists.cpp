/*
 * Converts between the text values of the server.tab settings and what the pages show: table rows,
 * switches, lists and boxes in one ServerTabValues. The readers add to it and clear nothing, so
 * rows already present stay; the writers build a value from it and change nothing. In a row the
 * key identifies the entry, texts holds the columns in order and, for the maps list, tag holds the
 * code that is written back. A reader may skip elements it cannot use and still return true.
 */
#include "ServerTabLists.h"

#include "ServerTable.h"
#include "SettingsChecks.h"
#include "console/foundation/RelayListCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

// The comparison is case-sensitive; a reader that wants "A" and "a" to be one entry has to lower
// the key first.
bool HasKey(const QList<ServerTabRow>& rows, const QString& key) {
    return std::any_of(rows.cbegin(), rows.cend(), [&](const ServerTabRow& r) { return r.key == key; });
}

QString WithoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

// The trimmed, non-empty elements of a comma list.
QStringList Elements(const QString& value) {
    QStringList out;
    for (const QString& piece : value.split(QLatin1Char(',')))
        if (const QString element = piece.trimmed(); !element.isEmpty()) out << element;
    return out;
}

QStringList Texts(const QList<ServerTabRow>& rows, const std::function<QString(const ServerTabRow&)>& of) {
    QStringList out;
    for (const ServerTabRow& row : rows)
        out << of(row);
    return out;
}

RelayListCodec::Options GatewayOptions(bool older) {
    RelayListCodec::Options options;
    options.randomMark = false;
    options.checkOlderPorts = older;
    options.omitDefaultPort = true;
    return options;
}

} // namespace

namespace ServerTabLists {

// Rounds to the nearest whole number, ties going to the even one in the default mode: a leading
// value of 2.5 gives 2 and 3.5 gives 4. Outside the 32-bit range it returns false and leaves out
// untouched, so the later casts to qint32 lose nothing.
bool RoundedNumber(const QString& text, qint64& out) {
    const double rounded = std::nearbyint(ServerTable::LeadingValue(text));
    if (rounded < double(std::numeric_limits<qint32>::min()) ||
        rounded > double(std::numeric_limits<qint32>::max()))
        return false;
    out = qint64(rounded);
    return true;
}

// The host is both key and first column. Column order matters, as WriteGateways() picks the texts
// by index; older rows stop after the port.
ServerTabRow GatewayRow(const QString& host, const QString& port, qint32 NeedTLS, const QString& OutBind,
                        bool older) {
    if (older) return {host, {host, port}, {}};
    return {host,
            {host, port, RelayListCodec::ConnectionText(NeedTLS), RelayListCodec::OutboundText(OutBind)},
            {}};
}

bool ReadGateways(ServerTabValues& v, const QString& value, bool older) {
    const auto form = older ? RelayListCodec::Form::Older : RelayListCodec::Form::Newer;
    const RelayList relays = RelayListCodec::Read(value, form, GatewayOptions(older));
    QList<ServerTabRow>& rows = v.list(Gateways);
    for (const RelayList::Entry& entry : relays.entries) {
        if (entry.host.isEmpty() || HasKey(rows, entry.host)) continue;
        rows << GatewayRow(entry.host, entry.port, entry.NeedTLS, entry.OutBind, older);
    }
    return true;
}

QString WriteGateways(const ServerTabValues& v, bool older) {
    RelayList relays;
    for (const ServerTabRow& row : v.list(Gateways)) {
        RelayList::Entry entry;
        entry.host = row.texts.value(0);
        entry.port = row.texts.value(1);
        if (!older) {
            entry.NeedTLS = RelayListCodec::NeedTLSOf(row.texts.value(2));
            entry.OutBind = RelayListCodec::OutBindOf(row.texts.value(3));
        }
        relays.entries << entry;
    }
    const auto form = older ? RelayListCodec::Form::Older : RelayListCodec::Form::Newer;
    return RelayListCodec::Write(relays, form, GatewayOptions(older));
}

// Sorts by number, where text order would put "10" before "5". Entries of equal value keep their
// order.
void SortTryPattern(QList<ServerTabRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const ServerTabRow& a, const ServerTabRow& b) {
        return ServerTable::LeadingValue(a.texts.value(0)) < ServerTable::LeadingValue(b.texts.value(0));
    });
}

bool ReadTryPattern(ServerTabValues& v, const QString& value) {
    QList<ServerTabRow>& rows = v.list(TryPattern);
    for (const QString& element : Elements(value)) {
        // Duplicates are found by spelling, not value: "5" and "05" get the keys D:5 and D:05 and
        // both stay.
        const QString key = QStringLiteral("D:") + element;
        if (ServerTable::LeadingValue(element) > 0 && !HasKey(rows, key))
            rows << ServerTabRow{key, {element}, {}};
    }
    v.checks[QStringLiteral("chkNotifyTryPattern")] = true;
    SortTryPattern(rows);
    return true;
}

QString WriteTryPattern(const ServerTabValues& v) {
    return Texts(v.list(TryPattern), [](const ServerTabRow& r) { return r.texts.value(0); })
        .join(QLatin1Char(','));
}

bool ReadHdrTags(ServerTabValues& v, const QString& value) {
    QList<ServerTabRow>& rows = v.list(HdrTags);
    for (const QString& element : Elements(value)) {
        const bool stop = element.startsWith(QLatin1Char('+'));
        // The plus sign becomes the second column: "+To,Cc" gives to/Yes and cc/No. A lone "+"
        // leaves an empty tag and is skipped, and "+to,to" keeps only the first.
        const QString tag = (stop ? element.mid(1) : element).toLower();
        if (tag.isEmpty() || HasKey(rows, tag)) continue;
        rows << ServerTabRow{tag, {tag, stop ? kYes : kNo}, {}};
    }
    v.checks[QStringLiteral("chkFetchHDRTags")] = true;
    return true;
}

QString WriteHdrTags(const ServerTabValues& v) {
    // Tags marked Yes are written ahead of the others, whatever the order of the rows: cc/No and
    // to/Yes give "+to,cc".
    QStringList stops, others;
    for (const ServerTabRow& row : v.list(HdrTags)) {
        if (row.texts.value(1) == kYes)
            stops << QLatin1Char('+') + row.texts.value(0);
        else if (row.texts.value(1) == kNo)
            others << row.texts.value(0);
    }
    return (stops + others).join(QLatin1Char(','));
}

bool ReadDnsHosts(ServerTabValues& v, const QString& value) {
    QList<ServerTabRow>& rows = v.list(DnsHosts);
    for (const QString& element : Elements(value)) {
        const QStringList parts = WithoutBlanks(element).split(QLatin1Char(':'));
        // Only elements with exactly one colon count. "Host:a" becomes host and A, and
        // WriteDnsHosts() lowers the second part again to give "host:a".
        if (parts.size() != 2) continue;
        const QString host = parts.at(0).toLower();
        if (!HasKey(rows, host)) rows << ServerTabRow{host, {host, parts.at(1).toUpper()}, {}};
    }
    return true;
}

QString WriteDnsHosts(const ServerTabValues& v) {
    return Texts(v.list(DnsHosts),
                 [](const ServerTabRow& r) {
                     return r.texts.value(0) + QLatin1Char(':') + r.texts.value(1).toLower();
                 })
        .join(QLatin1Char(','));
}

QString CustMapsAction(qint32 code) {
    if (code == 0) return QStringLiteral("Require Authentication");
    if (code == 1) return QStringLiteral("Disconnect");
    // Widened first, since the smallest qint32 has no positive counterpart in 32 bits.
    return QStringLiteral("Delay %1 seconds").arg(qAbs(qint64(code)));
}

bool ReadCustMaps(ServerTabValues& v, const QString& value, ServerTabContext& context) {
    struct Entry {
        QString server;
        qint32 code;
    };
    // Entries are gathered first and added only after the whole value has been read, so a return
    // of false leaves the list untouched.
    QList<Entry> entries;
    for (const QString& element : Elements(value)) {
        const QStringList parts = WithoutBlanks(element).split(QLatin1Char(':'));
        if (parts.size() != 2) continue;
        qint64 code = 0;
        // A code the list cannot hold leaves the whole value as read.
        if (!RoundedNumber(parts.at(1), code)) return false;
        QString server = parts.at(0).toLower();
        if (server.endsWith(QLatin1Char('.'))) server.chop(1);
        // Codes above 1 are kept negative: "list.:30" becomes the server list with tag "-30", is
        // shown as "Delay 30 seconds" and is written as "list.:-30". Writing always adds the dot
        // that was cut here.
        entries << Entry{server, qint32(code > 1 ? -code : code)};
    }
    for (const Entry& entry : entries)
        v.list(CustMaps) << ServerTabRow{
            context.newKey(), {entry.server, CustMapsAction(entry.code)}, QString::number(entry.code)};
    return true;
}

QString WriteCustMaps(const ServerTabValues& v) {
    return Texts(v.list(CustMaps),
                 [](const ServerTabRow& r) { return r.texts.value(0) + QStringLiteral(".:") + r.tag; })
        .join(QLatin1Char(','));
}

bool ReadGwConfig(ServerTabValues& v, const QString& value) {
    // An element that is not understood makes the result false but does not stop the loop:
    // "needtls=2,x=1" sets the list to index 2 and returns false. An empty value splits into one
    // empty element and returns false too.
    bool whole = true;
    for (const QString& element : value.split(QLatin1Char(','))) {
        const QStringList parts = element.split(QLatin1Char('='));
        if (parts.size() != 2) {
            whole = false;
            continue;
        }
        const QString name = parts.at(0).toLower();
        qint64 index = 0;
        if (name == QLatin1String("needtls") && RoundedNumber(parts.at(1), index) && index >= 0 &&
            index <= 2 && ServerTable::LeadingValue(parts.at(1)) > -1 &&
            ServerTable::LeadingValue(parts.at(1)) < 3) {
            v.combos[QStringLiteral("cmbSmtpGwConfig")] = int(index);
        } else if (name == QLatin1String("outbind") && SettingsChecks::IsValidIPAddress(parts.at(1))) {
            v.checks[QStringLiteral("chkSmtpGwConfig")] = true;
            v.ipSmtpGwConfig = parts.at(1);
        } else {
            whole = false;
        }
    }
    return whole;
}

QString WriteGwConfig(const ServerTabValues& v) {
    QStringList parts;
    // Index 0 is written as no element at all, and a missing entry counts as 0; with the switch
    // off too, the value is empty.
    const int index = v.combos.value(QStringLiteral("cmbSmtpGwConfig"));
    if (index > 0) parts << QStringLiteral("NeedTLS=%1").arg(index);
    if (v.checked(QStringLiteral("chkSmtpGwConfig"))) parts << QStringLiteral("OutBind=") + v.ipSmtpGwConfig;
    return parts.join(QLatin1Char(','));
}

bool ReadDynDns(ServerTabValues& v, const QString& value, const ServerTabContext& context) {
    QStringList parts = value.split(QLatin1Char(','));
    for (QString& part : parts)
        part = WithoutBlanks(part);
    // A count other than 3 or 5 is turned down before anything is set.
    if (parts.size() != 3 && parts.size() != 5) return false;
    v.checks[QStringLiteral("chkDynDNSSetup")] = true;
    v.dynDnsVerifyEnabled = !context.unlocked;
    v.texts[QStringLiteral("txtDynDNSSetupServer")] = parts.at(0);
    v.texts[QStringLiteral("txtDynDNSSetupPort")] =
        ServerTable::NumberText(ServerTable::LeadingValue(parts.at(1)));
    v.texts[QStringLiteral("txtDynDNSSetupURL")] = parts.at(2);
    if (parts.size() == 5) {
        v.texts[QStringLiteral("txtDynDNSSetupUsername")] = parts.at(3);
        v.texts[QStringLiteral("txtDynDNSSetupPassword")] = parts.at(4);
        // Where the confirmation box is enabled it gets the password as well, so the two agree
        // until one is edited.
        if (v.dynDnsVerifyEnabled) v.texts[QStringLiteral("txtDynDNSSetupVerify")] = parts.at(4);
    }
    return true;
}

QString WriteDynDns(const ServerTabValues& v) {
    auto t = [&](const char* box) { return v.text(QLatin1String(box)).trimmed(); };
    QStringList parts{t("txtDynDNSSetupServer"), t("txtDynDNSSetupPort"), t("txtDynDNSSetupURL")};
    // Username and password are written together or not at all, which matches the five or three
    // parts ReadDynDns() accepts. A password without a username is dropped.
    if (!t("txtDynDNSSetupUsername").isEmpty())
        parts << t("txtDynDNSSetupUsername") << t("txtDynDNSSetupPassword");
    return parts.join(QLatin1Char(','));
}

} // namespace ServerTabLists
