/*
 * Turns the two-field records of server.tab into the values the settings pages show, and turns
 * those values back into rows for the file. A table built once pairs each variable with its
 * controls, a read rule, a write rule and the editions that have it. Designed gives the starting
 * values, Read lets the file's lines overwrite them, and WrittenOf runs the write rules to give
 * the text each variable would have now. Rows compares that text with the text taken after
 * reading: an unchanged variable keeps its lines, a changed one is written anew. A write rule that
 * gives no value means the variable has no line.
 */
#include "ServerTabTable.h"

#include "ServerTabLists.h"

#include <QHash>
#include <QSet>
#include <utility>

namespace {

using Values = ServerTabValues;
using Context = ServerTabContext;
using Edition = ServerTabEdition;
using Out = std::optional<QString>;
using Variable = ServerTabTable::Variable;

// One bit for each edition, with Main lowest, then Main123, Main124 and Main125. A variable with
// kFrom124 (0b1100) therefore exists in the two newest editions and kUpTo123 (0b0011) in the two
// oldest.
constexpr unsigned kAll = 0b1111;
constexpr unsigned k125 = 0b1000;
constexpr unsigned k124 = 0b0100;
constexpr unsigned kFrom124 = 0b1100;
constexpr unsigned kFrom123 = 0b1110;
constexpr unsigned kUpTo123 = 0b0011;

double Number(const QString& text) {
    return ServerTable::LeadingValue(text);
}
QString NumberText(double value) {
    return ServerTable::NumberText(value);
}
QString L(const char* text) {
    return QString::fromLatin1(text);
}

// The read rule of a box that takes the value as it stands.
ServerTabTable::ReadRule TakesValue(const QString& box) {
    // The box name is captured by copy because the rule outlives this call: it is stored in the
    // static table.
    return [box](Values& v, const QString& value, Context&, Edition) {
        v.texts[box] = value;
        return true;
    };
}

// A box that takes the value; written trimmed always, or only when not blank.
Variable TextBox(const char* name, const char* box, bool always, unsigned editions = kAll) {
    const QString b = L(box);
    return {L(name),
            {b},
            TakesValue(b),
            [b, always](const Values& v, Edition) -> Out {
                const QString text = v.text(b).trimmed();
                // An empty text and no value mean different things to Rows. A changed "always" box
                // that was blanked keeps a line with an empty value, while for the other boxes the
                // line is dropped.
                if (always || !text.isEmpty()) return text;
                return std::nullopt;
            },
            editions};
}

// A check box for the flag "1": written "1" when checked, or "0" when cleared for the boxes that
// start checked.
Variable Flag(const char* name, const char* box, bool writtenCleared, unsigned editions = kAll) {
    const QString b = L(box);
    return {L(name),
            {b},
            [b](Values& v, const QString& value, Context&, Edition) {
                // Just the exact text "1" checks the box; "0", "yes" or an empty value clear it.
                v.checks[b] = value == QLatin1String("1");
                return true;
            },
            [b, writtenCleared](const Values& v, Edition) -> Out {
                // Writes only the state that differs from the one the box starts in. With
                // writtenCleared false a checked box gives "1" and a cleared one nothing; with it
                // true a cleared box gives "0" and a checked one nothing.
                if (v.checked(b) != writtenCleared) return writtenCleared ? L("0") : L("1");
                return std::nullopt;
            },
            editions};
}

// A check box governing a number box: a number above 0 checks it and fills the box; `cap` above 0
// then holds the box to it (marking the file). Written while checked.
Variable Governed(const char* name, const char* box, const char* text, double cap = 0) {
    const QString b = L(box), t = L(text);
    return {L(name),
            {b, t},
            [b, t, cap](Values& v, const QString& value, Context& c, Edition) {
                const double n = Number(value);
                // A value of 0 or below touches neither control, so both keep what they held, and
                // the rule reports the line as not taken.
                if (n > 0) {
                    v.checks[b] = true;
                    v.texts[t] = NumberText(n);
                }
                // With a cap of 1048576, a line of 2000000 first fills the box and is then cut to
                // 1048576 here. Setting corrected is what makes the cut count as a change; a cap
                // of 0 turns the test off.
                if (cap > 0 && Number(v.text(t)) > cap) {
                    v.texts[t] = NumberText(cap);
                    c.corrected = true;
                }
                return n > 0;
            },
            [b, t](const Values& v, Edition) -> Out {
                if (v.checked(b)) return v.text(t).trimmed();
                return std::nullopt;
            },
            kAll};
}

// A drop-down list: the value's number rounded selects the entry, -1 none; a number the list has
// no entry for leaves the line as read. Written when an entry above 0 is selected.
Variable Combo(const char* name, const char* combo, int entries, unsigned editions) {
    const QString c = L(combo);
    return {L(name),
            {c},
            [c, entries](Values& v, const QString& value, Context&, Edition) {
                qint64 index = 0;
                // For a list of 5 entries the accepted range is -1 to 4. A value of 5 returns
                // false before the selection is touched.
                if (!ServerTabLists::RoundedNumber(value, index) || index < -1 || index >= entries)
                    return false;
                v.combos[c] = int(index);
                return true;
            },
            [c](const Values& v, Edition) -> Out {
                const int index = v.combos.value(c, 0);
                // Entry 0 and no selection both write nothing, so moving from entry 2 back to
                // entry 0 removes the variable's line from the file.
                if (index > 0) return QString::number(index);
                return std::nullopt;
            },
            editions};
}

// A multi-line message: line breaks become `breakAs` when written.
Variable Message(const char* name, const char* box, const char* breakAs, unsigned editions = kAll) {
    const QString b = L(box), replacement = L(breakAs);
    return {L(name),
            {b},
            TakesValue(b),
            [b, replacement](const Values& v, Edition) -> Out {
                QString text = v.text(b);
                // The pair must be replaced before the single characters. Otherwise a Windows line
                // break would count twice, and "a\r\nb" with a blank as replacement would get two
                // blanks instead of one.
                text.replace(QLatin1String("\r\n"), replacement);
                text.replace(QLatin1Char('\n'), replacement);
                text.replace(QLatin1Char('\r'), replacement);
                // Trimming comes after the replacement, so a message made only of line breaks ends
                // up blank and is not written.
                text = text.trimmed();
                if (text.isEmpty()) return std::nullopt;
                return text;
            },
            editions};
}

// A list-valued variable written while its list has rows (and its check box, when it has one, is
// checked).
Variable List(const char* name, const QString& list, const char* box, ServerTabTable::ReadRule read,
              std::function<QString(const Values&, Edition)> write, unsigned editions = kAll) {
    const QString b = L(box);
    QStringList controls{list};
    // The check box is listed as a control only when the variable has one, because Designed makes
    // a starting value for each control named here.
    if (!b.isEmpty()) controls.prepend(b);
    return {L(name), controls, std::move(read),
            [list, b, write](const Values& v, Edition e) -> Out {
                // Clearing the check box suppresses the variable even while its list still has
                // rows; the rows stay in the values.
                if (v.list(list).isEmpty() || (!b.isEmpty() && !v.checked(b))) return std::nullopt;
                return write(v, e);
            },
            editions};
}

QString PermissionLetters(Edition e) {
    // The position of a letter is the index of its check box: M belongs to box 0, R to box 1, and
    // S to box 5, which only the two newer editions have. Reordering the letters would move the
    // permissions to other boxes.
    return e == Edition::Main125 || e == Edition::Main124 ? L("MRVTZS") : L("MRVTZ");
}

QString PermsBox(int i) {
    return QStringLiteral("chkDefaultSMTPPerms(%1)").arg(i);
}

// The order of the entries is the writing order: Rows uses it to decide where a variable the file
// lacks is inserted. Moving an entry therefore changes where new lines land.
QList<Variable> Build() {
    using namespace ServerTabLists;
    // These names are shared by the read and write rules below, which capture them by copy since
    // they live on after this function returns.
    const QString rdns = L("chkSMTPRDNSCheck"), rdnsText = L("txtSMTPRDNSCheck");
    const QString drop = L("optSMTPIpMapDropCode"), dropText = L("txtSMTPIpMapDropCodeSeconds");
    const QString noTls = L("chkSmtpNoTLSAuths"), noTlsText = L("txtSmtpNoTLSAuths");
    QList<Variable> t;
    t << TextBox("RootDomain", "txtPrimaryDomain", true)
      << TextBox("SmtpServerDomain", "txtSMTPServerDomain", false)
      << TextBox("POP3Domain", "txtPOP3Domain", false) << TextBox("HeloDomain", "txtHeloDomain", false)
      << TextBox("PostMaster", "txtPostmaster", true) << TextBox("ErrorsAdmin", "txtErrorAdmin", false)
      << TextBox("TempErrorsAdmin", "txtTErrorAdmin", false)
      << TextBox("Pop3SyncErrorAccount", "txtPop3SyncErrorAccount", false)
      << Flag("NotifySendLogToSender", "chkNotifySendLogToSender", false);
    t << Variable{L("NotifyMsgLinesExtra"),
                  {L("chkNotifyMsgLinesExtra"), L("txtNotifyMsgLinesExtra")},
                  [](Values& v, const QString& value, Context& c, Edition) {
                      v.checks[L("chkNotifyMsgLinesExtra")] = true;
                      const double n = Number(value);
                      // A line of 0 is replaced by 8 and flagged as corrected, so the variable
                      // counts as changed and its line is rewritten with 8.
                      v.texts[L("txtNotifyMsgLinesExtra")] = n == 0 ? L("8") : NumberText(n);
                      if (n == 0) c.corrected = true;
                      return true;
                  },
                  [](const Values& v, Edition) -> Out {
                      if (v.checked(L("chkNotifyMsgLinesExtra")))
                          return v.text(L("txtNotifyMsgLinesExtra")).trimmed();
                      return std::nullopt;
                  },
                  kAll};
    t << List(
        "NotifyTryPattern", TryPattern, "chkNotifyTryPattern",
        [](Values& v, const QString& value, Context&, Edition) { return ReadTryPattern(v, value); },
        [](const Values& v, Edition) { return WriteTryPattern(v); });
    t << Flag("CheckMailerDomain", "chkCheckMailerDomain", false)
      << Flag("DisableEmitAuthUser", "chkDisableEmitAuthUser", false)
      << Flag("AllowNullSender", "chkAllowNullSender", true)
      << Flag("EnableAuthSMTP-POP3", "chkEnableAuthSMTPPOP3", true);
    t << List(
        "DefaultSMTPGateways", Gateways, "",
        [](Values& v, const QString& value, Context&, Edition e) {
            // True for Main and Main123. The write rule makes the same test, and the two must stay
            // alike so that a list is written in the form it was read in.
            return ReadGateways(v, value, e == Edition::Main || e == Edition::Main123);
        },
        [](const Values& v, Edition e) {
            return WriteGateways(v, e == Edition::Main || e == Edition::Main123);
        });
    t << Flag("RemoveSpoolErrors", "chkRemoveSpoolErrors", false)
      << Flag("AllowSmtpVRFY", "chkAllowSMTPVrfy", false) << Flag("AllowSmtpETRN", "chkAllowSmtpETRN", false);
    t << Variable{L("SMTP-RDNSCheck"),
                  {rdns, L("optSMTPRDNSCheck"), rdnsText},
                  [=](Values& v, const QString& value, Context&, Edition) {
                      const double n = Number(value);
                      // Three cases: "1" selects option 0; a negative number selects option 1 with
                      // its size in the box, so "-5" shows 5; anything else, such as "0" or "3",
                      // is not taken and leaves the controls alone.
                      if (value == QLatin1String("1")) {
                          v.checks[rdns] = true;
                          v.options[L("optSMTPRDNSCheck")] = 0;
                      } else if (n < 0) {
                          v.checks[rdns] = true;
                          v.options[L("optSMTPRDNSCheck")] = 1;
                          v.texts[rdnsText] = NumberText(-n);
                      } else {
                          return false;
                      }
                      return true;
                  },
                  [=](const Values& v, Edition) -> Out {
                      if (!v.checked(rdns)) return std::nullopt;
                      if (v.options.value(L("optSMTPRDNSCheck")) == 0) return L("1");
                      // The sign is put back as text, so a box holding 5 gives "-5", which the
                      // read rule turns into option 1 again.
                      return L("-") + v.text(rdnsText).trimmed();
                  },
                  kAll};
    t << Variable{L("CustomSMTPMessage"),
                  {L("txtCustomSMTPMessage")},
                  [](Values& v, const QString& value, Context&, Edition) {
                      v.texts[L("txtCustomSMTPMessage")] = value.trimmed();
                      return true;
                  },
                  [](const Values& v, Edition) -> Out {
                      const QString text = v.text(L("txtCustomSMTPMessage")).trimmed();
                      if (text.isEmpty()) return std::nullopt;
                      return text;
                  },
                  kAll};
    t << Variable{L("DefaultSmtpPerms"),
                  {PermsBox(0), PermsBox(1), PermsBox(2), PermsBox(3), PermsBox(4), PermsBox(5)},
                  [](Values& v, const QString& value, Context&, Edition e) {
                      // Letters match in either case, and every box of the edition is set or
                      // cleared, so a line of "r" also clears the M box that starts checked.
                      // Letters the edition lacks are ignored.
                      const QString upper = value.toUpper();
                      const QString letters = PermissionLetters(e);
                      for (int i = 0; i < letters.size(); ++i)
                          v.checks[PermsBox(i)] = upper.contains(letters.at(i));
                      return true;
                  },
                  [](const Values& v, Edition e) -> Out {
                      QString out;
                      const QString letters = PermissionLetters(e);
                      for (int i = 0; i < letters.size(); ++i)
                          if (v.checked(PermsBox(i))) out += letters.at(i);
                      // With no box checked the result is an empty value and not a missing one, so
                      // the line stays in the file and grants no letter, rather than falling back
                      // to the starting M and R.
                      return out;
                  },
                  kAll};
    t << Variable{L("SMTP-MaxErrors"),
                  {L("chkSMTPMaxErrors"), L("txtSMTPMaxErrors")},
                  [](Values& v, const QString& value, Context&, Edition) {
                      const double n = Number(value);
                      if (n <= 0) return false;
                      v.checks[L("chkSMTPMaxErrors")] = true;
                      v.texts[L("txtSMTPMaxErrors")] = NumberText(n);
                      return true;
                  },
                  [](const Values& v, Edition) -> Out {
                      if (v.checked(L("chkSMTPMaxErrors"))) return v.text(L("txtSMTPMaxErrors")).trimmed();
                      return std::nullopt;
                  },
                  kAll};
    // The last text is what replaces a line break: "a" and "b" on two lines become "a b" in the
    // first two messages and "ab" in the third.
    t << Message("SmtpMsgIPBan", "txtSmtpMsgIPBan", " ", kFrom123)
      << Message("SmtpMsgIPBanSpammers", "txtSMTPMsgIPBanSpammers", " ")
      << Message("SmtpMsgIPBanSpamAddress", "txtSMTPMsgIPBanSpamAddress", "");
    t << Variable{L("SMTP-IpMapDropCode"),
                  {drop, dropText},
                  [=](Values& v, const QString& value, Context&, Edition) {
                      const double n = Number(value);
                      // The sign picks the option: above 0 gives option 0, 0 gives option 1, below
                      // 0 gives option 2 with the size in the box. "-30" thus shows 30 under
                      // option 2 and is written as "-30" again.
                      v.options[drop] = n > 0 ? 0 : n == 0 ? 1 : 2;
                      if (n < 0) v.texts[dropText] = NumberText(-n);
                      return true;
                  },
                  [=](const Values& v, Edition) -> Out {
                      // The fallback of -1 covers values without this option, for which nothing is
                      // written.
                      switch (v.options.value(drop, -1)) {
                      case 0:
                          return L("1");
                      case 1:
                          return L("0");
                      case 2:
                          return NumberText(-Number(v.text(dropText)));
                      default:
                          return std::nullopt;
                      }
                  },
                  kFrom123};
    t << Message("SmtpMsgIPBanMaps", "txtSMTPMsgIPBanMAPS", "");
    t << Variable{L("SmtpNoTLSAuths"),
                  {noTls, noTlsText},
                  [=](Values& v, const QString& value, Context&, Edition) {
                      if (value.isEmpty()) return false;
                      v.checks[noTls] = true;
                      v.texts[noTlsText] = value.trimmed();
                      return true;
                  },
                  [=](const Values& v, Edition) -> Out {
                      const QString text = v.text(noTlsText).trimmed();
                      // Both the check and a non-blank text are needed; a checked box with nothing
                      // in it writes no line.
                      if (v.checked(noTls) && !text.isEmpty()) return text;
                      return std::nullopt;
                  },
                  k125};
    t << List(
        "FetchHdrTags", HdrTags, "chkFetchHDRTags",
        [](Values& v, const QString& value, Context&, Edition) {
            return !value.isEmpty() && ReadHdrTags(v, value);
        },
        [](const Values& v, Edition) { return WriteHdrTags(v); });
    t << Governed("Pop3MinVirtMemSpace", "chkPOP3MinVirtMemSpace", "txtPOP3MinVirtMemSpace", 1048576)
      << Governed("SmtpMinDiskSpace", "chkSmtpMinDiskSpace", "txtSMTPMinDiskSpace", 1048576)
      << Governed("SmtpMinVirtMemSpace", "chkSmtpMinVirtMemSpace", "txtSMTPMinVirtMemSpace", 1048576);
    t << Variable{L("MaxMTAOps"),
                  {L("txtMaxMTAOPs")},
                  [](Values& v, const QString& value, Context& c, Edition) {
                      const double n = Number(value);
                      // A line of 0 becomes 16 and is flagged as corrected. Since 16 is not
                      // written, such a line disappears from the file at the next write.
                      v.texts[L("txtMaxMTAOPs")] = n == 0 ? L("16") : NumberText(n);
                      if (n == 0) c.corrected = true;
                      return true;
                  },
                  [](const Values& v, Edition) -> Out {
                      const QString text = v.text(L("txtMaxMTAOPs")).trimmed();
                      // 16 is the value the box starts with, so it is left out. The comparison is
                      // by number, not by text.
                      if (Number(text) != 16) return text;
                      return std::nullopt;
                  },
                  kAll};
    t << Combo("ReceivedHdrType", "cmbReceivedHdrType", 5, kAll);
    t << Governed("MaxMessageSize", "chkMaxMessageSize", "txtMaxMessageSize");
    t << List(
        "SmartDNSHost", DnsHosts, "",
        [](Values& v, const QString& value, Context&, Edition) { return ReadDnsHosts(v, value); },
        [](const Values& v, Edition) { return WriteDnsHosts(v); });
    t << Flag("NoSenderBounce", "chkNoSenderBounce", false);
    t << List(
        "CustMapsList", CustMaps, "",
        [](Values& v, const QString& value, Context& c, Edition) { return ReadCustMaps(v, value, c); },
        [](const Values& v, Edition) { return WriteCustMaps(v); });
    // The address control has a name prefix that Designed does not sort by, which is why its
    // starting value is set there separately.
    t << Variable{L("SmtpGwConfig"),
                  {L("cmbSmtpGwConfig"), L("chkSmtpGwConfig"), L("ipSmtpGwConfig")},
                  [](Values& v, const QString& value, Context&, Edition) {
                      return !value.isEmpty() && ReadGwConfig(v, value);
                  },
                  [](const Values& v, Edition) -> Out {
                      const QString text = WriteGwConfig(v);
                      if (text.isEmpty()) return std::nullopt;
                      return text;
                  },
                  k125};
    Variable tls = Combo("SMTP-TLS", "cmbSmtpTLS", 3, k124);
    // The plain drop-down rule is copied before tls.read is replaced, so that the new rule can
    // still call it.
    const auto combo = tls.read;
    tls.read = [combo](Values& v, const QString& value, Context& c, Edition e) {
        // Narrows the range before rounding: -1, which the plain rule would accept as no
        // selection, is refused here.
        return Number(value) > -1 && Number(value) < 3 && combo(v, value, c, e);
    };
    t << tls;
    t << Flag("EnableCTRL-TLS", "chkTlsCtrl", true, kFrom124)
      << Flag("EnablePOP3-TLS", "chkTlsPop3", true, kFrom124)
      << Flag("EnableSMTP-TLS", "chkTlsSmtp", true, kFrom124)
      << Flag("SSLWantVerify", "chkSSLWantVerify", false, kFrom124)
      << Flag("SSLWantCert", "chkSSLWantCert", false, kFrom124)
      << Flag("SSLAllowSelfSigned", "chkSSLAllowSelfSigned", false, kFrom124)
      << Flag("SSLUseCertsFile", "chkSSLUseCertsFile", false, kFrom124)
      << Flag("SSLUseCertsDir", "chkSSLUseCertsDir", false, kFrom124);
    t << Variable{L("SSLMaxCertsDepth"),
                  {L("txtSSLMaxCertsDepth")},
                  [](Values& v, const QString& value, Context&, Edition) {
                      const double n = Number(value);
                      // 250 shows as 99, 7 as 7 and -3 as 0. The corrected flag is not set, so the
                      // change alone does not mark the file, and the line keeps its 250 while the
                      // box stays at 99.
                      v.texts[L("txtSSLMaxCertsDepth")] = n >= 100 ? L("99") : n > 0 ? NumberText(n) : L("0");
                      return true;
                  },
                  [](const Values& v, Edition) -> Out {
                      const QString text = v.text(L("txtSSLMaxCertsDepth")).trimmed();
                      if (Number(text) > 0) return text;
                      return std::nullopt;
                  },
                  kFrom124};
    t << Combo("Pop3LogPasswd", "cmbPOP3LogPasswd", 3, k125);
    // One variable carries all seven controls, so a change to any of the parts rewrites the whole
    // line, and clearing the switch removes it.
    t << Variable{
        L("DynDnsSetup"),
        {L("chkDynDNSSetup"), L("txtDynDNSSetupServer"), L("txtDynDNSSetupPort"), L("txtDynDNSSetupURL"),
         L("txtDynDNSSetupUsername"), L("txtDynDNSSetupPassword"), L("txtDynDNSSetupVerify")},
        [](Values& v, const QString& value, Context& c, Edition) { return ReadDynDns(v, value, c); },
        [](const Values& v, Edition) -> Out {
            if (v.checked(L("chkDynDNSSetup"))) return WriteDynDns(v);
            return std::nullopt;
        },
        kUpTo123};
    return t;
}

} // namespace

ServerTabValues ServerTabValues::Designed(ServerTabEdition edition) {
    ServerTabValues v;
    for (const Variable& variable : ServerTabTable::Of(edition))
        for (const QString& control : variable.controls) {
            // The prefix of the control's name decides which kind of value it gets. A new control
            // with another prefix gets no starting value here.
            if (control.startsWith(QLatin1String("txt")))
                v.texts.insert(control, QString());
            else if (control.startsWith(QLatin1String("chk")))
                v.checks.insert(control, false);
            else if (control.startsWith(QLatin1String("cmb")))
                v.combos.insert(control, 0);
            else if (control.startsWith(QLatin1String("opt")))
                v.options.insert(control, 0);
            else if (control.startsWith(QLatin1String("lv")))
                v.lists.insert(control, {});
        }
    // The permissions entry names six boxes in every edition, but the older two have only five
    // letters, so the sixth is taken out again.
    if (edition == ServerTabEdition::Main || edition == ServerTabEdition::Main123)
        v.checks.remove(PermsBox(5));
    // Every Flag built with writtenCleared true must be listed here. Otherwise a variable with no
    // line in the file would show as cleared and yield "0". The test for presence skips the TLS
    // boxes in editions that lack them.
    for (const char* on : {"chkAllowNullSender", "chkEnableAuthSMTPPOP3", "chkTlsCtrl", "chkTlsPop3",
                           "chkTlsSmtp", "chkDefaultSMTPPerms(0)", "chkDefaultSMTPPerms(1)"})
        if (v.checks.contains(L(on))) v.checks[L(on)] = true;
    v.texts[L("txtMaxMTAOPs")] = L("16");
    if (v.texts.contains(L("txtSSLMaxCertsDepth"))) v.texts[L("txtSSLMaxCertsDepth")] = L("0");
    v.ipSmtpGwConfig = edition == ServerTabEdition::Main125 ? L("0.0.0.0") : QString();
    return v;
}

const QList<ServerTabTable::Variable>& ServerTabTable::All() {
    // Built at the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QList<Variable> all = Build();
    return all;
}

QList<ServerTabTable::Variable> ServerTabTable::Of(ServerTabEdition edition) {
    QList<Variable> out;
    for (const Variable& variable : All())
        if (variable.in(edition)) out << variable;
    return out;
}

ServerTabEdition ServerTabTable::EditionOf(qint32 serverVersion) {
    // Versions above 125 are treated as Main125, and everything below 123 as Main.
    if (serverVersion >= 125) return Edition::Main125;
    if (serverVersion == 124) return Edition::Main124;
    if (serverVersion == 123) return Edition::Main123;
    return Edition::Main;
}

QList<ServerTabTable::Line> ServerTabTable::Read(ServerTable& table, ServerTabValues& values,
                                                 ServerTabContext& context, ServerTabEdition edition) {
    // Keyed by lower-case name, so the file may spell a variable in any case. Variables of other
    // editions are not in the map, and their records are passed over below.
    QHash<QString, Variable> byName;
    for (const Variable& variable : Of(edition))
        byName.insert(variable.name.toLower(), variable);
    QList<Line> lines;
    for (const ServerTable::Record& record : table.Records()) {
        // Records without exactly one name and one value are not claimed, so no Line is made for
        // them.
        if (record.fields.size() != 2) continue;
        const QString name = record.fields.at(0).toLower();
        const auto variable = byName.constFind(name);
        if (variable == byName.constEnd()) continue;
        // Whether this line's value was corrected, beside whether any was.
        const bool earlier = std::exchange(context.corrected, false);
        // The key holds the record's line number, which keeps two lines of the same variable
        // apart. Their rules run in file order, so a later line overwrites what an earlier one
        // set.
        Line line{name, QStringLiteral("line:%1").arg(record.line)};
        // A line whose value the rule refuses is still recorded and claimed below, so that Rows
        // can keep it as it was.
        line.taken = variable->read(values, record.fields.at(1), context, edition);
        line.corrected = context.corrected;
        // The caller's flag ends up true if this or an earlier line was corrected, while
        // line.corrected tells of this line alone.
        context.corrected = context.corrected || earlier;
        table.Take(record, line.key);
        lines << line;
    }
    return lines;
}

ServerTabTable::Written ServerTabTable::WrittenOf(const ServerTabValues& values, ServerTabEdition edition) {
    Written written;
    for (const Variable& variable : Of(edition))
        written.insert(variable.name.toLower(), variable.write(values, edition));
    return written;
}

QList<ServerTable::Row> ServerTabTable::Rows(const ServerTabValues& values, const QList<Line>& lines,
                                             const Written& asRead, ServerTabEdition edition) {
    const QList<Variable> variables = Of(edition);
    const Written now = WrittenOf(values, edition);
    const auto unchanged = [&](const QString& name) {
        const auto read = asRead.constFind(name);
        return read != asRead.constEnd() && *read == now.value(name);
    };
    QHash<QString, QString> spelling;
    for (const Variable& variable : variables)
        spelling.insert(variable.name.toLower(), variable.name);

    // The file's lines in their order, each with its variable.
    QList<std::pair<QString, ServerTable::Row>> placed;
    QSet<QString> inFile;
    for (const Line& line : lines) {
        const bool first = !inFile.contains(line.variable);
        inFile.insert(line.variable);
        if (unchanged(line.variable)) {
            placed.append({line.variable, ServerTable::Row{line.key, {}, true}});
        } else if (first) {
            if (const Out value = now.value(line.variable))
                placed.append(
                    {line.variable, ServerTable::Row{line.key, {spelling.value(line.variable), *value}}});
        }
    }
    // A variable the file lacks goes after the lines of the nearest one before it in writing order
    // that the file has, else at the end.
    for (qsizetype v = 0; v < variables.size(); ++v) {
        const QString name = variables[v].name.toLower();
        if (inFile.contains(name) || unchanged(name)) continue;
        const Out value = now.value(name);
        if (!value) continue;
        qsizetype at = placed.size();
        bool found = false;
        for (qsizetype earlier = v - 1; earlier >= 0 && !found; --earlier) {
            const QString before = variables[earlier].name.toLower();
            for (qsizetype i = placed.size() - 1; i >= 0 && !found; --i) {
                if (placed[i].first != before) continue;
                at = i + 1;
                found = true;
            }
        }
        placed.insert(at, {name, ServerTable::Row{name, {variables[v].name, *value}}});
    }
    QList<ServerTable::Row> rows;
    rows.reserve(placed.size());
    for (auto& [variable, row] : placed)
        rows << std::move(row);
    return rows;
}

QString ServerTabTable::Text(const ServerTabValues& values, ServerTabEdition edition) {
    return ServerTable().Write(Rows(values, {}, {}, edition), ServerTable::WhenEmpty::Nothing);
}
