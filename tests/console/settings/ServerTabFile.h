/*
 * Supplies one server settings file in three matching forms: the text to load, what each control
 * should show for it, and the text expected once every variable has been written again. The loaded
 * text and the written text both start from the same list of lines, one adding repeats at the end
 * and the other replacing single lines. The shown values are kept by hand, so a change to a line
 * has to be carried into them, and into the replacements where that line is rewritten.
 */
#pragma once

#include <QString>
#include <QStringList>

// A server.tab of a 1.25 server with every variable the editor knows, a comment, a variable it
// does not know ("smtpconfig") and repeats: the second HeloDomain wins, the second SmartDNSHost
// adds its host. No value in it needs a correction.
inline QStringList EveryVariableLines() {
    // Some values are deliberately not in the form they are written back in: "smtpserverdomain" is
    // in lower case, and "8, 1,4" is unsorted and has a space. The expected output looks these
    // lines up by their full text, so each must stay identical in both places.
    return {
        "# Corvane server settings",
        "\"RootDomain\"\t\"example.com\"",
        "\"smtpserverdomain\"\t\"smtp.example.com\"",
        "\"POP3Domain\"\t\"pop.example.com\"",
        "\"HeloDomain\"\t\"helo.example.com\"",
        "\"PostMaster\"\t\"root@example.com\"",
        "\"ErrorsAdmin\"\t\"errors@example.com\"",
        "\"TempErrorsAdmin\"\t\"temp@example.com\"",
        "\"Pop3SyncErrorAccount\"\t\"sync@example.com\"",
        "\"NotifySendLogToSender\"\t\"1\"",
        "\"NotifyMsgLinesExtra\"\t\"12\"",
        "\"NotifyTryPattern\"\t\"8, 1,4\"",
        "\"CheckMailerDomain\"\t\"1\"",
        "\"DisableEmitAuthUser\"\t\"1\"",
        "\"AllowNullSender\"\t\"0\"",
        "\"EnableAuthSMTP-POP3\"\t\"0\"",
        "\"DefaultSMTPGateways\"\t\"gw1:2525,NeedTLS=2,OutBind=10.0.0.1;gw2\"",
        "\"RemoveSpoolErrors\"\t\"1\"",
        "\"AllowSmtpVRFY\"\t\"1\"",
        "\"AllowSmtpETRN\"\t\"1\"",
        "\"SMTP-RDNSCheck\"\t\"-10\"",
        "\"CustomSMTPMessage\"\t\"Go away\"",
        "\"DefaultSmtpPerms\"\t\"MRZ\"",
        "\"SMTP-MaxErrors\"\t\"6\"",
        "\"SmtpMsgIPBan\"\t\"Banned\"",
        "\"SmtpMsgIPBanSpammers\"\t\"Spammer\"",
        "\"SmtpMsgIPBanSpamAddress\"\t\"Bad address\"",
        "\"SMTP-IpMapDropCode\"\t\"-20\"",
        "\"SmtpMsgIPBanMaps\"\t\"Listed\"",
        "\"SmtpNoTLSAuths\"\t\"plain,login\"",
        "\"FetchHdrTags\"\t\"+from,to\"",
        "\"Pop3MinVirtMemSpace\"\t\"48000\"",
        "\"SmtpMinDiskSpace\"\t\"64000\"",
        "\"SmtpMinVirtMemSpace\"\t\"32000\"",
        "\"MaxMTAOps\"\t\"20\"",
        "\"ReceivedHdrType\"\t\"3\"",
        "\"MaxMessageSize\"\t\"10240\"",
        "\"SmartDNSHost\"\t\"ns1:udp\"",
        "\"NoSenderBounce\"\t\"1\"",
        "\"CustMapsList\"\t\"rbl1.:1,rbl2.:0,rbl3.:-30\"",
        "\"smtpconfig\"\t\"mail-auth\"",
        "\"SmtpGwConfig\"\t\"NeedTLS=1,OutBind=192.168.1.5\"",
        "\"EnableCTRL-TLS\"\t\"0\"",
        "\"EnablePOP3-TLS\"\t\"0\"",
        "\"EnableSMTP-TLS\"\t\"0\"",
        "\"SSLWantVerify\"\t\"1\"",
        "\"SSLWantCert\"\t\"1\"",
        "\"SSLAllowSelfSigned\"\t\"1\"",
        "\"SSLUseCertsFile\"\t\"1\"",
        "\"SSLUseCertsDir\"\t\"1\"",
        "\"SSLMaxCertsDepth\"\t\"7\"",
        "\"Pop3LogPasswd\"\t\"2\"",
    };
}

inline QString ServerTabOfEveryVariable() {
    // Kept apart from the main lines because they exist in the loaded file alone; once written,
    // their values are merged into the first line of the same variable.
    const QStringList repeats = {
        "\"HeloDomain\"\t\"helo2.example.com\"",
        "\"SmartDNSHost\"\t\"ns2:tcp\"",
    };
    // join() puts line ends between the lines, so the last one needs its own to be a complete
    // record.
    return (EveryVariableLines() + repeats).join("\r\n") + "\r\n";
}

// What the controls show for that file, control by control: a text box's text, a check box's or
// an option's state, a drop-down list's entry, a list's rows (key, texts and tag joined by "|",
// rows by " / ").
struct ShownControl {
    // A number in brackets picks one control out of a group of the same name, as in
    // chkDefaultSMTPPerms(4).
    const char* control;
    const char* shown;
};
// Signs and lists are split over several controls. "-10" for SMTP-RDNSCheck ticks the box, selects
// option 1 and shows 10 without its sign; "-20" for SMTP-IpMapDropCode gives option 2 and 20
// seconds. "MRZ" ticks the permission boxes 0, 1 and 4. "gw2" has no options of its own, so its
// row shows port 25, Unencrypted and (default).
inline const QList<ShownControl>& ShownForEveryVariable() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. List rows follow the page and not the file: the try pattern appears as 1, 4, 8,
    // "+from" becomes from with "Yes", and map names lose their final dot. The tag of a map row is
    // the raw code, so "rbl3.:-30" shows "Delay 30 seconds" and keeps -30.
    static const QList<ShownControl> shown = {
        {"txtPrimaryDomain", "example.com"},
        {"txtSMTPServerDomain", "smtp.example.com"},
        {"txtPOP3Domain", "pop.example.com"},
        {"txtHeloDomain", "helo2.example.com"},
        {"txtPostmaster", "root@example.com"},
        {"txtErrorAdmin", "errors@example.com"},
        {"txtTErrorAdmin", "temp@example.com"},
        {"txtPop3SyncErrorAccount", "sync@example.com"},
        {"chkNotifySendLogToSender", "1"},
        {"chkNotifyMsgLinesExtra", "1"},
        {"txtNotifyMsgLinesExtra", "12"},
        {"chkNotifyTryPattern", "1"},
        {"lvNotifyTryPattern", "D:1|1| / D:4|4| / D:8|8|"},
        {"chkCheckMailerDomain", "1"},
        {"chkDisableEmitAuthUser", "1"},
        {"chkAllowNullSender", "0"},
        {"chkEnableAuthSMTPPOP3", "0"},
        {"lvDefaultSMTPGateways", "gw1|gw1|2525|Require TLS|10.0.0.1| / gw2|gw2|25|Unencrypted|(default)|"},
        {"chkRemoveSpoolErrors", "1"},
        {"chkAllowSMTPVrfy", "1"},
        {"chkAllowSmtpETRN", "1"},
        {"chkSMTPRDNSCheck", "1"},
        {"optSMTPRDNSCheck", "1"},
        {"txtSMTPRDNSCheck", "10"},
        {"txtCustomSMTPMessage", "Go away"},
        {"chkDefaultSMTPPerms(0)", "1"},
        {"chkDefaultSMTPPerms(1)", "1"},
        {"chkDefaultSMTPPerms(2)", "0"},
        {"chkDefaultSMTPPerms(3)", "0"},
        {"chkDefaultSMTPPerms(4)", "1"},
        {"chkDefaultSMTPPerms(5)", "0"},
        {"chkSMTPMaxErrors", "1"},
        {"txtSMTPMaxErrors", "6"},
        {"txtSmtpMsgIPBan", "Banned"},
        {"txtSMTPMsgIPBanSpammers", "Spammer"},
        {"txtSMTPMsgIPBanSpamAddress", "Bad address"},
        {"optSMTPIpMapDropCode", "2"},
        {"txtSMTPIpMapDropCodeSeconds", "20"},
        {"txtSMTPMsgIPBanMAPS", "Listed"},
        {"chkSmtpNoTLSAuths", "1"},
        {"txtSmtpNoTLSAuths", "plain,login"},
        {"chkFetchHDRTags", "1"},
        {"lvFetchHDRTags", "from|from|Yes| / to|to|No|"},
        {"chkPOP3MinVirtMemSpace", "1"},
        {"txtPOP3MinVirtMemSpace", "48000"},
        {"chkSmtpMinDiskSpace", "1"},
        {"txtSMTPMinDiskSpace", "64000"},
        {"chkSmtpMinVirtMemSpace", "1"},
        {"txtSMTPMinVirtMemSpace", "32000"},
        {"txtMaxMTAOPs", "20"},
        {"cmbReceivedHdrType", "3"},
        {"chkMaxMessageSize", "1"},
        {"txtMaxMessageSize", "10240"},
        {"lvSmartDNSHost", "ns1|ns1|UDP| / ns2|ns2|TCP|"},
        {"chkNoSenderBounce", "1"},
        {"lvCustMapsList", "PARAM-1|rbl1|Disconnect|1 / PARAM-2|rbl2|Require Authentication|0 / "
                           "PARAM-3|rbl3|Delay 30 seconds|-30"},
        {"cmbSmtpGwConfig", "1"},
        {"chkSmtpGwConfig", "1"},
        {"ipSmtpGwConfig", "192.168.1.5"},
        {"chkTlsCtrl", "0"},
        {"chkTlsPop3", "0"},
        {"chkTlsSmtp", "0"},
        {"chkSSLWantVerify", "1"},
        {"chkSSLWantCert", "1"},
        {"chkSSLAllowSelfSigned", "1"},
        {"chkSSLUseCertsFile", "1"},
        {"chkSSLUseCertsDir", "1"},
        {"txtSSLMaxCertsDepth", "7"},
        {"cmbPOP3LogPasswd", "2"},
    };
    return shown;
}

// The same file with every variable written anew: each variable's line in the table's spelling
// in the place of its first line, the repeats folded into it, the comment and the unknown line
// kept before the line they preceded.
inline QString ServerTabOfEveryVariableWritten() {
    // Starts without the repeats, so what is left to do is to change the lines whose written form
    // differs; every other line, the comment and "smtpconfig" included, is expected back
    // unchanged.
    QStringList lines = EveryVariableLines();
    // Finds a line by its whole text. indexOf() gives -1 when there is no match, which is not a
    // valid index, so `from` must be copied exactly from EveryVariableLines().
    auto replace = [&](const char* from, const char* to) { lines[lines.indexOf(from)] = to; };
    replace("\"smtpserverdomain\"\t\"smtp.example.com\"", "\"SmtpServerDomain\"\t\"smtp.example.com\"");
    // The later value wins but takes the place of the first line: helo2.example.com stands where
    // helo.example.com stood.
    replace("\"HeloDomain\"\t\"helo.example.com\"", "\"HeloDomain\"\t\"helo2.example.com\"");
    replace("\"NotifyTryPattern\"\t\"8, 1,4\"", "\"NotifyTryPattern\"\t\"1,4,8\"");
    // Here the repeat adds to the value instead of replacing it, so both hosts end up in one line,
    // joined by a comma in file order.
    replace("\"SmartDNSHost\"\t\"ns1:udp\"", "\"SmartDNSHost\"\t\"ns1:udp,ns2:tcp\"");
    return lines.join("\r\n") + "\r\n";
}
