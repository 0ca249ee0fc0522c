// Domains, Users, User and UserSearch on their own, against a scripted protocol object: what
// each sends, how it reads the replies and how the tree below a domain and a mailbox is wired.
#include "CmdAliases.h"
#include "DomainAliases.h"
#include "Domains.h"
#include "MlUsers.h"
#include "ObjectModel.h"
#include "PopLnks.h"
#include "ScriptedCommands.h"
#include "UserAliases.h"
#include "UserSearch.h"
#include "UserStats.h"
#include "UserVars.h"
#include "Users.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace cvcomm121;

namespace {

// All objects of a test talk to one ScriptedCommands. Scripted replies are used up in the order
// they were queued, a call with none queued is answered as accepted, and each call is recorded as
// its name and arguments joined by "|".
class ModelTest : public ::testing::Test {
protected:
    // Builds a list with no domain object above it. The Commands object and the domain are set
    // first because RefreshList needs both for its request.
    std::shared_ptr<Users> UsersOf(const QString& domain) {
        auto users = std::make_shared<Users>();
        users->SetCommands(cmd);
        users->SetDomain(domain);
        return users;
    }
    // Reads a single account from one list line and clears the recorded calls, so a test sees just
    // its own. The account outlives the list it came from, which ends with this function.
    std::shared_ptr<User> OneUser(const QString& line) {
        auto users = UsersOf("a.com");
        cmd->Script(List({line}));
        users->RefreshList();
        cmd->calls.clear();
        return std::dynamic_pointer_cast<User>(users->NewEnum().value(0));
    }
    std::shared_ptr<ScriptedCommands> cmd = std::make_shared<ScriptedCommands>();
};

} // namespace

TEST_F(ModelTest, DomainsAreKeyedInKeyFormAndWiredToTheirChildren) {
    Domains domains;
    domains.SetCommands(cmd);
    // Four lines give two items: "A.COM" repeats a.com in another letter case, and the bare x
    // yields nothing. A name that begins with a digit is held in braces, so 1b.net becomes
    // {1b.net}.
    cmd->Script(List({"\"a.com\"", "\"1b.net\"", "\"A.COM\"", "x"}));
    domains.RefreshList();
    EXPECT_EQ(cmd->calls, QStringList({"DomainList|*"}));
    ASSERT_EQ(domains.Count(), 2);
    const auto list = domains.NewEnum();
    EXPECT_EQ(list[0]->DomainName(), "a.com");
    EXPECT_EQ(list[1]->DomainName(), "{1b.net}");

    // Item wants the key form and raises an error for the bare name, while Exists converts its
    // argument and writes the result back, after which the variable can be passed to Item.
    EXPECT_EQ(RaisedNumber([&] { domains.Item("1b.net"); }), platform::com::err::InvalidCall);
    QString bare = "1b.net";
    EXPECT_TRUE(domains.Exists(bare));
    EXPECT_EQ(bare, "{1b.net}");

    for (const auto& d : list) {
        EXPECT_EQ(d->Users()->Domain(), d->DomainName());
        EXPECT_EQ(d->DomainAliases()->Domain(), d->DomainName());
        EXPECT_EQ(d->CmdAliases()->Domain(), d->DomainName());
        // The children must hold the very same Commands object, not an equal one, since that is
        // what carries their requests.
        EXPECT_EQ(std::dynamic_pointer_cast<Users>(d->Users())->GetCommands(), cmd);
        EXPECT_EQ(std::dynamic_pointer_cast<DomainAliases>(d->DomainAliases())->GetCommands(), cmd);
        EXPECT_EQ(std::dynamic_pointer_cast<CmdAliases>(d->CmdAliases())->GetCommands(), cmd);
        // Wiring a child reads nothing: it stays empty and not refreshed until its own RefreshList
        // is called.
        EXPECT_EQ(d->Users()->Count(), 0);
        EXPECT_FALSE(d->Users()->Refreshed());
    }

    // A refresh keeps the domains it lists again, with their children.
    const auto oldUsers = list[0]->Users();
    cmd->Script(List({"\"a.com\""}));
    domains.RefreshList();
    EXPECT_EQ(domains.Item("a.com")->Users(), oldUsers);
}

// A refresh keeps the account, domain or alias of every entry it lists again, whoever holds it:
// the line sets what it says (password, type, domain) and the current Commands object, and what
// was read below the item or set on it stays, so a window working below a list refreshed above it
// goes on with the objects it read. An entry listed anew is a new item.
TEST_F(ModelTest, ItemsListedAgainKeepWhatWasReadBelowThem) {
    auto users = UsersOf("a.com");
    cmd->Script(List({"\"a.com\"\t\"joe\"\t\"pw\"\t\"U\"", "\"a.com\"\t\"ann\"\t\"x\"\t\"U\""}));
    users->RefreshList();
    // Bare addresses, compared and not followed. A shared pointer here would itself be a holder,
    // and the item has to survive when the list alone holds it.
    const IUser* const joeBefore = users->Item("joe").get();
    const IUser* const annBefore = users->Item("ann").get();
    std::shared_ptr<IUserAliases> heldChild;
    {
        const auto joe = std::dynamic_pointer_cast<User>(users->Item("joe"));
        joe->Password("changed");
        cmd->Script(List({"text"}));
        joe->GetMailProc();
        cmd->Script(List({"\"b.com\"\t\"joe\""}));
        joe->GetExternalAlias();
        // Marks the item with an answer of its own, to show below that refreshing the list does
        // not clear it.
        joe->SetResponse("-1 earlier");
        heldChild = joe->UserAliases();
        // The aliases naming joe by name, then those naming him by address.
        cmd->Script(List({"\"a.com\"\t\"sales\"\t\"joe\""}));
        cmd->Script(List({}));
        heldChild->RefreshList();
        ASSERT_TRUE(joe->MailProcRefreshed() && joe->ExtAliasRefreshed());
        // Touches ann's Stats while she is still in a.com, so the later check for b.com is about a
        // child that had to be updated.
        users->Item("ann")->Stats();
    }
    // A second Commands object makes it visible whether the refresh passes the current one down to
    // kept items and their children.
    auto other = std::make_shared<ScriptedCommands>();
    users->SetCommands(other);
    // A new account at the top: every listed account moves down a place.
    other->Script(List({"\"a.com\"\t\"abe\"\t\"n\"\t\"U\"", "\"a.com\"\t\"joe\"\t\"pw\"\t\"U\"",
                        "\"b.com\"\t\"ann\"\t\"\"\t\"M\""}));
    users->RefreshList();
    ASSERT_EQ(users->Count(), 3);
    const auto joe = std::dynamic_pointer_cast<User>(users->Item("joe"));
    const auto ann = std::dynamic_pointer_cast<User>(users->Item("ann"));
    ASSERT_EQ(joe.get(), joeBefore);
    ASSERT_EQ(ann.get(), annBefore);
    // The line's password wins over "changed", which was set on the object but not saved to the
    // server.
    EXPECT_EQ(joe->Password(), "pw");
    EXPECT_EQ(joe->MailProc(), "text\r\n");
    EXPECT_TRUE(joe->MailProcRefreshed());
    EXPECT_EQ(joe->ExternalAlias(), "joe@b.com");
    EXPECT_TRUE(joe->ExtAliasRefreshed());
    EXPECT_EQ(joe->Response(), "-1 earlier");
    EXPECT_EQ(joe->GetCommands(), other);
    EXPECT_EQ(joe->UserAliases(), heldChild);
    EXPECT_EQ(heldChild->Count(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<UserAliases>(joe->UserAliases())->GetCommands(), other);
    EXPECT_EQ(ann->Domain(), "b.com");
    // The empty field in the new line clears the earlier "x"; it does not count as "nothing said"
    // and leave the old password standing.
    EXPECT_TRUE(ann->Password().isNull());
    EXPECT_EQ(ann->UserType(), "M");
    EXPECT_EQ(ann->Stats()->Domain(), "b.com");
    // abe was not listed before, so this is a fresh item with nothing read below it.
    EXPECT_FALSE(users->Item("abe")->UserVars()->Refreshed());

    Domains domains;
    domains.SetCommands(cmd);
    cmd->Script(List({"\"a.com\"", "\"2go.org\""}));
    domains.RefreshList();
    const IDomain* const aBefore = domains.Item("a.com").get();
    const auto heldUsers = domains.Item("a.com")->Users();
    cmd->Script(List({"\"a.com\"\t\"joe\"\t\"pw\"\t\"U\""}));
    heldUsers->RefreshList();
    domains.SetCommands(other);
    // The list before, then with a.com moved below a new domain.
    for (const QStringList& listed :
         {QStringList{"\"a.com\"", "\"2go.org\""}, QStringList{"\"0.net\"", "\"2go.org\"", "\"a.com\""}}) {
        other->Script(List(listed));
        domains.RefreshList();
        // Items are matched by key and not by place: in the second list a.com moves from first to
        // last and is still the same object.
        ASSERT_EQ(domains.Item("a.com").get(), aBefore) << listed.join(' ').toStdString();
        EXPECT_EQ(domains.Item("a.com")->Users(), heldUsers);
        // The one user read earlier is still there although no user list was asked for again, so
        // refreshing the domains leaves the lists below them alone.
        EXPECT_EQ(heldUsers->Count(), 1);
        EXPECT_TRUE(heldUsers->Refreshed());
    }
    EXPECT_EQ(std::dynamic_pointer_cast<Domain>(domains.Item("a.com"))->GetCommands(), other);
    EXPECT_EQ(std::dynamic_pointer_cast<Users>(heldUsers)->GetCommands(), other);
    EXPECT_EQ(domains.Item("{2go.org}")->DomainName(), "{2go.org}");
    EXPECT_FALSE(domains.Item("{0.net}")->Users()->Refreshed());

    DomainAliases aliases;
    aliases.SetCommands(cmd);
    aliases.SetDomain("a.com");
    cmd->Script(List({"\"a.com\"\t\"a.net\""}));
    aliases.RefreshList();
    const IDomainAlias* const aliasBefore = aliases.Item("a.net").get();
    // The list itself now belongs to another domain, yet the alias is matched by its own name. The
    // kept item takes its new domain from the line.
    aliases.SetDomain("b.com");
    cmd->Script(List({"\"b.com\"\t\"a.net\""}));
    aliases.RefreshList();
    ASSERT_EQ(aliases.Item("a.net").get(), aliasBefore);
    EXPECT_EQ(aliases.Item("a.net")->Domain(), "b.com");
}

TEST_F(ModelTest, DomainAddAndRemoveSendTheKeyFormAndWriteItBack) {
    Domains domains;
    domains.SetCommands(cmd);
    QString name = "2go.org";
    // No reply is queued, so the server accepts. The new item is added to the list without a
    // refresh, already wired to its children.
    const auto added = domains.Add(name);
    EXPECT_EQ(name, "{2go.org}");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->DomainName(), "{2go.org}");
    EXPECT_EQ(added->Users()->Domain(), "{2go.org}");
    EXPECT_FALSE(added->Users()->Refreshed());

    cmd->Script("-00105 Domain refused\r\n");
    QString other = "b.com";
    // A refused Add returns null and puts nothing in the list; the Count of 1 further down still
    // covers just the first domain.
    EXPECT_EQ(domains.Add(other), nullptr);
    EXPECT_EQ(domains.Response(), "-00105 Domain refused\r\n");

    cmd->Script("-00201 Cannot delete\r\n");
    // A bare name in another letter case still finds the entry. It gets its braces but keeps its
    // letters, so {2GO.org} is what is sent and written back.
    QString key = "2GO.org";
    domains.Remove(key);
    EXPECT_EQ(key, "{2GO.org}");
    // The entry goes only once the server has accepted the deletion. After the refusal it stays,
    // so the same key can be tried again.
    EXPECT_EQ(domains.Count(), 1);
    EXPECT_EQ(domains.Response(), "-00201 Cannot delete\r\n");
    domains.Remove(key);
    EXPECT_EQ(domains.Count(), 0);
    EXPECT_EQ(domains.Response(), "");
    // Commands takes the names in key form and removes the braces itself.
    EXPECT_EQ(cmd->calls, QStringList({"DomainAdd|{2go.org}", "DomainAdd|b.com", "DomainDel|{2GO.org}",
                                       "DomainDel|{2GO.org}"}));
}

TEST_F(ModelTest, UsersReadDomainNameTypeAndPasswordFromTheLine) {
    auto users = UsersOf("A.com");
    // Of the four lines two count: "short" has too few fields and is skipped, and "7UP" repeats
    // 7up in another letter case, so the first line's values stand. Spaces inside a password are
    // kept and a fifth field is ignored.
    cmd->Script(List({"\"a.com\"\t\"7up\"\t\" p w \"\t\"U\"", "\"a.com\"\t\"list\"\t\"\"\t\"M\"\t\"more\"",
                      "\"a.com\"\t\"short\"", "\"a.com\"\t\"7UP\"\t\"x\"\t\"U\""}));
    users->RefreshList();
    EXPECT_EQ(cmd->calls, QStringList({"UserList|A.com|*"}));
    ASSERT_EQ(users->Count(), 2);
    const auto u = std::dynamic_pointer_cast<User>(users->Item("{7up}"));
    EXPECT_EQ(u->UserName(), "{7up}");
    // The item's domain comes from the line, not from the list, whose "A.com" is what the request
    // carries.
    EXPECT_EQ(u->Domain(), "a.com");
    EXPECT_EQ(u->Password(), " p w ");
    EXPECT_EQ(u->UserType(), "U");
    EXPECT_EQ(users->Item("list")->UserType(), "M");
    EXPECT_EQ(users->Item("list")->Password(), "");

    // Names and the Commands object reach every child; the type does not.
    for (QString d : {u->UserVars()->Domain(), u->UserAliases()->Domain(), u->POP3Links()->Domain(),
                      u->MlUsers()->Domain(), u->Stats()->Domain()})
        EXPECT_EQ(d, "a.com");
    for (QString n : {u->UserVars()->UserName(), u->UserAliases()->UserName(), u->POP3Links()->UserName(),
                      u->MlUsers()->UserName(), u->Stats()->UserName()})
        EXPECT_EQ(n, "{7up}");
    EXPECT_EQ(std::dynamic_pointer_cast<UserVars>(u->UserVars())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<UserAliases>(u->UserAliases())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<PopLnks>(u->POP3Links())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<MlUsers>(u->MlUsers())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<UserStats>(u->Stats())->GetCommands(), cmd);
}

TEST_F(ModelTest, UsersAddByType) {
    auto users = UsersOf("{1b.net}");
    QString name = "9lives";
    // The name goes to the server as given, 9lives, and is put in braces only after the account is
    // accepted. Domains::Add differs, handing over the key form. The type becomes the letter M
    // here and U for a standard user.
    const auto list = users->Add(name, "secret", cvUserMailingList);
    EXPECT_EQ(name, "{9lives}");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->UserType(), "M");
    EXPECT_EQ(list->Domain(), "{1b.net}");
    EXPECT_EQ(list->Password(), "secret");
    EXPECT_EQ(list->UserVars()->UserName(), "{9lives}");

    cmd->Script("-00102 Exists\r\n");
    QString joe = "1joe";
    EXPECT_EQ(users->Add(joe, "pw", cvUserStandard), nullptr);
    EXPECT_EQ(joe, "1joe") << "left as it was when the server refuses";
    EXPECT_EQ(users->Response(), "-00102 Exists\r\n");

    QString odd = "odd";
    // A type with no letter of its own sends nothing and returns null with an empty Response, so a
    // caller has to test the returned pointer and cannot rely on Response alone.
    EXPECT_EQ(users->Add(odd, "pw", static_cast<CVUserType>(7)), nullptr);
    EXPECT_EQ(users->Response(), "");
    EXPECT_EQ(cmd->calls, QStringList({"UserAdd|{1b.net}|9lives|secret|M", "UserAdd|{1b.net}|1joe|pw|U"}));
}

TEST_F(ModelTest, UsersRemoveLooksTheAccountUpFirst) {
    auto users = UsersOf("a.com");
    cmd->Script(List({"\"B.com\"\t\"joe\"\t\"x\"\t\"U\""}));
    users->RefreshList();
    QString missing = "ann";
    // The lookup comes before the command, so an unknown key raises an error and leaves the server
    // untouched.
    EXPECT_EQ(RaisedNumber([&] { users->Remove(missing); }), platform::com::err::InvalidCall);
    EXPECT_EQ(cmd->calls.size(), 1) << "nothing sent for a missing key";
    QString joe = "JOE";
    users->Remove(joe);
    EXPECT_EQ(cmd->calls.last(), "UserDel|B.com|joe") << "the account's own names";
    EXPECT_EQ(users->Count(), 0);
}

TEST_F(ModelTest, ForgetDropsAnEntryWithoutAskingTheServer) {
    auto users = UsersOf("a.com");
    cmd->Script(List({"\"a.com\"\t\"joe\"\t\"x\"\t\"U\"", "\"a.com\"\t\"7up\"\t\"y\"\t\"U\"",
                      "\"a.com\"\t\"ann\"\t\"z\"\t\"U\""}));
    users->RefreshList();
    cmd->calls.clear();
    // As Item takes the key, in another letter case, or as a caller names it before key form.
    users->Forget("JOE");
    users->Forget("7up");
    // An unknown name is passed over quietly, where Remove would raise an error.
    users->Forget("nobody");
    EXPECT_TRUE(cmd->calls.isEmpty());
    ASSERT_EQ(users->Count(), 1);
    EXPECT_EQ(users->NewEnum().value(0)->UserName(), "ann");
    // Dropping an entry does not mark the list as unread, so it still counts as refreshed.
    EXPECT_TRUE(users->Refreshed());
    // The next read of the list is the server's again.
    cmd->Script(List({"\"a.com\"\t\"joe\"\t\"x\"\t\"U\""}));
    users->RefreshList();
    ASSERT_EQ(users->Count(), 1);
    EXPECT_EQ(users->NewEnum().value(0)->UserName(), "joe");
}

TEST_F(ModelTest, PasswordAndMailProcessingFile) {
    const auto u = OneUser("\"a.com\"\t\"{7up}\"\t\"x\"\t\"U\"");
    // A name that arrives with braces gets a second pair, so taking one pair off gives back
    // exactly what the server sent.
    ASSERT_EQ(u->UserName(), "{{7up}}");
    const auto seven = OneUser("\"a.com\"\t\"7up\"\t\"x\"\t\"U\"");
    // The path holds the server's own folder name, so the braces come off here, while UserPasswd
    // below is still handed {7up}.
    EXPECT_EQ(seven->MailProcPath(), "\\domains\\a.com\\7up\\mailproc.tab");

    seven->Password("new");
    cmd->Script("+00100 OK\r\n");
    seven->SavePassword();
    EXPECT_EQ(seven->Response(), "+00100 OK\r\n") << "only the exact OK line accepts a write";

    cmd->Script("+00000 OK\r\n\"redirect\"\t\"x@y\"\r\n.\r\n");
    seven->GetMailProc();
    // The status line and the closing "." line are cut away and only the text between them is
    // kept.
    EXPECT_EQ(seven->MailProc(), "\"redirect\"\t\"x@y\"\r\n");
    EXPECT_TRUE(seven->MailProcRefreshed());
    EXPECT_EQ(seven->Response(), "");
    cmd->Script("-00400 Unable to open file\r\n");
    seven->GetMailProc();
    EXPECT_EQ(seven->MailProc(), "");
    // The flag says that the server was asked, not that it agreed: a refused read empties the text
    // and still counts as refreshed.
    EXPECT_TRUE(seven->MailProcRefreshed());
    EXPECT_EQ(seven->Response(), "-00400 Unable to open file\r\n");

    // Setting the text changes the object alone; nothing is sent until SaveMailProc.
    seven->MailProc("\"mailbox\"\r\n");
    cmd->Script("+00101 Send data\r\n"); // any reply that does not begin with "-" counts
    seven->SaveMailProc();
    EXPECT_EQ(seven->Response(), "");
    EXPECT_EQ(cmd->calls,
              QStringList({"UserPasswd|a.com|{7up}|new", "CfgFileGet|\\domains\\a.com\\7up\\mailproc.tab",
                           "CfgFileGet|\\domains\\a.com\\7up\\mailproc.tab",
                           "CfgFileSet|\\domains\\a.com\\7up\\mailproc.tab|\"mailbox\"\r\n"}));
}

TEST_F(ModelTest, NamesThatWouldLeaveTheAccountFolderAreNeverSent) {
    for (const char* name : {"..", ".", "a\\..\\..\\server.tab", "x/y"}) {
        auto users = UsersOf("a.com");
        cmd->Script(List({QString("\"a.com\"\t\"%1\"\t\"x\"\t\"U\"").arg(name)}));
        // The list takes such names in as ordinary items. The check comes when a path is built
        // from the name, so both saving and reading have to go through it.
        users->RefreshList();
        cmd->calls.clear();
        const auto u = users->NewEnum().value(0);
        ASSERT_NE(u, nullptr) << name;
        u->MailProc("data\r\n");
        u->SaveMailProc();
        EXPECT_EQ(u->Response(), "-99996 Invalid name in path\r\n") << name;
        u->GetMailProc();
        EXPECT_EQ(u->Response(), "-99996 Invalid name in path\r\n") << name;
        // No request was made, so the flag stays false, unlike after a read that the server
        // refused.
        EXPECT_FALSE(u->MailProcRefreshed());
        EXPECT_TRUE(cmd->calls.isEmpty()) << name;
    }
}

TEST_F(ModelTest, ExternalAlias) {
    const auto u = OneUser("\"a.com\"\t\"joe\"\t\"x\"\t\"U\"");
    cmd->Script(List({"\"remote.org\"\t\"jsmith\"", "\"other.org\"\t\"x\""}));
    u->GetExternalAlias();
    EXPECT_EQ(u->ExternalAlias(), "jsmith@remote.org");
    EXPECT_TRUE(u->ExtAliasRefreshed());

    cmd->Script("-00500 refused\r\n");
    u->GetExternalAlias();
    // A refused read leaves the known address in place, unlike GetMailProc, which empties its
    // text.
    EXPECT_EQ(u->ExternalAlias(), "jsmith@remote.org") << "kept on failure";
    EXPECT_EQ(u->Response(), "-00500 refused\r\n");

    // Replacing: what the server binds to the account is read, the old address goes, then the
    // new one is added.
    cmd->Script(List({"\"remote.org\"\t\"jsmith\""}));
    u->SetExternalAlias("new@remote.org");
    EXPECT_EQ(u->ExternalAlias(), "new@remote.org");
    EXPECT_EQ(u->Response(), "");
    // The server's answer that agrees with the address held here. Each replacement below starts
    // with this read and goes on to the deletion only when the two match.
    const QString held = List({"\"remote.org\"\t\"new\""});
    // A refused read changes nothing.
    cmd->Script("-00500 refused\r\n");
    u->SetExternalAlias("third@x.org");
    EXPECT_EQ(u->ExternalAlias(), "new@remote.org");
    EXPECT_EQ(u->Response(), "-00500 refused\r\n");
    // A failed deletion keeps the old alias and adds nothing.
    cmd->Script(held);
    cmd->Script("-00501 cannot delete\r\n");
    u->SetExternalAlias("third@x.org");
    EXPECT_EQ(u->ExternalAlias(), "new@remote.org");
    // A failed addition after the deletion puts the old alias back; the refusal is the answer.
    cmd->Script(held);
    cmd->Script("+00000 OK\r\n");
    cmd->Script("-00502 cannot add\r\n");
    cmd->Script("+00000 OK\r\n");
    u->SetExternalAlias("third@x.org");
    EXPECT_EQ(u->ExternalAlias(), "new@remote.org");
    EXPECT_EQ(u->Response(), "-00502 cannot add\r\n");
    // Should the old one be refused too, the account is left without one.
    cmd->Script(held);
    cmd->Script("+00000 OK\r\n");
    cmd->Script("-00502 cannot add\r\n");
    cmd->Script("-00503 cannot add either\r\n");
    u->SetExternalAlias("third@x.org");
    EXPECT_EQ(u->ExternalAlias(), "");
    EXPECT_EQ(u->Response(), "-00502 cannot add\r\n");
    // The server binds another address to the account than the one held here (another client
    // changed it): nothing is deleted or added, and the object holds the server's.
    cmd->Script(List({"\"else.org\"\t\"moved\""}));
    u->SetExternalAlias("fourth@x.org");
    EXPECT_EQ(u->ExternalAlias(), "moved@else.org");
    EXPECT_EQ(u->Response(), "-99993 External alias changed on the server\r\n");
    // Or none at all: the one held is not deleted, whichever account has it now.
    cmd->Script(List({}));
    // Called without an address, this asks for the alias to be removed, with the same read and
    // comparison first.
    u->SetExternalAlias();
    EXPECT_EQ(u->ExternalAlias(), "");
    EXPECT_EQ(u->Response(), "-99993 External alias changed on the server\r\n");
    // Nothing held and none on the server: the read alone.
    cmd->Script(List({}));
    u->SetExternalAlias();
    EXPECT_EQ(u->Response(), "");
    const QString list = "ExternalAliasList|joe@a.com";
    // The first two reads come from GetExternalAlias and every later one opens a SetExternalAlias.
    // A read with nothing after it is a call that stopped there: refused, changed on the server,
    // or nothing to do.
    EXPECT_EQ(
        cmd->calls,
        QStringList({list, list, list, "ExternalAliasDelete|jsmith@remote.org",
                     "ExternalAliasAdd|joe@a.com|new@remote.org", list, list,
                     "ExternalAliasDelete|new@remote.org", list, "ExternalAliasDelete|new@remote.org",
                     "ExternalAliasAdd|joe@a.com|third@x.org", "ExternalAliasAdd|joe@a.com|new@remote.org",
                     list, "ExternalAliasDelete|new@remote.org", "ExternalAliasAdd|joe@a.com|third@x.org",
                     "ExternalAliasAdd|joe@a.com|new@remote.org", list, list, list}));

    cmd->Script("+00000 OK\r\n.\r\n");
    u->GetExternalAlias();
    EXPECT_EQ(u->ExternalAlias(), "");
}

TEST_F(ModelTest, SearchBuildsItsArrayWithAnEmptyFirstElement) {
    UserSearch search;
    search.SetCommands(cmd);
    // Old contents are passed in to show that the array is built anew and not appended to.
    SearchResults results{SearchResult{"old", "old", "old", "old"}, {}};
    QString user, domain = "*.com";
    cmd->Script(List({"\"a.com\"\t\"007\"\t\" p w \"\t\"U\"", "\"3b.com\"\t\"list\"\t\"\"\t\"M\"\t\"x\""}));
    search.Search(user, domain, results);
    // The empty user mask is sent as it is; no "*" is put in its place, as the list requests do.
    EXPECT_EQ(cmd->calls, QStringList({"UserList|*.com|"}));
    // Results start at index 1, so two lines make three elements. Mailbox and domain are both
    // given in key form, as 007 and 3b.com show.
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0], SearchResult());
    EXPECT_EQ(results[1], (SearchResult{"{007}", "a.com", " p w ", "U"}));
    EXPECT_EQ(results[2], (SearchResult{"list", "{3b.com}", "", "M"}));

    cmd->Script("+00000 OK\r\n.\r\n");
    search.Search(user, domain, results);
    EXPECT_EQ(results, SearchResults(1));
    EXPECT_EQ(search.Response(), "");

    cmd->Script("-99999 NO CONNECTION\r\n");
    search.Search(user, domain, results);
    // A failed search leaves the same single empty element as one that found nothing, so only
    // Response tells them apart.
    EXPECT_EQ(results, SearchResults(1));
    EXPECT_EQ(search.Response(), "-99999 NO CONNECTION\r\n");

    // The second line has no type field, which stops the search with an error. The array already
    // has its full size, 3 lines plus 1, so joe is filled in while the places for ann and bob stay
    // empty.
    cmd->Script(List({"\"a.com\"\t\"joe\"\t\"x\"\t\"U\"", "\"a.com\"\t\"ann\"\t\"x\"",
                      "\"a.com\"\t\"bob\"\t\"x\"\t\"U\""}));
    EXPECT_EQ(RaisedNumber([&] { search.Search(user, domain, results); }),
              platform::com::err::SubscriptOutOfRange);
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[1].Mailbox, "joe");
    EXPECT_EQ(results[2], SearchResult());
    EXPECT_EQ(results[3], SearchResult());
}
