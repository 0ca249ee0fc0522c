/*
 * Checks the validation rules of the server settings and the tables that tie settings files to
 * pages and editions. The first tests feed short texts to the helpers in SettingsChecks, then
 * whole ServerBoxes records to its page check, which gives back nothing or a refusal holding a
 * message and the key of a page. The last test compares the file and panel lists of several
 * editions and shows that pages, files and panels fit together. Each test stands alone, with no
 * fixture or shared state.
 */
#include "console/settings/SettingsChecks.h"
#include "console/settings/SettingsFiles.h"
#include "console/settings/SettingsPages.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

TEST(SettingsChecks, DottedAddressesOfTheSpammersFile) {
    const std::pair<const char*, bool> cases[] = {
        {"[10.0.0.1]", true}, {"1.1.1.1", true},     {"1.2.3", false},    {"1.2.3.256", false},
        {"1.2.3.4.5", false}, {"[1.2.3]", false},    {" 1.2.3.4", true},  {"255.5.0.255.5", false},
        {"255.5.1.2", true},  {"-0.5.1.2.3", false}, {"-0.5.1.2", true},  {"-1.0.0.0", false},
        {"1e2.0.0.1", true},  {"1,5.0.0.1", false},  {"a.b.c.d", false},  {"1..2.3", false},
        {"0x1.0.0.1", false}, {"inf.0.0.1", false},  {"[1.2.3.4", false}, {"1.2.3.", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(SettingsChecks::IsValidIPAddress(text), ok) << text;
}

TEST(SettingsChecks, AuthenticationListsAndFileTitles) {
    // An empty list is accepted, but an empty item beside a comma is not, nor is a blank after
    // one.
    const std::pair<const char*, bool> lists[] = {
        {"", true},        {"plain,login", true},   {",plain", false},
        {"plain,", false}, {"plain, login", false}, {"CRAM-MD5", true},
        {"a_b.c", true},   {"pl@in", false},
    };
    for (const auto& [text, ok] : lists)
        EXPECT_EQ(SettingsChecks::IsValidAuthList(text), ok) << text;
    // Either slash separates, and the last one of either kind decides: "/opt\mixed/prog" gives
    // "prog". A path that ends in a separator has an empty title.
    const std::pair<const char*, const char*> paths[] = {
        {"c:\\dir\\prog.exe", "prog.exe"},   {"prog.exe", "prog.exe"}, {"c:\\dir\\", ""},
        {"/usr/local/bin/filter", "filter"}, {"/usr/local/bin/", ""},  {"/opt\\mixed/prog", "prog"},
    };
    for (const auto& [path, title] : paths)
        EXPECT_EQ(SettingsChecks::FileTitle(path), title) << path;
}

// The editors for servers up to 1.23 check the dynamic DNS page after the page "server".
TEST(SettingsChecks, DynamicDnsOfTheOlderEditions) {
    // A record that passes every check, so that a refusal can only come from what a case changes
    // in it.
    auto valid = [] {
        ServerBoxes b;
        b.PrimaryDomain = "example.com";
        b.Postmaster = "postmaster@example.com";
        b.DynDNSSetup = true;
        b.DynDNSSetupServer = "members.dyn.example";
        b.DynDNSSetupURL = "/nic/update?system=dyndns";
        b.DynDNSSetupUsername = "joe";
        b.DynDNSSetupPassword = "pa$$word";
        b.DynDNSSetupVerify = "pa$$word";
        b.DynDNSSetupVerifyEnabled = true;
        return b;
    };
    struct Case {
        const char* what;
        std::function<void(ServerBoxes&)> change;
        const char* message; // nullptr: accepted
    };
    // Two accepted cases hold bad values on purpose. With the service off its server name is not
    // looked at, and with a blank user name neither the password "a b,c" nor its mismatch with the
    // verify box matters.
    const Case cases[] = {
        {"all valid", [](ServerBoxes&) {}, nullptr},
        {"service off", [](ServerBoxes& b) { b.DynDNSSetup = false, b.DynDNSSetupServer = "bad host!"; },
         nullptr},
        {"server", [](ServerBoxes& b) { b.DynDNSSetupServer = "bad host!"; }, "Invalid server name."},
        {"server address", [](ServerBoxes& b) { b.DynDNSSetupServer = "1.2.3.256"; }, "Invalid server name."},
        {"url", [](ServerBoxes& b) { b.DynDNSSetupURL = "/a b"; }, "Invalid URL for Dynamic DNS service."},
        {"no user", [](ServerBoxes& b) { b.DynDNSSetupUsername = "  ", b.DynDNSSetupPassword = "a b,c"; },
         nullptr},
        {"user", [](ServerBoxes& b) { b.DynDNSSetupUsername = "jo e"; },
         "Invalid Username for Dynamic DNS service."},
        {"password comma", [](ServerBoxes& b) { b.DynDNSSetupPassword = b.DynDNSSetupVerify = "a,b"; },
         "Invalid Password for Dynamic DNS service."},
        {"password blank", [](ServerBoxes& b) { b.DynDNSSetupPassword = b.DynDNSSetupVerify = "a b"; },
         "Invalid Password for Dynamic DNS service."},
        {"password quote", [](ServerBoxes& b) { b.DynDNSSetupPassword = b.DynDNSSetupVerify = "a\"b"; },
         "Invalid Password for Dynamic DNS service."},
        {"verify", [](ServerBoxes& b) { b.DynDNSSetupVerify = "other"; }, "The passwords do not match."},
        {"verify off",
         [](ServerBoxes& b) { b.DynDNSSetupVerify = "other", b.DynDNSSetupVerifyEnabled = false; }, nullptr},
        {"server page first", [](ServerBoxes& b) { b.PrimaryDomain.clear(), b.DynDNSSetupURL.clear(); },
         "The Primary Domain can not be blank."},
    };
    for (const Case& c : cases) {
        for (qint32 version : {119, 122, 123}) {
            // A fresh record for each version, because the change edits it in place.
            ServerBoxes b = valid();
            c.change(b);
            const auto refusal = SettingsChecks::Server(b, version);
            if (!c.message) {
                EXPECT_FALSE(refusal) << c.what << " " << version;
                continue;
            }
            // Stops the test here, since the next lines read through the refusal.
            ASSERT_TRUE(refusal) << c.what << " " << version;
            EXPECT_EQ(refusal->message, c.message) << c.what;
            EXPECT_EQ(refusal->page, QString::fromLatin1(c.message).startsWith("The Primary")
                                         ? "server"
                                         : "server:dns:dynamic")
                << c.what;
        }
        // 1.24 and 1.25 have no dynamic DNS page.
        ServerBoxes b = valid();
        c.change(b);
        // The blank primary domain belongs to the page "server", not to dynamic DNS, so that case
        // proves nothing here.
        if (b.PrimaryDomain.isEmpty()) continue;
        EXPECT_FALSE(SettingsChecks::Server(b, 124)) << c.what;
        EXPECT_FALSE(SettingsChecks::Server(b, 125)) << c.what;
    }
}

TEST(SettingsFiles, TagsAndPagesOfEachEdition) {
    const QStringList all = SettingsFiles::Tags();
    ASSERT_EQ(all.size(), 22);
    EXPECT_EQ(all.first(), "ctrlaccounts.tab");
    EXPECT_EQ(all.indexOf("server.tab"), 10);
    EXPECT_EQ(all.last(), "userdef.tab");
    EXPECT_EQ(SettingsFiles::TagsOf(125), all);
    EXPECT_EQ(SettingsFiles::TagsOf(124), all);
    const QStringList t123 = SettingsFiles::TagsOf(123);
    EXPECT_EQ(t123.size(), 21);
    EXPECT_FALSE(t123.contains("smtp.hnprop.tab"));
    EXPECT_EQ(t123.indexOf("server.tab"), 10);
    const QStringList t122 = SettingsFiles::TagsOf(122);
    // Both files new since 1.22 are gone. Only filters.post-rcpt.tab stood before server.tab,
    // which therefore moves from 10 to 9.
    EXPECT_EQ(t122.size(), 20);
    EXPECT_FALSE(t122.contains("filters.post-rcpt.tab"));
    EXPECT_EQ(t122.indexOf("server.tab"), 9);

    // Every page edits one of the 22 files, each file has a page, and each panel is used once.
    QSet<QString> files;
    // Sets drop duplicates, so their sizes below count distinct files and panels.
    QSet<int> panels;
    for (const SettingsPage& page : SettingsPages::TreeOrder()) {
        EXPECT_TRUE(all.contains(page.file)) << page.key.toStdString();
        files.insert(page.file);
        panels.insert(page.panel);
        EXPECT_EQ(SettingsPages::OfPanel(page.panel).key, page.key);
    }
    EXPECT_EQ(files.size(), 22);
    EXPECT_EQ(panels.size(), SettingsPages::PageCount);

    EXPECT_EQ(SettingsPages::PanelKeysOf(125).size(), 35);
    const QStringList p123 = SettingsPages::PanelKeysOf(123);
    ASSERT_EQ(p123.size(), 34);
    // Index 30 is the 31st key, so this compares the last four of 34.
    EXPECT_EQ(p123.mid(30), (QStringList{"server:dns:dynamic", "spam:custmaps", "server:smtp:restrictions",
                                         "filter:postrcpt"}));
    // Asks for version 120, whose list ends two pages earlier than that of 123.
    const QStringList p122 = SettingsPages::PanelKeysOf(120);
    ASSERT_EQ(p122.size(), 32);
    EXPECT_EQ(p122.at(29), "server:smtp:sysreq");
    EXPECT_EQ(p122.mid(30), (QStringList{"server:dns:dynamic", "spam:custmaps"}));
}
