// One end of the connection, one box: a cut under a change the console sends (an add in a dialog, a
// save of several changes, the frozen queue's Delete All, an import) shows the loss warning alone,
// and that box says what became of the work under way; the server holds what it says.
#include "LostConnectionFixture.h"

#include "console/foundation/UnsentUploads.h"

using namespace losttest;

namespace {

const QString kBreak = QStringLiteral("\r\n\r\n");

struct OneBoxCase {
    const char* window; // the row of the windows' table
    int occurrence;     // the line of its command that is cut (0: the table's own)
    // What the loss warning adds, checked against what the server holds after the cut.
    std::function<QString(T&)> words;
};

const Window& TableRow(const char* name) {
    for (const Window& w : Windows())
        if (w.name == name) return w;
    ADD_FAILURE() << name << " is no row of the windows' table";
    return Windows().front();
}

QString NotKnown(const QString& change) {
    return QStringLiteral("Not known whether saved (it was being sent): ") + change + QLatin1Char('.');
}

// The sample server's frozen messages, and whether the queue still holds each.
const QStringList kFrozen = {QStringLiteral("frozen01.tmp"), QStringLiteral("frozen02.tmp")};
bool Queued(T& t, const QString& file) {
    const QString folder = file == kFrozen[0] ? QStringLiteral("\\spool\\0\\3\\froz\\")
                                              : QStringLiteral("\\spool\\1\\7\\froz\\");
    return !t.File(folder + file).isEmpty();
}

std::string OneBoxName(const ::testing::TestParamInfo<OneBoxCase>& info) {
    return info.param.window;
}

// A change sent in one call: named as not known, and not carried out (the cut comes before the
// server handles it).
OneBoxCase Lone(const char* window) {
    return {window, 0, [window](T& t) {
                const Window& w = TableRow(window);
                EXPECT_FALSE(w.changed(t));
                return NotKnown(w.change);
            }};
}

// A change the server makes by a removal and an add, cut at the add: the removal is saved, the
// entry is off the server, its add not known, and the console keeps it to add it again (`kept`:
// in the file, or for the session only).
OneBoxCase Replaced(const char* window, const char* removal,
                    UnsentUploads::Keeping::Where kept = UnsentUploads::Keeping::Where::File) {
    return {window, 0, [window, removal, kept](T& t) {
                const Window& w = TableRow(window);
                EXPECT_FALSE(w.changed(t));
                return QStringLiteral("Saved on the server: ") + QLatin1String(removal) + QLatin1Char('.') +
                       kBreak + NotKnown(w.change) + UnsentUploads::AddAgainNote({kept, {}});
            }};
}

const OneBoxCase kCases[] = {
    Lone("ListMember"),
    Lone("Pop3Link"),
    Replaced("MemberPermission",
             "the removal of the member partner@example.org from the mailing list staff@example.com"),
    Replaced("Pop3LinkUpdate", "the removal of the POP3 link jbloggs@pop.example.net of joe@example.com",
             UnsentUploads::Keeping::Where::SessionSecret),
    Lone("MailboxVariable"),
    Lone("ConnectorReview"),
    Lone("FrozenMessage"),
    // Delete of one message: the run's count, and the message as not known.
    {"FrozenDelete", 0,
     [](T& t) {
         EXPECT_TRUE(Queued(t, kFrozen[0]));
         return QStringLiteral("0 of 1 undeliverable messages were deleted before the connection ended.") +
                kBreak + NotKnown(QStringLiteral("the deletion of the undeliverable message frozen01.tmp"));
     }},
    // Delete All cut at its second message: the first is gone, the second is kept.
    {"FrozenDeleteAll", 2,
     [](T& t) {
         const bool firstGone = !Queued(t, kFrozen[0]);
         EXPECT_NE(firstGone, !Queued(t, kFrozen[1])) << "one message deleted, one kept";
         return QStringLiteral("1 of 2 undeliverable messages were deleted before the connection ended.") +
                kBreak +
                NotKnown(QStringLiteral("the deletion of the undeliverable message ") +
                         kFrozen[firstGone ? 1 : 0]);
     }},
    // The mailbox window's OK: the real name saved, the size cut.
    {"MailboxProperties", 0,
     [](T& t) {
         EXPECT_EQ(t.Variable("joe", "RealName"), "Joe Renamed");
         EXPECT_NE(t.Variable("joe", "MaxMBSize"), "777");
         return QStringLiteral("Saved on the server: Real Name.") + kBreak +
                NotKnown(QStringLiteral("Mailbox Size"));
     }},
    // The settings editor's OK: an upload, which the server may now lack.
    {"SettingsEditor", 0,
     [](T&) { return NotKnown(QStringLiteral("server.tab")) + UnsentUploads::CutNote(); }},
};

class OneBoxForOneCut : public LostConnectionTest, public ::testing::WithParamInterface<OneBoxCase> {};

TEST_P(OneBoxForOneCut, TheLossWarningSaysWhatBecameOfTheWorkUnderWay) {
    const OneBoxCase c = GetParam();
    const Window& w = TableRow(c.window);
    ASSERT_FALSE(w.changed && w.changed(*this));
    log.showReal = IsLossWarning;
    log.look = [&](QWidget* box) {
        twtest::saveScreenshot(box,
                               QStringLiteral("LostConnection.oneBox.") + QString::fromStdString(w.name));
    };
    ASSERT_TRUE(RunOnWindow(
        w,
        [&](QWidget* form) {
            if (w.prepare) w.prepare(form);
            Settle();
            server.interruptAt(w.command, c.occurrence ? c.occurrence : w.occurrence,
                               FakeCorvane::Interruption::Cut);
            w.work(*this, form);
        },
        "the cut"));
    QStringList boxes = log.texts;
    boxes.removeAll(w.confirm);
    EXPECT_EQ(boxes, QStringList{kCallWarning + kBreak + c.words(*this)});
    ExpectLostOnceAndReconnect();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfChange, OneBoxForOneCut, ::testing::ValuesIn(kCases), OneBoxName);

} // namespace
