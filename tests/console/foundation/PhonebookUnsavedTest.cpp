// What a console has changed in its server profiles that the file has not taken yet: named while a
// save cannot be made (another console holds the lock), and written by the next save that can,
// with what another console saved meanwhile kept.
#include "console/foundation/Phonebook.h"
#include "platform/com/ComError.h"
#include "platform/shell/Shell.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PhonebookUnsavedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, dir.path());
    }
    void TearDown() override {
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, QString());
    }

    QTemporaryDir dir;
};

// Each profile in one line: name, address, port, user, stamp.
QStringList Described(const Phonebook& book) {
    QStringList lines;
    for (const auto& e : book.NewEnum())
        lines << QStringLiteral("%1 %2:%3 %4 #%5")
                     .arg(e->Profile(), e->HostAddress())
                     .arg(e->Port())
                     .arg(e->Username())
                     .arg(e->ConnectionId());
    return lines;
}

// What the connect sequence does to the profile it has connected.
void Connected(Phonebook& book, const QString& name) {
    book.CurrentConnectId(book.CurrentConnectId() + 1);
    book.Item(name)->ConnectionId(book.CurrentConnectId());
}

} // namespace

TEST_F(PhonebookUnsavedTest, ChangesALockedSaveCouldNotWriteAreNamedAndWrittenByTheNextSave) {
    // Console A changes its list while console B holds the lock; B saves a connect of its own
    // meanwhile; A's next save writes A's change over what B saved.
    using Act = std::function<void(Phonebook&)>;
    struct Case {
        const char* what;
        Act byA;
        QStringList unsaved;
        QStringList file; // after B's connect of Home and A's next save
    };
    const Case cases[] = {
        {"nothing", [](Phonebook&) {}, {}, {"Office o:1 u #1", "Home h:2 u #3", "Lab l:3 u #2"}},
        {"an edit",
         [](Phonebook& a) { a.Item("Office")->HostAddress("o2"); },
         {"Office (changed)"},
         {"Office o2:1 u #1", "Home h:2 u #3", "Lab l:3 u #2"}},
        {"a connect: its stamp moves past B's",
         [](Phonebook& a) { Connected(a, "Lab"); },
         {"Lab (connected)"},
         {"Office o:1 u #1", "Home h:2 u #3", "Lab l:3 u #4"}},
        {"a connect and an edit of one profile",
         [](Phonebook& a) {
             Connected(a, "Office");
             a.Item("Office")->Port(10);
         },
         {"Office (changed)"},
         {"Office o:10 u #4", "Home h:2 u #3", "Lab l:3 u #2"}},
        {"a rename",
         [](Phonebook& a) { a.Item("Lab")->Profile("Test lab"); },
         {"Test lab (changed)"},
         {"Office o:1 u #1", "Home h:2 u #3", "Test lab l:3 u #2"}},
        {"a new profile and a deleted one",
         [](Phonebook& a) {
             a.Remove("Office");
             a.Add("Spare", "s", 4, true, true);
         },
         {"Office (deleted)", "Spare (new)"},
         {"Home h:2 u #3", "Lab l:3 u #2", "Spare s:4  #0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Phonebook seed;
            QFile::remove(seed.FileName());
            const char* names[] = {"Office", "Home", "Lab"};
            const qint32 stamps[] = {1, 0, 2};
            for (int i = 0; i < 3; ++i) {
                auto e = seed.Add(names[i], QString(QChar(names[i][0])).toLower(), i + 1, true, true);
                e->Username("u");
                e->Password("pw");
                e->ConnectionId(stamps[i]);
            }
            seed.Save();
        }
        Phonebook a;
        Phonebook b;
        a.Load();
        b.Load();
        EXPECT_EQ(a.UnsavedChanges(), QStringList());

        c.byA(a);
        EXPECT_EQ(a.UnsavedChanges().join(u'|').toStdString(), c.unsaved.join(u'|').toStdString());
        {
            QLockFile held(a.FileName() + QStringLiteral(".lock")); // B in the middle of its save
            ASSERT_TRUE(held.tryLock(0));
            EXPECT_THROW(a.Save(), platform::com::ComError);
        }
        EXPECT_EQ(a.UnsavedChanges().join(u'|').toStdString(), c.unsaved.join(u'|').toStdString())
            << "a failed save keeps them all";

        Connected(b, "Home");
        b.Save();
        a.Save();
        EXPECT_EQ(a.UnsavedChanges(), QStringList());
        Phonebook file;
        file.Load();
        EXPECT_EQ(Described(file).join(u'\n').toStdString(), c.file.join(u'\n').toStdString());
    }
}
