/*
 * Describes the pages of the settings tree and keeps the registry of window parts. TreeOrder is
 * the base table: OfPanel indexes it by panel number, while TreeOf and PanelKeysOf derive the tree
 * and the panel keys of older servers from it, and those two have to agree on which pages a server
 * has. Apart from these fixed tables, RegisterPart edits one shared list, which PartMakers copies
 * out in its order.
 */
#include "SettingsPages.h"

#include <utility>

namespace {

// Being local to the function, the list is built on the first call, so a registration made during
// static initialisation finds it ready.
QList<std::pair<QString, SettingsPages::PartMaker>>& parts() {
    static QList<std::pair<QString, SettingsPages::PartMaker>> makers;
    return makers;
}

} // namespace

namespace SettingsPages {

// Rows stand in tree order with a parent ahead of its children, while the leading panel number is
// independent: panel 29 comes right after panel 5. Numbers must be unique and below PageCount,
// since OfPanel uses them as indexes.
const QList<SettingsPage>& TreeOrder() {
    static const QList<SettingsPage> pages = {
        {0, "server", "Server", "", "server.tab"},
        {1, "server:general", "General", "server", "server.tab"},
        {2, "server:general:error", "Error Notification", "server:general", "server.tab"},
        {3, "server:general:gateways", "Gateways", "server:general", "server.tab"},
        {4, "server:general:userdef", "Default Mailbox Properties", "server:general", "userdef.tab"},
        {5, "server:smtp", "SMTP", "server", "server.tab"},
        {29, "server:smtp:sysreq", "System Resources", "server:smtp", "server.tab"},
        {6, "server:smtp:ipmap", "IP Address Restrictions", "server:smtp", "smtp.ipmap.tab"},
        {32, "server:smtp:restrictions", "Restricted IP Handling", "server:smtp", "server.tab"},
        {7, "server:smtp:ipprop", "IP Address Whitelist", "server:smtp", "smtp.ipprop.tab"},
        {30, "server:smtp:hnprop", "Hostname Whitelist", "server:smtp", "smtp.hnprop.tab"},
        {8, "server:smtp:gw", "Explicit Routing", "server:smtp", "smtpgw.tab"},
        {9, "server:smtp:fwd", "Domain Forwarding", "server:smtp", "smtpfwd.tab"},
        {10, "server:smtp:relay", "Allowed Relays", "server:smtp", "smtprelay.tab"},
        {11, "server:smtp:auth", "Custom SMTP Users", "server:smtp", "smtpauth.tab"},
        {12, "server:smtp:extauth", "External Authentication", "server:smtp", "smtpextauth.tab"},
        {13, "server:pop3", "POP3", "server", "server.tab"},
        {14, "server:pop3:ipmap", "IP Address Restrictions", "server:pop3", "pop3.ipmap.tab"},
        {15, "server:finger", "Finger", "server", "finger.ipmap.tab"},
        {16, "server:pop3sync", "POP3 Synchronization", "server", "server.tab"},
        {17, "server:dns", "DNS Settings", "server", "server.tab"},
        {34, "server:tls", "Transport Layer Security", "server", "server.tab"},
        {18, "spool", "Spool", "", "server.tab"},
        {19, "spam", "Spam Settings", "", "server.tab"},
        {20, "spam:spammers", "Blocked Networks", "spam", "spammers.tab"},
        {21, "spam:spamaddress", "Blocked Addresses", "spam", "spam-address.tab"},
        {31, "spam:custmaps", "RBL Server", "spam", "server.tab"},
        {22, "admin", "Administrators", "", "ctrlaccounts.tab"},
        {23, "admin:ipmap", "IP Address Restrictions", "admin", "ctrl.ipmap.tab"},
        {24, "filter", "Message Filters", "", "filterlist"},
        {25, "filter:in", "Inbound Messages", "filter", "filters.in.tab"},
        {26, "filter:out", "Outbound Messages", "filter", "filters.out.tab"},
        {27, "filter:pre", "Pre-Data SMTP Filters", "filter", "filters.pre-data.tab"},
        {28, "filter:post", "Post-Data SMTP Filters", "filter", "filters.post-data.tab"},
        {33, "filter:postrcpt", "Post-RCPT SMTP Filters", "filter", "filters.post-rcpt.tab"},
    };
    return pages;
}

const SettingsPage& OfPanel(int panel) {
    static const SettingsPage dynamicDns{DynamicDnsPanel, "server:dns:dynamic", "Dynamic DNS", "server:dns",
                                         "server.tab"};
    // This page is not in TreeOrder, so it is answered before the lookup.
    if (panel == DynamicDnsPanel) return dynamicDns;
    static const QList<const SettingsPage*> byPanel = [] {
        // The pointers refer to the static table, which stays unchanged. A panel number missing
        // from that table would leave a null entry, which the return below would read through.
        QList<const SettingsPage*> out(PageCount, nullptr);
        for (const SettingsPage& page : TreeOrder())
            out[page.panel] = &page;
        return out;
    }();
    static const SettingsPage none;
    return panel >= 0 && panel < PageCount ? *byPanel.at(panel) : none;
}

QList<SettingsPage> TreeOf(ServerTabEdition edition) {
    if (edition == ServerTabEdition::Main125 || edition == ServerTabEdition::Main124) return TreeOrder();
    QStringList lacking{QStringLiteral("server:smtp:hnprop"), QStringLiteral("server:tls")};
    if (edition == ServerTabEdition::Main)
        lacking << QStringLiteral("server:smtp:restrictions") << QStringLiteral("filter:postrcpt");
    QList<SettingsPage> pages;
    // Each page is a copy, so changing its text does not touch the shared table. For Main, four of
    // the 35 pages drop out and Dynamic DNS comes in, which leaves 32.
    for (SettingsPage page : TreeOrder()) {
        if (lacking.contains(page.key)) continue;
        if (page.key == QLatin1String("server:smtp:ipprop")) page.text = QStringLiteral("Whitelist");
        pages << page;
        if (page.key == QLatin1String("server:dns")) pages << OfPanel(DynamicDnsPanel);
    }
    return pages;
}

QStringList PanelKeysOf(qint32 serverVersion) {
    QStringList keys;
    for (int i = 0; i < PageCount; ++i)
        keys << OfPanel(i).key;
    if (serverVersion >= 124) return keys;
    // Keeps panels 0 to 29, then fills the places that older servers use differently: index 30 is
    // Dynamic DNS here and the hostname whitelist from 124 on. Version 122 gives 32 keys and 123
    // gives 34, with the extra two at 32 and 33.
    keys = keys.mid(0, 30);
    keys << QStringLiteral("server:dns:dynamic") << QStringLiteral("spam:custmaps");
    if (serverVersion == 123)
        keys << QStringLiteral("server:smtp:restrictions") << QStringLiteral("filter:postrcpt");
    return keys;
}

void RegisterPart(const QString& name, PartMaker maker) {
    auto& list = parts();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].first != name) continue;
        // A known name keeps its place in the order when its maker is replaced, and an empty maker
        // removes it. An empty maker for an unknown name changes nothing.
        if (maker)
            list[i].second = std::move(maker);
        else
            list.removeAt(i);
        return;
    }
    if (maker) list.append({name, std::move(maker)});
}

QList<PartMaker> PartMakers() {
    // A separate list, so a maker that registers or removes a part while these run does not
    // disturb the caller's loop.
    QList<PartMaker> out;
    for (const auto& entry : parts())
        out << entry.second;
    return out;
}

} // namespace SettingsPages
