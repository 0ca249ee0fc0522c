#pragma once

#include "ServerTabValues.h"

#include <QString>

// The list-valued variables of server.tab: how each value fills its list (or, for SmtpGwConfig,
// its three controls) and how the rows give the value back. A reader returns false when it leaves
// the value as read: it holds something the controls cannot show (an out-of-range option, a code
// beyond 32 bits), so the line is kept unless the variable is written anew.
namespace ServerTabLists {

// The list names, as the pages' list views are named.
inline const QString Gateways = QStringLiteral("lvDefaultSMTPGateways");
inline const QString TryPattern = QStringLiteral("lvNotifyTryPattern");
inline const QString HdrTags = QStringLiteral("lvFetchHDRTags");
inline const QString DnsHosts = QStringLiteral("lvSmartDNSHost");
inline const QString CustMaps = QStringLiteral("lvCustMapsList");

// DefaultSMTPGateways: newer form "host[:port][,NeedTLS=n][,OutBind=a]" joined by ";", a leading
// "#" kept in the first host; the older form "host[:port]" joined by ",".
bool ReadGateways(ServerTabValues& v, const QString& value, bool older);
QString WriteGateways(const ServerTabValues& v, bool older);
// A gateway row's column texts.
ServerTabRow GatewayRow(const QString& host, const QString& port, qint32 NeedTLS, const QString& OutBind,
                        bool older);

// NotifyTryPattern: attempt numbers joined by ","; the rows keyed "D:" and kept in numeric order.
bool ReadTryPattern(ServerTabValues& v, const QString& value);
QString WriteTryPattern(const ServerTabValues& v);
void SortTryPattern(QList<ServerTabRow>& rows);

// FetchHdrTags: tags joined by ",", "+" in front of those that stop the scan; written stop tags
// first.
bool ReadHdrTags(ServerTabValues& v, const QString& value);
QString WriteHdrTags(const ServerTabValues& v);

// SmartDNSHost: "host:protocol" joined by ",".
bool ReadDnsHosts(ServerTabValues& v, const QString& value);
QString WriteDnsHosts(const ServerTabValues& v);

// CustMapsList: "server:code" joined by ","; written with a "." after each server.
bool ReadCustMaps(ServerTabValues& v, const QString& value, ServerTabContext& context);
QString WriteCustMaps(const ServerTabValues& v);
// The "Action" column of an RBL server's code: 0, 1 or minus the delay in seconds.
QString CustMapsAction(qint32 code);

// SmtpGwConfig: "NeedTLS=n" and "OutBind=address" joined by ","; written only when one of them is
// set (the empty text otherwise).
bool ReadGwConfig(ServerTabValues& v, const QString& value);
QString WriteGwConfig(const ServerTabValues& v);

// DynDnsSetup (1.23 and older): server, port and URL, optionally user name and password.
bool ReadDynDns(ServerTabValues& v, const QString& value, const ServerTabContext& context);
QString WriteDynDns(const ServerTabValues& v);

// A value's number rounded half to even to a whole number; false when it has none that fits in
// 32 bits.
bool RoundedNumber(const QString& text, qint64& out);

} // namespace ServerTabLists
