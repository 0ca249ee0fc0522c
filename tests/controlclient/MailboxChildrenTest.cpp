// What lies below a mailbox (variables, aliases, statistics, list members, POP3 links) on its
// own, against a scripted protocol object: what each sends and how it reads the replies.
#include "MlUsers.h"
#include "PopLnks.h"
#include "ScriptedCommands.h"
#include "UserAliases.h"
#include "UserStats.h"
#include "UserVars.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace cvcomm121;

namespace {

// Kept with its CR LF because Response holds a refused reply whole; comparing against the text
// without the line end would fail.
const QString kError = "-00012 User not found\r\n";

// The children of mailbox {7up} in domain a.com.
class MailboxChildrenTest : public ::testing::Test {
protected:
    // Gives a child what its calls need before first use: the Commands object, the domain and the
    // mailbox name. The name is passed in key form and goes out as held, so the logged calls read
    // "UserVars|a.com|{7up}", braces included.
    template <class T> std::shared_ptr<T> Child() {
        auto child = std::make_shared<T>();
        child->SetCommands(cmd);
        child->SetDomain("a.com");
        child->SetUserName("{7up}");
        return child;
    }
    // Shared by all children a test makes, so scripted replies are used up in the order they were
    // queued, whichever child calls next. A call with nothing queued counts as accepted, which is
    // why many of the Add, Save and Remove calls below have no Script before them.
    std::shared_ptr<ScriptedCommands> cmd = std::make_shared<ScriptedCommands>();
};

} // namespace

TEST_F(MailboxChildrenTest, VariablesReadSaveAndRemoveByTheRemovalValue) {
    auto vars = Child<UserVars>();
    cmd->Script(
        List({"\"2fa\"\t\"1\"", "  \"RealName\"  \t  \" Joe \"  ", "\"2FA\"\t\"dropped\"", "\"short\""}));
    vars->RefreshList();
    EXPECT_EQ(cmd->calls, QStringList({"UserVars|a.com|{7up}"}));
    // Four lines give two items: "2FA" has the key of "2fa", letter case aside, and the first one
    // wins; "short" has no value field and is passed over.
    ASSERT_EQ(vars->Count(), 2);
    const auto v = vars->Item("{2fa}");
    EXPECT_EQ(v->VarName(), "{2fa}");
    EXPECT_EQ(v->VarValue(), "1");
    EXPECT_EQ(v->Domain(), "a.com");
    EXPECT_EQ(v->UserName(), "{7up}");
    // Blanks outside the quotes go, blanks inside stay.
    EXPECT_EQ(vars->Item("RealName")->VarValue(), " Joe ");

    // A new value changes nothing until Save; Save sends the held names.
    cmd->calls.clear();
    v->VarValue("0");
    EXPECT_TRUE(cmd->calls.isEmpty());
    v->Save();
    EXPECT_EQ(cmd->calls, QStringList({"UserVarsSet|a.com|{7up}|{2fa}|0"}));
    EXPECT_EQ(v->Response(), "");
    // A refused Save does not roll the object back: VarValue stays "2" although the server turned
    // it down, so object and server can differ afterwards and Response is the sign of it.
    cmd->Script(kError);
    v->VarValue("2");
    v->Save();
    EXPECT_EQ(v->Response(), kError);
    EXPECT_EQ(v->VarValue(), "2");

    // Remove sets the variable to the removal value through the ordinary set command.
    cmd->calls.clear();
    // Remove takes the variable by reference and writes the key form back, so "2fa" becomes
    // "{2fa}" and the same variable can go straight into Exists.
    QString key = "2fa";
    vars->Remove(key);
    EXPECT_EQ(key, "{2fa}");
    // The last argument is the single value ".|rm"; its bar merely looks like the separator the
    // log puts between arguments.
    EXPECT_EQ(cmd->calls, QStringList({"UserVarsSet|a.com|{7up}|{2fa}|.|rm"}));
    EXPECT_FALSE(vars->Exists(key));

    QString name = "9lives";
    // The new item is filled from what was sent: the set command is still the last call
    // afterwards, so no list is read to build it.
    const auto added = vars->Add(name, "x");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(name, "{9lives}");
    EXPECT_EQ(cmd->calls.last(), "UserVarsSet|a.com|{7up}|{9lives}|x");
    EXPECT_EQ(added->VarName(), "{9lives}");
    EXPECT_EQ(added->Domain(), "a.com");
}

// A good refresh of these two collections does not clear Response. Count and Response therefore
// speak of different operations: one item was read, while the text still tells of the Add that
// failed before.
TEST_F(MailboxChildrenTest, VariableAndLinkRefreshesKeepAnEarlierFailure) {
    auto vars = Child<UserVars>();
    auto links = Child<PopLnks>();
    cmd->Script(kError);
    QString name = "x";
    EXPECT_EQ(vars->Add(name, "1"), nullptr);
    cmd->Script(kError);
    QString user = "bob", host = "pop.b.org";
    EXPECT_EQ(links->Add(user, host, "pw", "CLR"), nullptr);

    // Both collections draw on one queue of replies, so each list is queued right before the
    // refresh that is to read it.
    cmd->Script(List({"\"a\"\t\"1\""}));
    vars->RefreshList();
    cmd->Script(List({"\"a.com\"\t\"7up\"\t\"h\"\t\"u\"\t\"p\"\t\"CLR\"\t\"ON\""}));
    links->RefreshList();
    EXPECT_EQ(vars->Count(), 1);
    EXPECT_EQ(links->Count(), 1);
    EXPECT_EQ(vars->Response(), kError);
    EXPECT_EQ(links->Response(), kError);

    // A failing refresh replaces it and leaves the set empty, Refreshed as it was.
    cmd->Script("-00099 Other\r\n");
    vars->RefreshList();
    EXPECT_EQ(vars->Response(), "-00099 Other\r\n");
    EXPECT_EQ(vars->Count(), 0);
    EXPECT_TRUE(vars->Refreshed());
}

TEST_F(MailboxChildrenTest, AliasesMergeTwoPassesKeyedAliasAtDomain) {
    auto aliases = Child<UserAliases>();
    cmd->Script(List({"\"a.com\"\t\"sales\"\t\"7up\"", "\"a.com\"\t\"24h\"\t\"7up\""}));
    cmd->Script(List({"\"A.COM\"\t\"SALES\"\t\"7up@a.com\"", "\"b.org\"\t\"sales\"\t\"7up@a.com\"",
                      "\"c.net\"\t\"x\"\t\"bare\"", "\"c.net\"\t\"short\""}));
    aliases->RefreshList();
    EXPECT_EQ(cmd->calls, QStringList({"AliasList|a.com|*|{7up}", "AliasList|*|*|{7up@a.com}"}));
    EXPECT_TRUE(aliases->Refreshed());
    QStringList keys;
    for (const auto& a : aliases->NewEnum())
        keys << a->Alias() + "@" + a->Domain() + ">" + a->UserName();
    // The alias both passes list is kept once, as the first pass read it; the second pass's
    // full address becomes the bare name in key form.
    EXPECT_EQ(keys,
              QStringList({"sales@a.com>{7up}", "{24h}@a.com>{7up}", "sales@b.org>{7up}", "x@c.net>bare"}));

    // The whole caller's text is one name: 24h@a.com is wrapped as a whole and not found.
    QString bare = "24h@a.com";
    EXPECT_FALSE(aliases->Exists(bare));
    EXPECT_EQ(bare, "{24h@a.com}");
    QString keyed = "{24h}@a.com";
    // The braces belong to the alias part alone: the key is the alias in key form, then "@", then
    // the domain. Text in that shape is found as it stands.
    EXPECT_TRUE(aliases->Exists(keyed));
    EXPECT_EQ(RaisedNumber([&] { aliases->Remove(bare); }), platform::com::err::InvalidCall);
    cmd->calls.clear();
    aliases->Remove(keyed);
    // One key turns into two arguments, the domain and the alias, with the alias still in its
    // braces.
    EXPECT_EQ(cmd->calls, QStringList({"AliasDel|a.com|{24h}"}));
    EXPECT_EQ(aliases->Count(), 3);
}

TEST_F(MailboxChildrenTest, AliasRefreshThatFailsInEitherPass) {
    // First pass: nothing more is asked, the set stays empty.
    auto first = Child<UserAliases>();
    cmd->Script(kError);
    first->RefreshList();
    EXPECT_EQ(cmd->calls.size(), 1);
    EXPECT_EQ(first->Response(), kError);
    EXPECT_FALSE(first->Refreshed());

    // Second pass: the first pass's items stay, Refreshed does not turn true.
    auto second = Child<UserAliases>();
    cmd->Script(List({"\"a.com\"\t\"sales\"\t\"7up\""}));
    cmd->Script(kError);
    second->RefreshList();
    // Count does not show that the list is half read: one item is there, yet aliases to the full
    // address were never received. Response and Refreshed tell the difference.
    EXPECT_EQ(second->Count(), 1);
    EXPECT_EQ(second->Response(), kError);
    EXPECT_FALSE(second->Refreshed());
}

// A refresh after a refresh, the second pass failing at last: the first pass's items stay,
// whether they were read again or taken over from the refresh before.
TEST_F(MailboxChildrenTest, AliasRefreshAfterRefreshKeepsEachPassAsRead) {
    auto aliases = Child<UserAliases>();
    const QString own = List({"\"a.com\"\t\"sales\"\t\"7up\"", "\"a.com\"\t\"24h\"\t\"7up\""});
    const QString byAddress = List({"\"b.org\"\t\"sales\"\t\"7up@a.com\""});
    const auto keys = [&] {
        QStringList k;
        for (const auto& a : aliases->NewEnum())
            k << a->Alias() + "@" + a->Domain() + ">" + a->UserName();
        return k;
    };
    const QStringList all = {"sales@a.com>{7up}", "{24h}@a.com>{7up}", "sales@b.org>{7up}"};
    // The first round fills an empty collection, the second reads the same lists over items
    // already held; both must end with the same three aliases in the same order.
    for (int round = 0; round < 2; ++round) {
        cmd->Script(own);
        cmd->Script(byAddress);
        aliases->RefreshList();
        EXPECT_EQ(keys(), all);
    }
    cmd->Script(own);
    cmd->Script(kError);
    aliases->RefreshList();
    EXPECT_EQ(keys(), all.mid(0, 2));
    EXPECT_EQ(aliases->Response(), kError);
    EXPECT_TRUE(aliases->Item("{24h}@a.com"));

    // The target changes in the own domain's pass: the alias follows the line.
    cmd->Script(List({"\"a.com\"\t\"sales\"\t\"7up\"", "\"a.com\"\t\"24h\"\t\"8up\""}));
    cmd->Script(byAddress);
    aliases->RefreshList();
    // The key is made of alias and domain without the target, so {24h}@a.com keeps its key and its
    // place while its target moves from {7up} to {8up}.
    EXPECT_EQ(keys(), QStringList({"sales@a.com>{7up}", "{24h}@a.com>{8up}", "sales@b.org>{7up}"}));
}

TEST_F(MailboxChildrenTest, AliasAddInTheOwnDomainOrAnother) {
    auto aliases = Child<UserAliases>();
    struct Case {
        QString text, call, key, target;
    } cases[] = {
        {"sales", "AliasAdd|a.com|{7up}|sales", "sales@a.com", "{7up}"},
        {"24h", "AliasAdd|a.com|{7up}|{24h}", "{24h}@a.com", "{7up}"},
        {"sales@b.org", "AliasAdd|b.org|{7up@a.com}|sales", "sales@b.org", "{7up@a.com}"},
        {"help@9.net", "AliasAdd|{9.net}|{7up@a.com}|help", "help@{9.net}", "{7up@a.com}"},
    };
    for (const Case& c : cases) {
        cmd->calls.clear();
        const QString text = c.text;
        const auto added = aliases->Add(text);
        ASSERT_NE(added, nullptr) << c.text.toStdString();
        // Unlike Add of the variables, this one leaves the caller's text alone.
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(cmd->calls, QStringList({c.call}));
        EXPECT_EQ(added->UserName(), c.target);
        QString key = c.key;
        EXPECT_TRUE(aliases->Exists(key)) << c.key.toStdString();
    }
    cmd->Script("-00026 Alias already exist\r\n");
    EXPECT_EQ(aliases->Add("sales"), nullptr);
    EXPECT_EQ(aliases->Response(), "-00026 Alias already exist\r\n");
    // The collection lives through the whole loop, so the four accepted aliases add up; the
    // refused fifth adds nothing.
    EXPECT_EQ(aliases->Count(), 4);
}

TEST_F(MailboxChildrenTest, StatisticsTakeOnlyTheirExactNames) {
    auto stats = Child<UserStats>();
    // Names are matched with their letter case, unlike collection keys: "mailboxsize" is ignored
    // and 1024 stands. "LastLoginIP" without a value leaves that statistic empty, an unknown name
    // is passed over, and a third field such as "more" is not read.
    cmd->Script(
        List({"\"MailboxSize\"\t  \"1024\"  ", "\"mailboxsize\"\t\"9999\"", "\"MailboxMessages\"\t\"3\"",
              "\"LastLoginIP\"", "\"Other\"", "\"RealAddress\"\t\"7up@a.com\"\t\"more\""}));
    stats->RefreshList();
    EXPECT_EQ(cmd->calls, QStringList({"UserStat|a.com|{7up}"}));
    EXPECT_TRUE(stats->Refreshed());
    EXPECT_EQ(stats->MailboxSize(), "1024");
    EXPECT_EQ(stats->MailboxMessages(), "3");
    EXPECT_EQ(stats->RealAddress(), "7up@a.com");
    EXPECT_EQ(stats->LastLoginIP(), "");
    EXPECT_EQ(stats->LastLoginTimeDate(), "");

    // A later reply that leaves a statistic out keeps its earlier value; a failure changes none.
    cmd->Script(List({"\"LastLoginIP\"\t\"10.0.0.9\""}));
    stats->RefreshList();
    EXPECT_EQ(stats->MailboxSize(), "1024");
    EXPECT_EQ(stats->LastLoginIP(), "10.0.0.9");
    cmd->Script(kError);
    stats->RefreshList();
    EXPECT_EQ(stats->Response(), kError);
    EXPECT_EQ(stats->LastLoginIP(), "10.0.0.9");
    stats->ResetResponse();
    EXPECT_EQ(stats->Response(), "");
}

TEST_F(MailboxChildrenTest, MembersUpperCasedPermissionsAndKeyedAddresses) {
    auto members = Child<MlUsers>();
    // Three lines give two members: the second address equals the first, letter case aside, so Ann
    // keeps "R" and the "W" is dropped.
    cmd->Script(List({"\"Ann@x.com\"\t\"R\"", "\"ann@X.COM\"\t\"W\"", "\"9x@y.org\"\t\"RW\""}));
    members->RefreshList();
    EXPECT_EQ(cmd->calls, QStringList({"MlUserList|a.com|{7up}"}));
    ASSERT_EQ(members->Count(), 2);
    EXPECT_EQ(members->Item("ann@x.com")->Permissions(), "R");
    // Item compares the key as given and does not add braces, so a name that begins with a digit
    // must be passed in key form. Add and Remove below convert it themselves.
    EXPECT_EQ(RaisedNumber([&] { members->Item("9x@y.org"); }), platform::com::err::InvalidCall);
    const auto nine = members->Item("{9x@y.org}");
    // Domain and UserName name the mailing list the member belongs to, not the parts of the
    // member's own address.
    EXPECT_EQ(nine->Domain(), "a.com");
    EXPECT_EQ(nine->UserName(), "{7up}");

    cmd->calls.clear();
    QString address = "8ball@z.net", permissions = "rw";
    // Both variables are rewritten, the address to its key form and the permissions to upper case,
    // and the call and the new item carry the same converted texts.
    const auto added = members->Add(address, permissions);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(cmd->calls, QStringList({"MlUserAdd|a.com|{7up}|{8ball@z.net}|RW"}));
    EXPECT_EQ(address, "{8ball@z.net}");
    EXPECT_EQ(permissions, "RW");
    EXPECT_EQ(added->Permissions(), "RW");
    EXPECT_EQ(added->MailAddress(), "{8ball@z.net}");

    // Remove looks the member up first and sends its own names.
    cmd->calls.clear();
    QString missing = "nobody@x.com";
    EXPECT_EQ(RaisedNumber([&] { members->Remove(missing); }), platform::com::err::InvalidCall);
    EXPECT_TRUE(cmd->calls.isEmpty());
    cmd->Script("-00053 Mailing list user not found\r\n");
    QString nineKey = "9x@y.org";
    members->Remove(nineKey);
    EXPECT_EQ(nineKey, "{9x@y.org}");
    EXPECT_EQ(cmd->calls, QStringList({"MlUserDel|a.com|{7up}|{9x@y.org}"}));
    EXPECT_EQ(members->Response(), "-00053 Mailing list user not found\r\n");
    // Two members listed and one added: the refused delete dropped nobody, though it still rewrote
    // nineKey.
    EXPECT_EQ(members->Count(), 3);
}

TEST_F(MailboxChildrenTest, LinksReadTheirStateAndKeyByRemoteAccount) {
    auto links = Child<PopLnks>();
    // The seventh field is the state, and a link is off when it reads exactly OFF: "off", " OFF "
    // with its blanks, and the empty text all leave it on. The account named "ON" in the third
    // line shows that the state is taken by position.
    cmd->Script(List({
        "\"a.com\"\t\"7up\"\t\"pop.b.org\"\t\"bob\"\t\"pw\"\t\"CLR\"\t\"OFF\"",
        "\"a.com\"\t\"7up\"\t\"10.0.0.1\"\t\"carl\"\t\"pw\"\t\"APOP,Leave\"\t\"off\"",
        "\"a.com\"\t\"7up\"\t\"h.net\"\t\"ON\"\t\"pw\"\t\"CLR\"\t\"ON\"",
        "\"a.com\"\t\"7up\"\t\"h2.net\"\t\"dave\"\t\"pw\"\t\"CLR\"\t\" OFF \"", // blanks inside the quotes
        "\"a.com\"\t\"7up\"\t\"h3.net\"\t\"eve\"\t\"pw\"\t\"CLR\"\t\"\"",
        "\"a.com\"\t\"7up\"\t\"POP.B.ORG\"\t\"BOB\"\t\"other\"\t\"CLR\"\t\"ON\"",
        "\"a.com\"\t\"7up\"\t\"short\"",
    }));
    links->RefreshList();
    EXPECT_EQ(cmd->calls, QStringList({"PopLnkList|a.com|{7up}"}));
    QStringList seen;
    for (const auto& l : links->NewEnum())
        seen << l->ExternalUserName() + "@" + l->ExternalDomain() + (l->Enabled() ? " on" : " off");
    // Seven lines give five links: BOB at POP.B.ORG has the key of the first line, letter case
    // aside, and the line ending at "short" has too few fields.
    EXPECT_EQ(seen, QStringList({"bob@pop.b.org off", "carl@{10.0.0.1} on", "ON@h.net on", "dave@h2.net on",
                                 "eve@h3.net on"}));
    const auto carl = links->Item("{carl@10.0.0.1}");
    EXPECT_EQ(carl->AuthType(), "APOP,Leave");
    EXPECT_EQ(carl->Domain(), "a.com");
    EXPECT_EQ(carl->UserName(), "{7up}");
    EXPECT_EQ(carl->ExternalPassword(), "pw");

    QString ip = "carl@10.0.0.1";
    EXPECT_TRUE(links->Exists(ip));
    EXPECT_EQ(ip, "{carl@10.0.0.1}");

    // Enabled is only stored until SaveEnabled sends it, 1 or 0 first.
    cmd->calls.clear();
    const auto bob = links->Item("bob@pop.b.org");
    bob->Enabled(true);
    EXPECT_TRUE(cmd->calls.isEmpty());
    bob->SaveEnabled();
    carl->Enabled(false);
    // A refusal leaves the link as the caller set it: Enabled stays false although the server did
    // not accept the change. The reply lands in this link's own Response, and bob's stays empty.
    cmd->Script("-00046 POP3 link not found\r\n");
    carl->SaveEnabled();
    EXPECT_EQ(cmd->calls, QStringList({"PopLnkEnable|a.com|{7up}|pop.b.org|bob|1",
                                       "PopLnkEnable|a.com|{7up}|{10.0.0.1}|carl|0"}));
    EXPECT_EQ(bob->Response(), "");
    EXPECT_EQ(carl->Response(), "-00046 POP3 link not found\r\n");
    EXPECT_FALSE(carl->Enabled());
}

TEST_F(MailboxChildrenTest, LinkAddAndRemove) {
    auto links = Child<PopLnks>();
    QString user = "7z", host = "192.168.0.1";
    // Add takes the account before the host, while the protocol call has the host first; both
    // variables come back in key form.
    const auto added = links->Add(user, host, "secret", "APOP");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(user, "{7z}");
    EXPECT_EQ(host, "{192.168.0.1}");
    EXPECT_EQ(cmd->calls, QStringList({"PopLnkAdd|a.com|{7up}|{192.168.0.1}|{7z}|secret|APOP"}));
    // A link just added counts as enabled without a list having been read.
    EXPECT_TRUE(added->Enabled());
    EXPECT_EQ(added->Domain(), "a.com");
    EXPECT_EQ(added->UserName(), "{7up}");
    EXPECT_EQ(added->ExternalPassword(), "secret");
    EXPECT_EQ(added->AuthType(), "APOP");
    // The key takes the braces off each name before the whole is put in key form.
    QString key = "7z@192.168.0.1";
    EXPECT_TRUE(links->Exists(key));
    EXPECT_EQ(key, "{7z@192.168.0.1}");
    // The item keeps its own Commands object.
    cmd->calls.clear();
    added->SaveEnabled();
    EXPECT_EQ(cmd->calls, QStringList({"PopLnkEnable|a.com|{7up}|{192.168.0.1}|{7z}|1"}));

    cmd->calls.clear();
    QString missing = "nobody@h.net";
    EXPECT_EQ(RaisedNumber([&] { links->Remove(missing); }), platform::com::err::InvalidCall);
    EXPECT_TRUE(cmd->calls.isEmpty());
    // The key holds account and host inside one pair of braces, yet the call sends them apart,
    // each in its own key form, as the link holds them.
    links->Remove(key);
    EXPECT_EQ(cmd->calls, QStringList({"PopLnkDel|a.com|{7up}|{192.168.0.1}|{7z}"}));
    EXPECT_EQ(links->Count(), 0);
}
