// The behaviour every collection shares, tried on a small collection of name/value pairs built
// the way each real collection is built, and on the item set beneath it.
#include "ObjectModel.h"
#include "ItemSet.h"
#include "KeyedCollection.h"
#include "ScriptedCommands.h"
#include "ServerItem.h"
#include "cvcomm121/ICollection.h"

#include "ModelTestSupport.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace cvcomm121;

namespace {

class IPair : public virtual platform::com::Object {
public:
    virtual QString Name() const = 0;
    virtual QString Value() const = 0;
    virtual QString Response() const = 0;
    virtual void ResetResponse() = 0;
};

class Pair : public ServerItem<IPair> {
public:
    Pair(QString name, QString value)
        : ServerItem("Pair"), name_(std::move(name)), value_(std::move(value)) {}
    QString Name() const override { return name_; }
    QString Value() const override { return value_; }

    // Read again from a list: the listed value, no Response.
    void Relist(QStringView value) {
        RelistServerItem(GetCommands());
        objectmodel::KeepOrSet(value_, value);
    }

private:
    QString name_, value_;
};

class IPairs : public ICollection<IPair> {
public:
    virtual std::shared_ptr<IPair> Add(QString& sName, const QString& sValue) = 0;
    virtual bool Exists(QString& sName) const = 0;
};

// Lists with "LIST", adds with "ADD name value", deletes with "DEL name". With takeOver, a
// refresh takes over the items of the refresh before that nobody else holds, as the real
// collections of long lists do.
class Pairs : public KeyedCollection<IPairs, Pair> {
public:
    explicit Pairs(bool clearResponseOnRefresh = true, bool takeOver = false)
        : KeyedCollection("Pairs"), clearResponseOnRefresh_(clearResponseOnRefresh), takeOver_(takeOver) {}

    void RefreshList() override {
        BeginRefresh(clearResponseOnRefresh_);
        const auto cmd = commands();
        const QString reply = cmd->SendCustomCommand("LIST", CV_PARSEDATA);
        if (!takeOver_) {
            ReadList(reply, [](QStringView line) -> std::shared_ptr<Pair> {
                const auto f = objectmodel::Fields(line);
                if (f.size() < 2) return nullptr;
                return std::make_shared<Pair>(objectmodel::NameField(f, 0), objectmodel::Field(f, 1));
            });
            return;
        }
        ReadList(reply, [&](QStringView line, const std::shared_ptr<Pair>& spare) -> std::shared_ptr<Pair> {
            const auto f = objectmodel::Fields(line);
            if (f.size() < 2) return nullptr;
            const QStringView name = objectmodel::StripQuotesView(f[0]);
            if (spare && modCVComm::IsKeyFormOf(spare->Name(), name)) {
                spare->Relist(objectmodel::StripQuotesView(f[1]));
                return spare;
            }
            auto pair = std::make_shared<Pair>(modCVComm::ToKeyForm(name), objectmodel::Field(f, 1));
            pair->SetCommands(GetCommands());
            return pair;
        });
    }
    std::shared_ptr<IPair> Add(QString& sName, const QString& sValue) override {
        ResetResponse();
        ToKey(sName);
        const QString name = sName;
        const auto cmd = commands();
        return FinishAdd(cmd->SendCustomCommand("ADD " + name + " " + sValue, CV_PARSERESTR),
                         [&] { return std::make_shared<Pair>(name, sValue); });
    }
    void Remove(QString& IndexKey) override {
        ResetResponse();
        ToKey(IndexKey);
        const QString key = IndexKey;
        const auto cmd = commands();
        FinishRemove(cmd->SendCustomCommand("DEL " + key, CV_PARSERESTR), key);
    }
    bool Exists(QString& sName) const override { return ExistsKey(sName); }

protected:
    QString KeyOf(const Pair& item) const override { return item.Name(); }

private:
    bool clearResponseOnRefresh_;
    bool takeOver_;
};

QStringList Names(const QList<std::shared_ptr<IPair>>& items) {
    QStringList names;
    for (const auto& p : items)
        names << p->Name();
    return names;
}

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override { pairs->SetCommands(cmd); }
    std::shared_ptr<ScriptedCommands> cmd = std::make_shared<ScriptedCommands>();
    std::shared_ptr<Pairs> pairs = std::make_shared<Pairs>();
};

} // namespace

TEST(ItemSetTest, KeepsOrderFindsWithoutCaseAndReplacesInPlace) {
    ItemSet<IPair, Pair> set;
    for (const char* n : {"b", "A", "c"})
        EXPECT_TRUE(set.insertIfAbsent(n, std::make_shared<Pair>(n, "1")));
    EXPECT_FALSE(set.insertIfAbsent("a", std::make_shared<Pair>("a", "2")));
    EXPECT_EQ(Names(set.items()), QStringList({"b", "A", "c"}));
    EXPECT_EQ(set.find("C")->Name(), "c");

    const auto before = set.items();
    set.insertOrReplace("B", std::make_shared<Pair>("B", "new"));
    EXPECT_EQ(Names(set.items()), QStringList({"B", "A", "c"}));
    EXPECT_EQ(set.find("b")->Value(), "new");
    EXPECT_TRUE(set.remove("a"));
    EXPECT_FALSE(set.remove("a"));
    EXPECT_EQ(Names(set.items()), QStringList({"B", "c"}));
    EXPECT_EQ(set.size(), 2);
    // An enumeration taken earlier does not change with the set.
    EXPECT_EQ(Names(before), QStringList({"b", "A", "c"}));
}

TEST_F(CollectionTest, RefreshReadsTheListInOrderFirstKeyWins) {
    cmd->Script(List(
        {"\"2006\"\t\"x\"", " \"Joe\" \t\" v \"", "", "short", "\"JOE\"\t\"dup\"", "\"ann\"\t\"1\"\textra"}));
    pairs->RefreshList();
    EXPECT_TRUE(pairs->Refreshed());
    EXPECT_EQ(pairs->Response(), "");
    // Names in key form; values as listed, blanks inside the quotes kept; empty and short lines
    // passed over; the later JOE dropped.
    EXPECT_EQ(Names(pairs->NewEnum()), QStringList({"{2006}", "Joe", "ann"}));
    EXPECT_EQ(pairs->Item("joe")->Value(), " v ");
    EXPECT_EQ(pairs->Count(), 3);
}

// Lines end at CR LF only: a lone LF or CR, even at the start or the end of a line, is part of it.
TEST_F(CollectionTest, ListLinesEndAtCrLfOnly) {
    cmd->Script("+00000 OK\r\n\"a\"\t\"x\ny\"\r\n\r\n\"b\"\t\"p\rq\r\"\r\n\nd\t\n\r\n.\r\n");
    pairs->RefreshList();
    EXPECT_EQ(Names(pairs->NewEnum()), QStringList({"a", "b", "\nd"}));
    EXPECT_EQ(pairs->Item("a")->Value(), "x\ny");
    EXPECT_EQ(pairs->Item("b")->Value(), "p\rq\r");
    EXPECT_EQ(pairs->Item("\nd")->Value(), "\n");
}

TEST_F(CollectionTest, EmptyListAndFailedRefresh) {
    cmd->Script("+00000 OK\r\n.\r\n");
    pairs->RefreshList();
    EXPECT_EQ(pairs->Count(), 0);
    EXPECT_TRUE(pairs->Refreshed());
    EXPECT_EQ(pairs->Response(), "");

    cmd->Script(List({"\"a\"\t\"1\""}));
    pairs->RefreshList();
    cmd->Script("-00211 Not found\r\n");
    pairs->RefreshList();
    EXPECT_EQ(pairs->Count(), 0);
    EXPECT_TRUE(pairs->Refreshed()) << "never turns false again";
    EXPECT_EQ(pairs->Response(), "-00211 Not found\r\n");

    auto fresh = std::make_shared<Pairs>();
    fresh->SetCommands(cmd);
    cmd->Script("-99999 NO CONNECTION\r\n");
    fresh->RefreshList();
    EXPECT_FALSE(fresh->Refreshed());
    EXPECT_EQ(fresh->Response(), "-99999 NO CONNECTION\r\n");
}

// A refresh that takes over the earlier items ends with what a first refresh of the same list
// ends with, whatever the list was before: the same entries with the same values in the same
// order, each found under its key. An entry listed again under the same name is the item it was,
// with what was set on it since; any other is new.
TEST_F(CollectionTest, ARefreshThatTakesOverItemsListsWhatAFirstRefreshLists) {
    const QStringList abc = {"a\t1", "b\t2", "c\t3"};
    const struct {
        QStringList before, after;
    } cases[] = {
        {abc, abc},
        {abc, {"a\t1", "b\tnew", "c\t3"}},
        {abc, {"c\t3", "a\t1", "b\t2"}},
        {abc, {"x\t0", "a\t1", "b\t2", "c\t3"}},
        {abc, {"a\t1", "b\t2"}},
        {abc, {"a\t1", "b\t2", "c\t3", "d\t4"}},
        {abc, {"a\t1", "A\t9", "b\t2", "c\t3"}},
        {abc, {"a\t1", "b\t2", "c\t3", "B\t9"}},
        {abc, {"a\t1", "d\t2", "c\t3"}},
        {abc, {"A\t1", "b\t2", "c\t3"}},
        {abc, {"short", "a\t1", "", "b\t2", "c\t3"}},
        {abc, {}},
        {{"1\tx", "\"\"\t\"\"", "{b}\ty"}, {"1\tx", "\"\"\t\"\"", "{b}\ty"}},
        {{"1\tx", "\"\"\t\"\""}, {"{1}\tx", "\"\"\t", "\t\"\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.before.join('|') + " -> " + c.after.join('|')));
        auto taking = std::make_shared<Pairs>(true, true);
        taking->SetCommands(cmd);
        cmd->Script(List(c.before));
        taking->RefreshList();
        QHash<QString, const IPair*> earlier;
        for (const auto& item : taking->NewEnum()) {
            std::dynamic_pointer_cast<Pair>(item)->SetResponse("-1 set since");
            earlier.insert(item->Name(), item.get());
        }
        cmd->Script(List(c.after));
        taking->RefreshList();
        auto first = std::make_shared<Pairs>();
        first->SetCommands(cmd);
        cmd->Script(List(c.after));
        first->RefreshList();

        const auto got = taking->NewEnum();
        const auto want = first->NewEnum();
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(taking->Count(), first->Count());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i]->Name(), want[i]->Name());
            EXPECT_EQ(got[i]->Name().isNull(), want[i]->Name().isNull());
            EXPECT_EQ(got[i]->Value(), want[i]->Value());
            EXPECT_EQ(got[i]->Value().isNull(), want[i]->Value().isNull());
            const bool again = earlier.contains(got[i]->Name());
            EXPECT_EQ(got[i]->Response(), again ? "-1 set since" : "");
            if (again) {
                EXPECT_EQ(got[i].get(), earlier.value(got[i]->Name()));
            }
            EXPECT_EQ(taking->Item(got[i]->Name()), got[i]);
        }
        EXPECT_TRUE(taking->Refreshed());
    }
}

// Items a caller holds, alone or through an enumeration, are taken over like any other: the
// caller's item is the collection's item still, with what the list says now.
TEST_F(CollectionTest, HeldItemsAreTakenOverAndShowTheListedValues) {
    auto taking = std::make_shared<Pairs>(true, true);
    taking->SetCommands(cmd);
    cmd->Script(List({"a\t1", "b\t2"}));
    taking->RefreshList();
    // An unchanged list keeps its items.
    const IPair* const a = taking->Item("a").get();
    cmd->Script(List({"a\t1", "b\t2"}));
    taking->RefreshList();
    EXPECT_EQ(taking->Item("a").get(), a);

    const auto held = taking->Item("b");
    std::dynamic_pointer_cast<Pair>(held)->SetResponse("-1 mine");
    cmd->Script(List({"a\t1", "b\t3"}));
    taking->RefreshList();
    EXPECT_EQ(taking->Item("b"), held);
    EXPECT_EQ(held->Value(), "3");
    EXPECT_EQ(held->Response(), "-1 mine");

    const auto enumeration = taking->NewEnum();
    cmd->Script(List({"b\t9", "a\t9"}));
    taking->RefreshList();
    EXPECT_EQ(Names(enumeration), QStringList({"a", "b"}));
    EXPECT_EQ(Names(taking->NewEnum()), QStringList({"b", "a"}));
    EXPECT_EQ(taking->Item("a"), enumeration[0]);
    EXPECT_EQ(enumeration[0]->Value(), "9");

    // Taking over or not, a failed refresh lets go of every item.
    cmd->Script("-00211 Not found\r\n");
    taking->RefreshList();
    EXPECT_EQ(taking->Count(), 0);
    EXPECT_EQ(held->Value(), "9");
}

TEST_F(CollectionTest, RefreshThatKeepsAnEarlierFailure) {
    auto keeping = std::make_shared<Pairs>(false);
    keeping->SetCommands(cmd);
    keeping->SetResponse("-00100 earlier\r\n");
    cmd->Script(List({"\"a\"\t\"1\""}));
    keeping->RefreshList();
    EXPECT_EQ(keeping->Response(), "-00100 earlier\r\n");
    EXPECT_EQ(keeping->Count(), 1);
}

TEST_F(CollectionTest, ItemTakesTheKeyAsGivenExistsWritesTheKeyFormBack) {
    cmd->Script(List({"\"123\"\t\"v\""}));
    pairs->RefreshList();
    EXPECT_EQ(RaisedNumber([&] { pairs->Item("123"); }), platform::com::err::InvalidCall);
    EXPECT_EQ(pairs->Item("{123}")->Name(), "{123}");
    QString key = "123";
    EXPECT_TRUE(pairs->Exists(key));
    EXPECT_EQ(key, "{123}");
    QString other = "9x";
    EXPECT_FALSE(pairs->Exists(other));
    EXPECT_EQ(other, "{9x}");
    EXPECT_EQ(cmd->calls.size(), 1) << "Item and Exists send nothing";
}

TEST_F(CollectionTest, AddSucceedsOnlyOnTheExactOkLine) {
    struct Case {
        const char* reply;
        bool added;
    } cases[] = {
        {"+00000 OK\r\n", true},
        {"+00100 OK\r\n", false},
        {"+00000 OK", false},
        {"+00000 ok\r\n", false},
        {"-00105 Domain exists\r\n", false},
        {"-99999 NO CONNECTION\r\n", false},
    };
    for (const auto& c : cases) {
        auto p = std::make_shared<Pairs>();
        p->SetCommands(cmd);
        cmd->Script(c.reply);
        QString name = "7a";
        const auto item = p->Add(name, "v");
        EXPECT_EQ(name, "{7a}") << c.reply;
        EXPECT_EQ(item != nullptr, c.added) << c.reply;
        EXPECT_EQ(p->Count(), c.added ? 1 : 0) << c.reply;
        EXPECT_EQ(p->Response(), c.added ? QString() : QString(c.reply)) << c.reply;
    }
    EXPECT_EQ(cmd->calls.last(), "SendCustomCommand|ADD {7a} v|1");
}

TEST_F(CollectionTest, ServerAcceptedChangesNeverBecomeKeyErrors) {
    cmd->Script(List({"\"Alpha\"\t\"old\"", "\"beta\"\t\"2\""}));
    pairs->RefreshList();

    // The server took the entry; the held item of the same key (letter case aside) gives way.
    QString name = "ALPHA";
    const auto added = pairs->Add(name, "new");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Names(pairs->NewEnum()), QStringList({"ALPHA", "beta"}));
    EXPECT_EQ(pairs->Item("alpha")->Value(), "new");

    // The server deleted an entry the collection does not hold: nothing to drop, no error.
    QString gone = "gamma";
    EXPECT_EQ(RaisedNumber([&] { pairs->Remove(gone); }), 0);
    EXPECT_EQ(pairs->Response(), "");
    EXPECT_EQ(pairs->Count(), 2);
}

TEST_F(CollectionTest, RemoveDropsOnlyWhatTheServerDeleted) {
    cmd->Script(List({"\"a\"\t\"1\"", "\"b1\"\t\"2\""}));
    pairs->RefreshList();
    cmd->Script("-00200 No such entry\r\n");
    QString a = "A";
    pairs->Remove(a);
    EXPECT_EQ(pairs->Count(), 2);
    EXPECT_EQ(pairs->Response(), "-00200 No such entry\r\n");

    QString b = "b1";
    pairs->Remove(b);
    EXPECT_EQ(b, "{b1}");
    EXPECT_EQ(cmd->calls.last(), "SendCustomCommand|DEL {b1}|1");
    EXPECT_EQ(Names(pairs->NewEnum()), QStringList({"a"}));
    EXPECT_EQ(pairs->Response(), "") << "each operation clears Response first";
}

TEST_F(CollectionTest, ResponseIsKeptUntilResetAndNotClearedByReading) {
    cmd->Script("-00300 Failed\r\n");
    QString n = "x";
    pairs->Add(n, "v");
    EXPECT_EQ(pairs->Response(), "-00300 Failed\r\n");
    EXPECT_EQ(pairs->Response(), "-00300 Failed\r\n");
    pairs->ResetResponse();
    EXPECT_EQ(pairs->Response(), "");
}

TEST_F(CollectionTest, ACollectionWithoutItsCommandsObjectRaises) {
    auto orphan = std::make_shared<Pairs>();
    EXPECT_EQ(RaisedNumber([&] { orphan->RefreshList(); }), platform::com::err::ObjectNotSet);
}

TEST(ObjectModelTest, PathPartsThatWouldLeaveTheirFolderAreRefused) {
    for (const QString& bad : {QString(), QString("."), QString(".."), QString("a\\b"), QString("a/b"),
                               QString("..\\..\\server.tab"), QString("a") + QChar(0) + "b"})
        EXPECT_FALSE(objectmodel::IsSafePathPart(bad)) << bad.toStdString();
    for (const QString& good :
         {QString("a.com"), QString("joe"), QString("..a"), QString("a..b"), QString("...")})
        EXPECT_TRUE(objectmodel::IsSafePathPart(good)) << good.toStdString();
}

TEST_F(CollectionTest, CallerTextIsPutInKeyFormOnceListedNamesAlways) {
    // A listed name that itself begins with "{" is wrapped, so its braces survive the way back.
    cmd->Script(List({"\"{odd}\"\t\"1\"", "\"2fa\"\t\"2\""}));
    pairs->RefreshList();
    EXPECT_EQ(Names(pairs->NewEnum()), QStringList({"{{odd}}", "{2fa}"}));

    // A variable that already holds a key stays as it is, call after call.
    QString name = "2fa";
    EXPECT_TRUE(pairs->Exists(name));
    EXPECT_TRUE(pairs->Exists(name));
    EXPECT_EQ(name, "{2fa}");
    QString odd = pairs->NewEnum().first()->Name();
    EXPECT_TRUE(pairs->Exists(odd));
    pairs->Remove(odd);
    EXPECT_EQ(odd, "{{odd}}");
    EXPECT_EQ(cmd->calls.last(), "SendCustomCommand|DEL {{odd}}|1");
    EXPECT_EQ(pairs->Count(), 1);

    // Exists, then Add with the same variable: the name is not wrapped twice.
    QString fresh = "9z";
    EXPECT_FALSE(pairs->Exists(fresh));
    ASSERT_NE(pairs->Add(fresh, "v"), nullptr);
    EXPECT_EQ(fresh, "{9z}");
    EXPECT_EQ(cmd->calls.last(), "SendCustomCommand|ADD {9z} v|1");
}

TEST(ObjectModelTest, ListLinesSplitAtEveryTabAndLineFeedsAreCountedExactly) {
    const QString lines[] = {"", "\t", "a", "a\tb", "\ta\t\tb\t", "\"d\"\t\"u\"\t\"p\"\t\"U\"", "\t\t\t"};
    for (const QString& line : lines) {
        QList<QString> got;
        for (QStringView f : objectmodel::Fields(line))
            got << f.toString();
        EXPECT_EQ(got, line.split(u'\t')) << line.toStdString();
    }
    // Line feeds at every position of texts up to three words long, beside characters that
    // share a byte or a bit pattern with LF.
    const QChar lookalikes[] = {QChar(0x0A00), QChar(0x800A), QChar(0x000B), QChar(0x0009),
                                QChar(0xFFFF), QChar(0x0000), QChar(0x8000)};
    for (qsizetype size = 0; size <= 13; ++size) {
        for (const QChar other : lookalikes) {
            for (qsizetype lf = -1; lf < size; ++lf) {
                QString text(size, other);
                if (lf >= 0) text[lf] = u'\n';
                if (size > 5) text[size - 1] = u'\n';
                EXPECT_EQ(objectmodel::CountLineFeeds(text), text.count(u'\n'))
                    << "size " << size << " lf at " << lf << " beside " << int(other.unicode());
            }
        }
    }
    const QString reply = QStringLiteral("+00000 OK\r\n\"a\"\r\n\n\n\"b\"\r\n.\r\n");
    EXPECT_EQ(objectmodel::CountLineFeeds(reply), 6);
}

// Lines and replies longer than the blocks the scans read at once: a TAB or LF at every place of
// texts up to three blocks long, beside characters that share a byte or a bit pattern with it.
TEST(ObjectModelTest, LongLinesSplitAndLineFeedsCountAtEveryPlace) {
    const QChar lookalikes[] = {QChar(0x0A00), QChar(0x800A), QChar(0x0900), QChar(0x000B),
                                QChar(0x0009), QChar(0xFFFF), QChar(0x0000), QChar(0x8000)};
    for (qsizetype size = 14; size <= 50; ++size) {
        for (const QChar other : lookalikes) {
            for (qsizetype at = 0; at < size; ++at) {
                QString text(size, other);
                text[at] = u'\n';
                text[size - 1] = u'\n';
                EXPECT_EQ(objectmodel::CountLineFeeds(text), text.count(u'\n'))
                    << "size " << size << " lf at " << at << " beside " << int(other.unicode());
                text.replace(u'\n', u'\t');
                text[(at * 7) % size] = u'\t';
                QList<QString> got;
                for (QStringView f : objectmodel::Fields(text))
                    got << f.toString();
                EXPECT_EQ(got, text.split(u'\t'))
                    << "size " << size << " tab at " << at << " beside " << int(other.unicode());
            }
        }
    }
}

TEST(ObjectModelTest, FieldsAreUnquotedExactlyAsStripQuotesDoes) {
    const QString samples[] = {"",        " ",         "\"\"",   "\"", "  \"a b\"  ", "\"left",
                               "right\"", "\"x\"\"",   "<a@b>",  "<",  ">",           "\"<a>\"",
                               " <> ",    "\t\"t\"\t", "\"\"\"", "a"};
    for (const QString& s : samples)
        for (bool angle : {false, true})
            EXPECT_EQ(objectmodel::StripQuotesView(s, angle).toString(), modCVComm::StripQuotes(s, angle))
                << s.toStdString() << " angle=" << angle;
}

// A listed field is everything between its opening and its closing double quote, as the server
// lists a stored value unescaped; a field without both quotes reads as StripQuotes has it.
TEST(ObjectModelTest, ListedFieldsAreReadWhole) {
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {R"("Pat "Q" O\Brien")", R"(Pat "Q" O\Brien)"},
        {R"(""")", R"(")"},
        {R"("""")", R"("")"},
        {R"("a\")", R"(a\)"},
        {R"(  "a b"  )", "a b"},
        {R"("")", ""},
        {R"(")", ""},
        {R"("left)", "left"},
        {R"(right")", "right"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(objectmodel::ListedText(QString::fromLatin1(c.field)).toString(),
                  QString::fromLatin1(c.text))
            << c.field;
    // The object model's readers take fields so.
    const auto fields = objectmodel::Fields(QStringLiteral("\"RealName\"\t\"\"\""));
    EXPECT_EQ(objectmodel::Field(fields, 1), "\"");
    EXPECT_EQ(objectmodel::NameField(fields, 0), "RealName");
}

// Texts made in one block are each what a text of their own would be, and stay so while the
// others change or go.
TEST(ObjectModelTest, TextsInOneBlockAreEachATextOfTheirOwn) {
    const QString line = "joe\t7up\t\t{x}\t12";
    const QStringView parts[] = {QStringView(line).sliced(0, 3), QStringView(line).sliced(4, 3),
                                 QStringView(line).sliced(8, 0), QStringView(),
                                 QStringView(line).sliced(9, 3), QStringView(line).sliced(13, 2)};
    for (bool keyForm : {false, true}) {
        SCOPED_TRACE(keyForm);
        QString out[6];
        objectmodel::TextsInOneBlock({{parts[0], &out[0], keyForm},
                                      {parts[1], &out[1], keyForm},
                                      {parts[2], &out[2], keyForm},
                                      {parts[3], &out[3], keyForm},
                                      {parts[4], &out[4], keyForm},
                                      {parts[5], &out[5], keyForm}});
        for (int i = 0; i < 6; ++i) {
            const QString want = keyForm ? modCVComm::ToKeyForm(parts[i]) : parts[i].toString();
            EXPECT_EQ(out[i], want) << i;
            EXPECT_EQ(out[i].isNull(), want.isNull()) << i;
            EXPECT_EQ(out[i].size(), want.size()) << i;
            // Each ends where a text of its own ends.
            EXPECT_EQ(out[i].utf16()[out[i].size()], u'\0') << i;
        }
        if (keyForm) {
            EXPECT_EQ(out[1], "{7up}");
        }
        // A change to one leaves the others as they were, whether they stay or go first.
        out[0] += "-appended";
        out[1].replace(0, 1, "X");
        EXPECT_EQ(out[4], keyForm ? "{{x}}" : "{x}");
        out[4] = QString();
        out[5].append(QStringLiteral("34"));
        EXPECT_EQ(out[0], "joe-appended");
        EXPECT_EQ(out[1], keyForm ? "X7up}" : "Xup");
        EXPECT_EQ(out[5], keyForm ? "{12}34" : "1234");
    }
    QString a, b;
    objectmodel::TextsInOneBlock({{QStringView(), &a}, {QStringView(line).sliced(8, 0), &b}});
    EXPECT_TRUE(a.isNull());
    EXPECT_FALSE(b.isNull());
    EXPECT_TRUE(b.isEmpty());
    // What follows a text comes after its key form; a text followed by something is never null.
    QString alias, key, bare;
    objectmodel::TextsInOneBlock(
        {{parts[1], &alias, true}, {parts[1], &key, true, u"@a.com"}, {QStringView(), &bare, true, u"@b"}});
    EXPECT_EQ(alias, "{7up}");
    EXPECT_EQ(key, "{7up}@a.com");
    EXPECT_EQ(key.utf16()[key.size()], u'\0');
    EXPECT_EQ(bare, "@b");
}
