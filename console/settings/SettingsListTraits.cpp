/*
 * Holds the fixed table that describes the settings lists and adapts an entry to the edition being
 * edited. Small builders fill an entry in layers: column helpers set the sorting, List sets the
 * texts, and Ordered or Highlighted add flags to the copy they return. MakeTable runs once, on the
 * first call of SetUpOrder, and Find hands out pointers into that shared result. OfEdition changes
 * a copy and leaves the table alone. MenuOrder repeats the names in a second order and has to be
 * kept in step by hand.
 */
#include "SettingsListTraits.h"

#include "console/foundation/FilterLine.h"

namespace SettingsListTable {

namespace {

using Type = SettingsListColumn::Type;

// Columns that keep the list's own sort type and start unsorted.
QList<SettingsListColumn> Plain(std::initializer_list<std::pair<const char*, double>> columns) {
    QList<SettingsListColumn> out;
    for (const auto& [caption, width] : columns)
        out << SettingsListColumn{QLatin1String(caption), width, 0, Type::Default};
    return out;
}

// A sorted list's columns: the first ascending and sorted as text, every other sorted as text.
QList<SettingsListColumn> ByFirst(std::initializer_list<std::pair<const char*, double>> columns) {
    QList<SettingsListColumn> out = Plain(columns);
    for (SettingsListColumn& column : out)
        column.type = Type::Text;
    // Needs at least one column, since the first is written without a check. Variable and Value
    // come out both as text, Variable in state 1 and Value still in state 0.
    out[0].sortState = 1;
    return out;
}

SettingsListTraits List(const char* name, const char* page, const char* file, const char* label,
                        QList<SettingsListColumn> columns, const char* newCaption) {
    SettingsListTraits t;
    t.name = QLatin1String(name);
    t.page = QLatin1String(page);
    t.file = QLatin1String(file);
    t.label = QLatin1String(label);
    t.columns = std::move(columns);
    // Built from the name set above, so UserDef gets _MnuUserDef. Flags not set here keep the
    // struct's default of false.
    t.menuTop = QStringLiteral("_Mnu") + t.name;
    t.newCaption = QLatin1String(newCaption);
    return t;
}

// A list kept in the order of its file, with Up and Down.
SettingsListTraits Ordered(SettingsListTraits t) {
    // The flag also turns Sortable() false, and the lists passed here take Plain columns, which
    // have no starting sort.
    t.ordered = true;
    return t;
}

// A sortable list shaded on its first column, sorted at opening when `sortAtOpening`.
SettingsListTraits Highlighted(SettingsListTraits t, bool sortAtOpening) {
    // The columns are left as they are. Each caller that passes true for sortAtOpening brings
    // ByFirst columns, so the first one is already in state 1.
    t.highlight = true;
    t.sortAtOpening = sortAtOpening;
    return t;
}

// Shared by the four address restriction lists, which differ only in name, page, file and label. A
// change to the columns or the caption here reaches all four.
SettingsListTraits IPMap(const char* name, const char* page, const char* file, const char* label) {
    return Ordered(List(name, page, file, label,
                        Plain({{"IP Address", 1440}, {"Network Mask", 1440}, {"Access", 1440}}),
                        "&New IP Address Restriction..."));
}

// The order of the appends is the order SetUpOrder hands out, and SettingsListPages builds its
// pages in it. An append stores a copy, so an entry's extra fields have to be set before it is
// added.
QList<SettingsListTraits> MakeTable() {
    QList<SettingsListTraits> t;

    // Numeric sorting puts attempt 10 after attempt 9, where text would put it before 2. The
    // column is written out in full because Plain and ByFirst cannot make a numeric one.
    SettingsListTraits attempts =
        List("NotifyTryPattern", "server:general:error", "server.tab",
             "Send notification on the following attempts:",
             {{QStringLiteral("Delivery Attempt"), 1440, 1, Type::Numeric}}, "&New Delivery Attempt...");
    attempts.fit = true;
    // This makes Sortable() false, so a column click does not re-sort the attempts even though the
    // list is not marked ordered.
    attempts.deliveryAttempts = true;
    attempts.startsDisabled = true;
    t << attempts;

    // OfEdition finds this entry by its name, so renaming it here alone would leave older editions
    // with all four columns.
    t << Ordered(List(
        "DefaultSMTPGateways", "server:general:gateways", "server.tab",
        "SMTP Gateways that must be used to send messages:",
        Plain({{"Gateway SMTP Server", 2235}, {"Port", 705}, {"Connection", 1440}, {"Outbound IP", 1440}}),
        "&New SMTP Gateway"));

    SettingsListTraits userDef =
        Highlighted(List("UserDef", "server:general:userdef", "userdef.tab", "&Default Mailbox Properties:",
                         ByFirst({{"Variable", 1814.74}, {"Value", 3974.74}}), "&New Property..."),
                    true);
    userDef.newIcon = QStringLiteral("USERVARIABLE");
    t << userDef;

    t << IPMap("AdminIPMap", "admin:ipmap", "ctrl.ipmap.tab",
               "&Administration Protocol IP Address Restrictions:");
    t << IPMap("POP3IPMap", "server:pop3:ipmap", "pop3.ipmap.tab", "&POP3 IP Address Restrictions:");
    t << IPMap("SMTPIPMap", "server:smtp:ipmap", "smtp.ipmap.tab", "&SMTP IP Address Restrictions:");

    t << Highlighted(List("SMTPIPProp", "server:smtp:ipprop", "smtp.ipprop.tab", "&Whitelisted IP Addresses:",
                          ByFirst({{"IP Address", 1440},
                                   {"Network Mask", 1440},
                                   {"IP Checks", 1440},
                                   {"Ease SSL", 1440},
                                   {"RDNS Check", 1440}}),
                          "&New IP Address..."),
                     true);
    SettingsListTraits hostnames = Highlighted(
        List("SMTPHNProp", "server:smtp:hnprop", "smtp.hnprop.tab", "&Whitelisted Hostnames:",
             ByFirst({{"Hostname", 1440}, {"IP Checks", 1440}, {"Ease SSL", 1440}, {"RDNS Check", 1440}}),
             "&New Hostname..."),
        true);
    // Starts with a lower case m, unlike the _Mnu that List builds, so the default is overwritten.
    hostnames.menuTop = QStringLiteral("_mnuSMTPHNProp");
    t << hostnames;

    t << Highlighted(List("SMTPGw", "server:smtp:gw", "smtpgw.tab", "&Domain Explicit Routing:",
                          ByFirst({{"Domain", 1440}, {"Gateway", 1440}}), "&New Explicit Domain Route..."),
                     true);
    t << Highlighted(List("SMTPFwd", "server:smtp:fwd", "smtpfwd.tab", "&Domain Forwards:",
                          ByFirst({{"Domain", 1440}, {"MX Server", 4950}}), "&New Domain Forward..."),
                     true);
    // Neither Ordered nor Highlighted: the columns start unsorted and unshaded, yet Sortable() is
    // true, so a column click sorts the rows.
    t << List("SMTPRelay", "server:smtp:relay", "smtprelay.tab", "C&lients allowed to use server as a relay:",
              Plain({{"IP Address", 1440}, {"Network Mask", 1440}}), "&New Allowed Client...");
    t << Highlighted(List("SMTPAuth", "server:smtp:auth", "smtpauth.tab", "C&ustom SMTP Users:",
                          ByFirst({{"Username", 1440}, {"Password", 1440}, {"Permissions", 1440}}),
                          "&New Custom User..."),
                     true);
    SettingsListTraits extAuth = Highlighted(List("SMTPExtAuth", "server:smtp:extauth", "smtpextauth.tab",
                                                  "E&xternal Authentication Method",
                                                  ByFirst({{"Authentication Name", 3780}, {"Command", 1440}}),
                                                  "&New External Authentication Method..."),
                                             true);
    extAuth.menuOnPress = true;
    t << extAuth;

    t << IPMap("FingerIPMap", "server:finger", "finger.ipmap.tab", "&Finger IP Address Restrictions:");
    SettingsListTraits headerTags =
        Ordered(List("FetchHDRTags", "server:pop3sync", "server.tab", "",
                     Plain({{"Header Tag", 1635}, {"Stop if Address Found", 2040}}), "&New Header Tag..."));
    headerTags.startsDisabled = true;
    t << headerTags;
    t << Ordered(List("SmartDNSHost", "server:dns", "server.tab", "&Smart DNS Hosts to Use:",
                      Plain({{"DNS Server", 2295}, {"Protocol", 1440}}), "&New Smart DNS Host..."));

    t << Highlighted(List("Spammers", "spam:spammers", "spammers.tab", "&Blocked IP Addresses:",
                          ByFirst({{"IP Address", 1440}, {"Network Mask", 1440}, {"Rejection", 2385}}),
                          "&New Spam Network..."),
                     true);
    // Highlighted would also shade the first column, so the sort at opening is set directly on
    // this entry.
    SettingsListTraits addresses =
        List("SpamAddress", "spam:spamaddress", "spam-address.tab",
             "&Blocked Email Addresses:", ByFirst({{"Email Address", 1440}}), "&New Email Address...");
    addresses.fit = true;
    addresses.sortAtOpening = true;
    t << addresses;

    // Every column of the administrators and of the message filters starts ascending.
    SettingsListTraits accounts =
        Highlighted(List("CtrlAccounts", "admin", "ctrlaccounts.tab", "&Server Administrators",
                         Plain({{"Username", 1440}, {"Password", 1440}, {"Denied Access", 2175}}),
                         "&New Server Administrator..."),
                    false);
    // Plain leaves state 0 and the list's own sort type, so all three states are raised here and
    // then only Username is made text. The rows are not sorted at opening, as Highlighted got
    // false.
    for (SettingsListColumn& column : accounts.columns)
        column.sortState = 1;
    accounts.columns[0].type = Type::Text;
    t << accounts;

    t << Ordered(List("CustMapsList", "spam:custmaps", "server.tab", "RBL Server",
                      Plain({{"RBL Server", 2445}, {"Action", 2445}}), "&New RBL Server..."));

    SettingsListTraits filters =
        Highlighted(List("Filters", "filter", "filterlist", "&Corvane Message Filters:",
                         Plain({{"Filter", 1440}, {"Description", 4170}}), "&New Message Filter..."),
                    false);
    for (SettingsListColumn& column : filters.columns)
        column.sortState = 1;
    filters.columns[0].type = Type::Text;
    filters.removeAsks = true;
    t << filters;

    // Both rule lists pass this one set of columns through ByFirst, which builds new column
    // objects each time, so the two entries can be changed apart.
    const std::initializer_list<std::pair<const char*, double>> rules = {{"Filter", 1440},
                                                                         {"Sender", 1440},
                                                                         {"Recipient", 1440},
                                                                         {"Remote Address", 1440},
                                                                         {"Local Address", 1440}};
    t << Highlighted(List("FiltersIn", "filter:in", "filters.in.tab", "&Inbound Message Filters",
                          ByFirst(rules), "&New Inbound Filter Rule..."),
                     false);
    t << Highlighted(List("FiltersOut", "filter:out", "filters.out.tab",
                          "O&utbound Message Filters:", ByFirst(rules), "&New Outbound Filter Rule..."),
                     false);

    const std::initializer_list<std::pair<const char*, double>> smtpFilters = {
        {"Command", 1440}, {"Arguments", 1440}, {"Ignore", 2130}};
    // A row gives name, page, file, label and New caption. The caption is s[4] and is passed after
    // the columns, so a row does not quite follow the order of List's parameters.
    const char* const smtp[][5] = {
        {"FiltersPreData", "filter:pre", "filters.pre-data.tab",
         "&Pre-Data SMTP Filters:", "&New SMTP Pre-Data Filter..."},
        {"FiltersPostData", "filter:post", "filters.post-data.tab",
         "&Post-Data SMTP Filters:", "&New SMTP Post-Data Filter..."},
        {"FiltersPostRCPT", "filter:postrcpt", "filters.post-rcpt.tab",
         "&Post-RCPT SMTP Filters:", "&New SMTP Post-RCPT Filter..."},
    };
    for (const auto& s : smtp) {
        SettingsListTraits list =
            Highlighted(List(s[0], s[1], s[2], s[3], ByFirst(smtpFilters), s[4]), false);
        list.removeAsks = true;
        t << list;
    }
    return t;
}

} // namespace

// Built once on first use and constant from then on, so references to it and the pointers from
// Find stay valid while the program runs.
const QList<SettingsListTraits>& SetUpOrder() {
    static const QList<SettingsListTraits> table = MakeTable();
    return table;
}

// Has to hold the same names as the table. CreateMenus skips a name that has no page, and a list
// left out here would get no menu from it.
const QStringList& MenuOrder() {
    static const QStringList order = {"NotifyTryPattern", "DefaultSMTPGateways",
                                      "UserDef",          "SMTPIPMap",
                                      "SMTPIPProp",       "SMTPHNProp",
                                      "SMTPGw",           "SMTPFwd",
                                      "SMTPRelay",        "SMTPAuth",
                                      "SMTPExtAuth",      "POP3IPMap",
                                      "FingerIPMap",      "FetchHDRTags",
                                      "SmartDNSHost",     "Spammers",
                                      "SpamAddress",      "CtrlAccounts",
                                      "AdminIPMap",       "Filters",
                                      "CustMapsList",     "FiltersIn",
                                      "FiltersOut",       "FiltersPreData",
                                      "FiltersPostData",  "FiltersPostRCPT"};
    return order;
}

const SettingsListTraits* Find(const QString& name) {
    for (const SettingsListTraits& traits : SetUpOrder())
        if (traits.name == name) return &traits;
    return nullptr;
}

SettingsListTraits OfEdition(const SettingsListTraits& traits, ServerTabEdition edition) {
    // Newer editions get the entry as it stands. The changes below work on a copy, so the shared
    // table keeps its full columns.
    if (!IsOlderEdition(edition)) return traits;
    SettingsListTraits t = traits;
    // Servers 1.19 to 1.22 know only the one flag of a filter line.
    if (edition == ServerTabEdition::Main &&
        (t.name == QLatin1String("FiltersPreData") || t.name == QLatin1String("FiltersPostData")))
        t.columns[2].caption = FilterLine::IgnoreOlderHeader;
    // Replaces the whole column set, so sort states and types are set anew while the flags, label
    // and menu stay. For SMTPExtAuth, Base Challenge goes in between and Command moves from index
    // 1 to index 2, so code that reads cells by position has to know the edition.
    if (t.name == QLatin1String("DefaultSMTPGateways"))
        t.columns = Plain({{"Gateway SMTP Server", 2235}, {"Port", 705}});
    else if (t.name == QLatin1String("SMTPIPProp"))
        t.columns = ByFirst({{"IP Address", 1440}, {"Network Mask", 1440}});
    else if (t.name == QLatin1String("SMTPExtAuth"))
        t.columns = ByFirst({{"Authentication Name", 2835}, {"Base Challenge", 1440}, {"Command", 1440}});
    return t;
}

} // namespace SettingsListTable
