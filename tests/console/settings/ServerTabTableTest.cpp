/*
 * Checks how the text of a server.tab file becomes the values of the settings window's controls
 * and how those values become text again, for each edition's set of variables. A test builds a
 * ReadFile, which parses the text, reads it into values and records what those values would write
 * before anything is changed. Expected control contents are compared as flat strings, and the text
 * is then produced either as a save of changed variables only or with each of the edition's
 * variables written anew. The tables of cases pin down corrections, refused values, spelling and
 * the order of lines.
 */
#include "console/settings/ServerTabTable.h"
#include "ServerTabFile.h"
#include "console/settings/ServerTabLists.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Edition = ServerTabEdition;

// A control's content as ShownControl gives it.
QString Shown(const ServerTabValues& v, const QString& control) {
    // The name's prefix selects the container to look in. A list row becomes key, texts and tag
    // joined by bars, so a row with an empty tag ends in a bar, as in
    // "gw2|gw2|25|Unencrypted|(default)|".
    if (control.startsWith("lv")) {
        QStringList rows;
        for (const ServerTabRow& row : v.list(control))
            rows << (QStringList{row.key} + row.texts + QStringList{row.tag}).join('|');
        return rows.join(" / ");
    }
    // A check box with no entry in the map reads as "0", the same as one that is off.
    if (control.startsWith("chk")) return v.checks.value(control) ? "1" : "0";
    if (control.startsWith("cmb")) return QString::number(v.combos.value(control));
    if (control.startsWith("opt")) return QString::number(v.options.value(control));
    // This address has a field of its own instead of an entry in a map, so it is matched by its
    // full name before the fallback to text boxes.
    if (control == "ipSmtpGwConfig") return v.ipSmtpGwConfig;
    return v.texts.value(control);
}

// Holds one file through reading and writing. The key callback captures this object's address, so
// a copy would go on counting in the original; construct it in place and do not copy it.
struct ReadFile {
    ServerTable table;
    ServerTabValues values;
    ServerTabContext context;
    QList<ServerTabTable::Line> lines;
    ServerTabTable::Written asRead;
    int keys = 0;

    ReadFile(const QString& text, Edition edition, bool unlocked = true)
        : table(ServerTable::Parse(text)), values(ServerTabValues::Designed(edition)) {
        // Keys count from 1 in each ReadFile, which lets the list cases expect PARAM-1, PARAM-2
        // and so on whatever ran before.
        context.newKey = [this] { return QStringLiteral("PARAM-%1").arg(++keys); };
        context.unlocked = unlocked;
        // Reading has to come before the baseline below is taken, because it is what fills the
        // values from the designed ones.
        lines = ServerTabTable::Read(table, values, context, edition);
        asRead = ServerTabTable::WrittenOf(values, edition);
        // A corrected variable leaves the baseline, so it counts as changed and its corrected
        // value is saved even if nobody touches the control.
        for (const ServerTabTable::Line& line : lines)
            if (line.corrected) asRead.remove(line.variable);
    }
    // The file saved with the values as they stand: only the variables changed since reading
    // are written anew.
    QString Written(Edition edition) const {
        // Rows compares the values with the baseline taken after reading. With WhenEmpty::Nothing
        // a file without lines gives an empty text, not "#Blank".
        return table.Write(ServerTabTable::Rows(values, lines, asRead, edition),
                           ServerTable::WhenEmpty::Nothing);
    }
    // The file with every variable written anew from the values.
    QString Rewritten(Edition edition) const {
        // The empty baseline makes each of the edition's variables count as changed. Lines of
        // variables outside the edition are still kept by the table.
        return table.Write(ServerTabTable::Rows(values, lines, {}, edition), ServerTable::WhenEmpty::Nothing);
    }
    // Counts the lines whose value the reader refused and which are therefore held as they were
    // read.
    qsizetype NotTaken() const {
        return std::count_if(lines.cbegin(), lines.cend(), [](const auto& line) { return !line.taken; });
    }
};

// Goes through RecordLine, so name and value are quoted and separated by a TAB exactly as the
// table writes them.
QString Line(const QString& name, const QString& value) {
    return ServerTable::RecordLine({name, value}) + "\r\n";
}

// Takes lines that are already quoted. The last one also gets its CR LF, as in written output, so
// the result can be compared with it directly.
QString FileOf(const QStringList& lines) {
    QString out;
    for (const QString& line : lines)
        out += line + "\r\n";
    return out;
}

} // namespace

TEST(ServerTabTable, EachEditionHasItsVariablesInWritingOrder) {
    // Keeps the table's own order, which the index checks below depend on.
    auto names = [](Edition e) {
        QStringList out;
        for (const auto& v : ServerTabTable::Of(e))
            out << v.name;
        return out;
    };
    EXPECT_EQ(names(Edition::Main125).size(), 50);
    EXPECT_EQ(names(Edition::Main124).size(), 48);
    EXPECT_EQ(names(Edition::Main123).size(), 39);
    EXPECT_EQ(names(Edition::Main).size(), 37);
    const QStringList e124 = names(Edition::Main124);
    // The +1 demands direct neighbours, so a variable inserted between these fails the test even
    // if the relative order still holds.
    EXPECT_EQ(e124.indexOf("SMTP-TLS"), e124.indexOf("CustMapsList") + 1);
    EXPECT_EQ(e124.indexOf("EnableCTRL-TLS"), e124.indexOf("SMTP-TLS") + 1);
    for (const char* gone : {"SmtpGwConfig", "SmtpNoTLSAuths", "Pop3LogPasswd"})
        EXPECT_FALSE(e124.contains(gone)) << gone;
    EXPECT_EQ(names(Edition::Main123).last(), "DynDnsSetup");
    EXPECT_FALSE(names(Edition::Main).contains("SmtpMsgIPBan"));
    EXPECT_FALSE(names(Edition::Main).contains("SMTP-IpMapDropCode"));
    EXPECT_EQ(ServerTabTable::EditionOf(125), Edition::Main125);
    EXPECT_EQ(ServerTabTable::EditionOf(121), Edition::Main);
}

TEST(ServerTabTable, AFileOfEveryVariableFillsEveryControlAndIsWrittenBackAsItWas) {
    // Both directions are checked on one text: an untouched save must return it unchanged, while
    // writing everything anew has its own expected text, since that uses the table's spelling.
    ReadFile file(ServerTabOfEveryVariable(), Edition::Main125);
    for (const ShownControl& c : ShownForEveryVariable())
        EXPECT_EQ(Shown(file.values, c.control), c.shown) << c.control;
    EXPECT_FALSE(file.context.corrected);
    EXPECT_EQ(file.NotTaken(), 0);
    EXPECT_EQ(file.Written(Edition::Main125), ServerTabOfEveryVariable());
    EXPECT_EQ(file.Rewritten(Edition::Main125), ServerTabOfEveryVariableWritten());
}

// A correction and its mark are separate things: some values are adjusted silently, others also
// set the context's corrected flag.
TEST(ServerTabTable, TheReaderCorrectsOnlyWhereItSaysSoAndMarksOnlyThen) {
    struct Case {
        const char* name;
        const char* value;
        const char* control;
        const char* shown;
        bool marks;
    };
    // Limits behave differently by variable: 2000000 for SmtpMinDiskSpace drops to 1048576 and
    // marks, while 150 for SSLMaxCertsDepth drops to 99 without a mark. "007" merely loses its
    // zeros, and -10 for SMTP-RDNSCheck shows its magnitude, 10, in the text box.
    const Case cases[] = {
        {"MaxMTAOps", "0", "txtMaxMTAOPs", "16", true},
        {"MaxMTAOps", "abc", "txtMaxMTAOPs", "16", true},
        {"MaxMTAOps", "007", "txtMaxMTAOPs", "7", false},
        {"NotifyMsgLinesExtra", "0", "txtNotifyMsgLinesExtra", "8", true},
        {"SmtpMinDiskSpace", "2000000", "txtSMTPMinDiskSpace", "1048576", true},
        {"Pop3MinVirtMemSpace", "1048577", "txtPOP3MinVirtMemSpace", "1048576", true},
        {"SSLMaxCertsDepth", "150", "txtSSLMaxCertsDepth", "99", false},
        {"SSLMaxCertsDepth", "-3", "txtSSLMaxCertsDepth", "0", false},
        {"SMTP-RDNSCheck", "-10", "txtSMTPRDNSCheck", "10", false},
        {"SMTP-IpMapDropCode", "5", "optSMTPIpMapDropCode", "0", false},
        {"SMTP-IpMapDropCode", "0", "optSMTPIpMapDropCode", "1", false},
        {"DefaultSmtpPerms", "zrm", "chkDefaultSMTPPerms(4)", "1", false},
        {"AllowNullSender", "yes", "chkAllowNullSender", "0", false},
        {"ReceivedHdrType", "-1", "cmbReceivedHdrType", "-1", false},
        {"ReceivedHdrType", "2.5", "cmbReceivedHdrType", "2", false},
        {"CustomSMTPMessage", "  spaced  ", "txtCustomSMTPMessage", "spaced", false},
    };
    for (const Case& c : cases) {
        // A new ReadFile for each case keeps the corrected flag of one from showing up in the
        // next.
        ReadFile file(Line(c.name, c.value), Edition::Main125);
        EXPECT_EQ(Shown(file.values, c.control), c.shown) << c.name << " " << c.value;
        EXPECT_EQ(file.context.corrected, c.marks) << c.name << " " << c.value;
    }
}

TEST(ServerTabTable, WritesWhatTheControlsSayInTheTablesSpelling) {
    struct Case {
        const char* in;  // the file read
        const char* out; // the file written back untouched, beyond the lines always written
    };
    // These two lines are written even when their values are empty, so they appear in the
    // rewritten text of files that never had them.
    const QString always = Line("RootDomain", "") + Line("PostMaster", "");
    // An empty second text means that the variable gets no line beyond those removed below.
    // MaxMTAOps "0", for instance, is corrected to 16, and 16 is not written. Line breaks are
    // treated by variable: "a\nb" becomes "a b" for SmtpMsgIPBanSpammers, but "c\nd" becomes "cd"
    // for SmtpMsgIPBanMaps.
    const Case cases[] = {
        {"\"rootdomain\"\t\"a.com\"\r\n", "\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"\"\r\n"},
        {"\"SMTP-IpMapDropCode\"\t\"5\"\r\n", ""},
        {"\"SMTP-IpMapDropCode\"\t\"-20\"\r\n", "\"SMTP-IpMapDropCode\"\t\"-20\"\r\n"},
        {"\"DefaultSmtpPerms\"\t\"zrm\"\r\n", ""},
        {"\"MaxMTAOps\"\t\"0\"\r\n", ""},
        {"\"SSLMaxCertsDepth\"\t\"-3\"\r\n", ""},
        {"\"NotifyTryPattern\"\t\"0,-1,x\"\r\n", ""},
        {"\"ReceivedHdrType\"\t\"-1\"\r\n", ""},
        {"\"AllowNullSender\"\t\"yes\"\r\n", "\"AllowNullSender\"\t\"0\"\r\n"},
        {"\"SmtpMsgIPBanSpammers\"\t\"a\nb\"\r\n\"SmtpMsgIPBanMaps\"\t\"c\nd\"\r\n",
         "\"SmtpMsgIPBanSpammers\"\t\"a b\"\r\n\"SmtpMsgIPBanMaps\"\t\"cd\"\r\n"},
    };
    for (const Case& c : cases) {
        ReadFile file(QString::fromLatin1(c.in), Edition::Main125);
        QString expected = QString::fromLatin1(c.out);
        // The lines every file has, where the case does not give them itself.
        QString written = file.Rewritten(Edition::Main125);
        // Removes the pair as one block, which works only while the two lines stay adjacent. The
        // case that gives RootDomain itself keeps them.
        if (!expected.startsWith("\"RootDomain\"")) written.remove(always);
        written.remove(Line("DefaultSmtpPerms", "MR"));
        written.remove(Line("SMTP-IpMapDropCode", "1"));
        // The letters "zrm" come back in the table's order and case as MRZ. The closing quote in
        // the "MR" line removed above keeps that removal from touching this one, so it is checked
        // and then taken out here.
        if (QString(c.in).contains("zrm")) {
            EXPECT_TRUE(written.contains(Line("DefaultSmtpPerms", "MRZ"))) << written.toStdString();
            written.remove(Line("DefaultSmtpPerms", "MRZ"));
        }
        EXPECT_EQ(written, expected) << c.in;
    }
}

// A value the controls cannot show is kept as it was read, in its variable's place, until the
// variable is changed.
TEST(ServerTabTable, ValuesTheReaderDoesNotTakeAreKeptAsRead) {
    const QStringList heldLines = {
        "\"SMTP-RDNSCheck\"\t\"7\"",    "\"ReceivedHdrType\"\t\"9\"",
        "\"MaxMessageSize\"\t\"0\"",    "\"SmtpGwConfig\"\t\"needtls=5\"",
        "\"Pop3LogPasswd\"\t\"4\"",     "\"CustMapsList\"\t\"rbl:99999999999\"",
        "\"SMTP-MaxErrors\"\t\" -1 \"", "\"SmtpNoTLSAuths\"\t\"\"",
    };
    ReadFile file(FileOf(heldLines), Edition::Main125);
    // The count equals the number of lines, so each value above has to be refused; one that became
    // acceptable would fail here.
    EXPECT_EQ(file.NotTaken(), heldLines.size());
    // A refused list leaves no partial rows behind.
    EXPECT_TRUE(file.values.list(ServerTabLists::CustMaps).isEmpty());
    // Nothing is normalised in a held line: even the blanks in " -1 " must return.
    EXPECT_EQ(file.Written(Edition::Main125), FileOf(heldLines));

    // Changed, the variable's new line takes the place of the kept one.
    file.values.checks["chkSMTPRDNSCheck"] = true;
    file.values.combos["cmbPOP3LogPasswd"] = 1;
    // The limit needs both controls: the check box turns it on and the text box supplies 512.
    file.values.checks["chkMaxMessageSize"] = true;
    file.values.texts["txtMaxMessageSize"] = "512";
    const QString rewritten = file.Written(Edition::Main125);
    // Checking the following held line as well proves that the new line took the old one's
    // position and was not moved to the end.
    EXPECT_TRUE(rewritten.startsWith(Line("SMTP-RDNSCheck", "1") + heldLines[1] + "\r\n"));
    EXPECT_FALSE(rewritten.contains("\"7\""));
    EXPECT_TRUE(rewritten.contains(Line("Pop3LogPasswd", "1")));
    EXPECT_FALSE(rewritten.contains("\"4\""));
    EXPECT_TRUE(rewritten.contains(Line("MaxMessageSize", "512")));
    // A single occurrence shows that the held "0" line was replaced, not joined by a second one.
    EXPECT_EQ(rewritten.count("MaxMessageSize"), 1);
}

TEST(ServerTabTable, ListValuesReadAndWriteBackTheirEdgeCases) {
    struct Case {
        const char* name;
        const char* value;
        const char* list;
        const char* rows;
        const char* written; // nullptr: not written
    };
    // In the long gateway case, ports 65536, abc, -5, 2.5 and an empty one fall back to 25, which
    // is not written out; 65535 and 0 are kept, and ":25" without a host gives no row. The first
    // of two equal gateways wins. Retry numbers are sorted by value and lose duplicates, yet "05"
    // keeps its spelling. Header tags marked with + are written first. A delay of 30 is stored as
    // -30, and equal custom maps stay separate rows.
    const Case cases[] = {
        {"DefaultSMTPGateways", "gw1:2525,NeedTLS=2;gw2", "lvDefaultSMTPGateways",
         "gw1|gw1|2525|Require TLS|(default)| / gw2|gw2|25|Unencrypted|(default)|", "gw1:2525,NeedTLS=2;gw2"},
        {"DefaultSMTPGateways", "gw1:25", "lvDefaultSMTPGateways", "gw1|gw1|25|Unencrypted|(default)|",
         "gw1"},
        {"DefaultSMTPGateways", "gw1:65536;gw2:abc;gw3:-5;gw4:2.5;gw5:;gw6:65535;gw7:0;:25",
         "lvDefaultSMTPGateways",
         "gw1|gw1|25|Unencrypted|(default)| / gw2|gw2|25|Unencrypted|(default)| / "
         "gw3|gw3|25|Unencrypted|(default)| / "
         "gw4|gw4|25|Unencrypted|(default)| / gw5|gw5|25|Unencrypted|(default)| / "
         "gw6|gw6|65535|Unencrypted|(default)| / gw7|gw7|0|Unencrypted|(default)|",
         "gw1;gw2;gw3;gw4;gw5;gw6:65535;gw7:0"},
        {"DefaultSMTPGateways", "gw1;gw1:26", "lvDefaultSMTPGateways", "gw1|gw1|25|Unencrypted|(default)|",
         "gw1"},
        {"DefaultSMTPGateways", "gw1,needtls=1,outbind=", "lvDefaultSMTPGateways",
         "gw1|gw1|25|Autodetect|(default)|", "gw1,NeedTLS=1"},
        {"DefaultSMTPGateways", "#gw1;gw2", "lvDefaultSMTPGateways",
         "#gw1|#gw1|25|Unencrypted|(default)| / gw2|gw2|25|Unencrypted|(default)|", "#gw1;gw2"},
        {"NotifyTryPattern", "0,-1,x", "lvNotifyTryPattern", "", nullptr},
        {"NotifyTryPattern", " 3 , 1 , 1 ", "lvNotifyTryPattern", "D:1|1| / D:3|3|", "1,3"},
        {"NotifyTryPattern", "05,10,2", "lvNotifyTryPattern", "D:2|2| / D:05|05| / D:10|10|", "2,05,10"},
        {"FetchHdrTags", "+from,to,+reply-to", "lvFetchHDRTags",
         "from|from|Yes| / to|to|No| / reply-to|reply-to|Yes|", "+from,+reply-to,to"},
        {"FetchHdrTags", "FROM,from,+", "lvFetchHDRTags", "from|from|No|", "from"},
        {"SmartDNSHost", "Srv1 : udp,a:b:c,srv2", "lvSmartDNSHost", "srv1|srv1|UDP|", "srv1:udp"},
        {"CustMapsList", "rbl1.:1,rbl2:0,rbl3:30,rbl3:-30,bad,a:b:c", "lvCustMapsList",
         "PARAM-1|rbl1|Disconnect|1 / PARAM-2|rbl2|Require Authentication|0 / PARAM-3|rbl3|Delay 30 "
         "seconds|-30 / "
         "PARAM-4|rbl3|Delay 30 seconds|-30",
         "rbl1.:1,rbl2.:0,rbl3.:-30,rbl3.:-30"},
    };
    for (const Case& c : cases) {
        ReadFile file(Line(c.name, c.value), Edition::Main125);
        EXPECT_EQ(Shown(file.values, c.list), c.rows) << c.name << " " << c.value;
        const QString written = file.Rewritten(Edition::Main125);
        // The rewritten text also holds the lines that are always written, so the line is searched
        // for instead of comparing the whole file.
        if (c.written)
            EXPECT_TRUE(written.contains(Line(c.name, c.written)))
                << c.value << " -> " << written.toStdString();
        else
            EXPECT_FALSE(written.contains(c.name)) << c.value;
    }

    // The out-bound options of SmtpGwConfig.
    struct Gw {
        const char* value;
        int combo;
        bool bound;
        const char* written;
    };
    // With the combo at 0 and no address bound there is nothing to store, so no line results. A
    // bad address is dropped while the NeedTLS beside it survives.
    const Gw gws[] = {
        {"NeedTLS=1,OutBind=bad", 1, false, "NeedTLS=1"},
        {"needtls=5", 0, false, nullptr},
        {"NeedTLS=0", 0, false, nullptr},
        {"NeedTLS=2,OutBind=10.1.1.1", 2, true, "NeedTLS=2,OutBind=10.1.1.1"},
        {"outbind=10.1.1.1", 0, true, "OutBind=10.1.1.1"},
    };
    for (const Gw& g : gws) {
        ReadFile file(Line("SmtpGwConfig", g.value), Edition::Main125);
        EXPECT_EQ(file.values.combos.value("cmbSmtpGwConfig"), g.combo) << g.value;
        EXPECT_EQ(file.values.checked("chkSmtpGwConfig"), g.bound) << g.value;
        // Writing anew also discards a refused line such as "needtls=5", although an untouched
        // save keeps it.
        const QString written = file.Rewritten(Edition::Main125);
        if (g.written)
            EXPECT_TRUE(written.contains(Line("SmtpGwConfig", g.written))) << g.value;
        else
            EXPECT_FALSE(written.contains("SmtpGwConfig")) << g.value;
        // Untouched, the line stays as it was, taken or not.
        EXPECT_EQ(file.Written(Edition::Main125), Line("SmtpGwConfig", g.value)) << g.value;
    }
}

TEST(ServerTabTable, OlderEditionsReadAndWriteTheirOwnForms) {
    // 1.24: SMTP-TLS on a drop-down list, no SmtpGwConfig.
    {
        // SMTP-TLS stands before CustMapsList here, the reverse of the edition's order, so the
        // index checks below can tell the two apart.
        ReadFile file(Line("SMTP-TLS", "2") + Line("SmtpGwConfig", "NeedTLS=1") +
                          Line("CustMapsList", "r:1") + Line("EnableCTRL-TLS", "0"),
                      Edition::Main124);
        EXPECT_EQ(file.values.combos.value("cmbSmtpTLS"), 2);
        const QString written = file.Rewritten(Edition::Main124);
        // The newer server's option is not the 1.24 editor's: it stays, as read.
        EXPECT_TRUE(written.contains(Line("SmtpGwConfig", "NeedTLS=1")));
        EXPECT_TRUE(written.contains(Line("DefaultSmtpPerms", "MR")));
        // A new file has them in the edition's order.
        const QString text = ServerTabTable::Text(file.values, Edition::Main124);
        EXPECT_LT(text.indexOf("CustMapsList"), text.indexOf("SMTP-TLS"));
        EXPECT_LT(text.indexOf("SMTP-TLS"), text.indexOf("EnableCTRL-TLS"));
        // A fraction is refused for this list, unlike ReceivedHdrType, where "2.5" is read as 2.
        ReadFile odd(Line("SMTP-TLS", "2.7"), Edition::Main124);
        EXPECT_EQ(odd.NotTaken(), 1);
    }
    // 1.23 and older: the older gateway form, five permission letters and the dynamic DNS value.
    for (const Edition e : {Edition::Main123, Edition::Main}) {
        // In this form commas separate gateways, whereas the newer one uses semicolons and keeps
        // commas for options. The sixth letter, S, is not among the five and is lost on rewriting.
        ReadFile file(Line("DefaultSMTPGateways", "gw1:26,gw2,gw3:2525") + Line("DefaultSmtpPerms", "MRVTZS"),
                      e);
        EXPECT_EQ(Shown(file.values, "lvDefaultSMTPGateways"), "gw1|gw1|26| / gw2|gw2|25| / gw3|gw3|2525|");
        const QString written = file.Rewritten(e);
        EXPECT_TRUE(written.contains(Line("DefaultSMTPGateways", "gw1:26,gw2,gw3:2525")));
        EXPECT_TRUE(written.contains(Line("DefaultSmtpPerms", "MRVTZ")));
        EXPECT_FALSE(written.contains("SSLMaxCertsDepth"));
    }
    struct Dyn {
        const char* value;
        bool unlocked;
        const char* shown; // server, port, URL, user, password, confirmation
        const char* written;
    };
    // Three or five parts are taken; four, a user without a password, are refused and leave the
    // boxes empty. "080" is shown and written as 80. The confirmation box is filled with the
    // password only when the context is not unlocked.
    const Dyn dyns[] = {
        {"srv, 80 ,/upd", true, "srv|80|/upd|||", "srv,80,/upd"},
        {"srv,080,/upd,me,pw", false, "srv|80|/upd|me|pw|pw", "srv,80,/upd,me,pw"},
        {"srv,080,/upd,me,pw", true, "srv|80|/upd|me|pw|", "srv,80,/upd,me,pw"},
        {"srv,80,/upd,me", true, "|||||", "srv,80,/upd,me"},
    };
    for (const Dyn& d : dyns) {
        ReadFile file(Line("DynDnsSetup", d.value), Edition::Main123, d.unlocked);
        QStringList shown;
        // The order of these names is that of the joined text above, and index 0 must stay the
        // server, because the next check relies on it.
        for (const char* box : {"Server", "Port", "URL", "Username", "Password", "Verify"})
            shown << file.values.text(QStringLiteral("txtDynDNSSetup") + box);
        EXPECT_EQ(shown.join('|'), d.shown) << d.value;
        EXPECT_EQ(file.values.dynDnsVerifyEnabled, !d.unlocked && shown.at(0) != "") << d.value;
        // A value the reader does not take is kept as read; one it takes is written last in a
        // new file.
        const QString written = file.NotTaken() ? file.Written(Edition::Main123)
                                                : ServerTabTable::Text(file.values, Edition::Main123);
        // DynDnsSetup is the edition's last variable, so its line has to end the text in both ways
        // of writing.
        EXPECT_TRUE(written.endsWith(Line("DynDnsSetup", d.written)))
            << d.value << " " << written.toStdString();
    }
}
