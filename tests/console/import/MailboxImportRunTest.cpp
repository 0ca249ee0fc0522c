// The mailbox import's run on verified rows, without the wizard: what reaches the fake server
// through the server operations, row by row, what a refusal leaves and where the run stops.
#include "MailboxDialogFixture.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/import/MailboxImportRows.h"
#include "cvcomm121/IZARivovi.h"

#include <string>
#include <vector>

using testing::_;
using uiseam::text;
namespace mi = MailboxImport;

namespace {

// A verified row as the file pass makes it: a standard mailbox with a shown password, the
// cells given by `name`, `size`, `phone` (else "[default]").
mi::VerifiedRow Verified(const QString& mailbox, const QString& domain, const QString& password,
                         const QString& name = QStringLiteral("[default]"),
                         const QString& size = QStringLiteral("[default]"),
                         const QString& phone = QStringLiteral("[default]")) {
    mi::VerifiedRow row;
    // The key is built from the list keys of both names, while the cells keep the spelling given,
    // so a row can show "Ann" and "New.com" as the file had them.
    row.key = modGeneral::ToListKey(mailbox) + u'@' + modGeneral::ToListKey(domain);
    // The order matters, since tests change cells by index: 3 is the type, 4 the size and 5 the
    // full name. The password cell holds only the mask; the text that USERADD sends is in
    // row.password.
    row.cells = {mailbox, domain, QStringLiteral("********"), QStringLiteral("Standard Mailbox"), size,
                 name,    phone,  QStringLiteral("[default]")};
    row.password = password;
    return row;
}

// Runs ImportRows against the fake server and records what its hooks report. The records are not
// cleared between runs, so a test that runs several times has to compare what was sent, not these
// lists.
class MailboxImportRunRows : public MailboxDialogFixture {
protected:
    // Runs the rows as the wizard does, the wizard staying open: each facade call repeated while
    // the user retries, the run ended by a lost connection. The rows and statuses shown are kept.
    mi::RunOutcome Run(const std::vector<mi::VerifiedRow>& rows) {
        mi::RunHooks hooks;
        // Tells the run that the wizard is still there, so that none of these tests ends because
        // its window has gone.
        hooks.present = [] { return true; };
        hooks.row = [this](int row) { rowsShown.push_back(row); };
        hooks.status = [this](const QString& status) { statuses << status; };
        return mi::ImportRows(rows, ServerConnection::Current().Server()->ServerVersionNumeric(), hooks);
    }

    // Joins the journal into one string, so that a single comparison checks the commands, their
    // order and that nothing else was sent.
    std::string SentText() const {
        QStringList out;
        for (const QByteArray& line : sent())
            out << QString::fromLatin1(line);
        return out.join(u'\n').toStdString();
    }

    std::vector<int> rowsShown;
    QStringList statuses;
};

TEST_F(MailboxImportRunRows, RowsAreCreatedInOrderAndARowWithAnErrorIsPassedOver) {
    const QString secret = QStringLiteral("Kq3v9TzA1");
    mi::VerifiedRow held = Verified(QStringLiteral("joe"), QStringLiteral("a.com"), QStringLiteral("heldPw"));
    // A row with an error text is left out of the run: no command is sent for joe, and his
    // password reaches neither the server nor the status bar.
    held.error = QStringLiteral("Already exists on server.");
    mi::VerifiedRow list = Verified(QStringLiteral("Crew"), QStringLiteral("a.com"), QStringLiteral("l1stPw"),
                                    QStringLiteral("[default]"), QStringLiteral("2048"));
    // The type cell decides the last field of USERADD: "Mailing List" is sent as M and "Standard
    // Mailbox" as U.
    list.cells[3] = QStringLiteral("Mailing List");
    const std::vector<mi::VerifiedRow> rows = {
        Verified(QStringLiteral("Ann"), QStringLiteral("New.com"), secret, QStringLiteral("Ann Lee")), held,
        list};

    const mi::RunOutcome outcome = Run(rows);

    EXPECT_EQ(outcome.end, mi::RunOutcome::Done);
    // Ann and Crew; the row passed over is not counted.
    EXPECT_EQ(outcome.created, 2);
    EXPECT_EQ(outcome.errors, "");
    // Positions count from 1, and the row passed over is reported too, so that the display keeps
    // in step with the list.
    EXPECT_EQ(rowsShown, (std::vector<int>{1, 2, 3}));
    // The domain list is read once, before any row. new.com is not on it and is added first, while
    // a.com needs no DOMAINADD. Names go out in lower case, and a cell left at "[default]" causes
    // no USERVARSSET: Ann gets only her name, Crew only the size.
    EXPECT_EQ(SentText(), QStringList({
                                          "DOMAINLIST\t*",
                                          "DOMAINADD\tnew.com",
                                          "USERADD\tnew.com\tann\tKq3v9TzA1\tU",
                                          "USERVARS\tnew.com\tann",
                                          "USERVARSSET\tnew.com\tann\t\"RealName\"\t\"Ann Lee\"",
                                          "USERADD\ta.com\tcrew\tl1stPw\tM",
                                          "USERVARS\ta.com\tcrew",
                                          "USERVARSSET\ta.com\tcrew\t\"MaxMBSize\"\t\"2048\"",
                                      })
                              .join(u'\n')
                              .toStdString());
    EXPECT_EQ(statuses, (QStringList{"Adding domain new.com...", "Adding mailbox ann@new.com...",
                                     "Updating ann@new.com properties...", "Adding mailbox crew@a.com...",
                                     "Updating crew@a.com properties..."}));
    // Status text is shown on the screen, so no password may appear in it.
    for (const QString& status : statuses)
        EXPECT_FALSE(status.contains(secret) || status.contains(QLatin1String("l1stPw")))
            << status.toStdString();
}

TEST_F(MailboxImportRunRows, ARefusalIsAnEntryOfItsRowAndTheRunGoesOn) {
    struct Case {
        const char* refused;
        std::string entry;
        int created;
        std::string sent; // after DOMAINLIST, up to the next row's USERADD
    };
    // What was refused decides the count. Without its domain or its USERADD the first mailbox does
    // not exist, so only bob counts. Refused variables come after the mailbox was made, so both
    // count. A refused RealName does not keep Telephone from being sent.
    const std::vector<Case> cases = {
        {"DOMAINADD", "Unable to add domain: new.com\r\n", 1, "DOMAINADD\tnew.com"},
        {"USERADD", "Unable to add user: ann@new.com\r\n", 1,
         "DOMAINADD\tnew.com\nUSERADD\tnew.com\tann\tpw1\tU"},
        {"USERVARS", "Unable to retrieve user variables for ann@new.com\r\n", 2,
         "DOMAINADD\tnew.com\nUSERADD\tnew.com\tann\tpw1\tU\nUSERVARS\tnew.com\tann"},
        {"USERVARSSET", "Unable to set 'RealName' for ann@new.com\r\n", 2,
         "DOMAINADD\tnew.com\nUSERADD\tnew.com\tann\tpw1\tU\nUSERVARS\tnew.com\tann\n"
         "USERVARSSET\tnew.com\tann\t\"RealName\"\t\"Ann\"\n"
         "USERVARSSET\tnew.com\tann\t\"Telephone\"\t\"555\""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // Each case on a domain and a second mailbox of its own, named as above in what is compared.
        const QString domain = QStringLiteral("new%1.com").arg(++n);
        const QString second = QStringLiteral("bob%1").arg(n);
        server.clearJournal();
        // Only the next command of this kind is refused, so that the same command for the second
        // row succeeds and shows that the run goes on.
        refuseNext(c.refused, twtest::Known::UserNotFound);
        ui.message(_);
        const mi::RunOutcome outcome =
            Run({Verified(QStringLiteral("ann"), domain, QStringLiteral("pw1"), QStringLiteral("Ann"),
                          QStringLiteral("[default]"), QStringLiteral("555")),
                 Verified(second, QStringLiteral("a.com"), QStringLiteral("pw2"))});
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(outcome.end, mi::RunOutcome::Done);
        // The errors are copied first because replace changes its string and outcome is const. The
        // case's own domain is then turned back into new.com to match the table.
        EXPECT_EQ(QString(outcome.errors).replace(domain, QStringLiteral("new.com")).toStdString(), c.entry);
        EXPECT_EQ(outcome.created, c.created);
        const std::string sentText = QString::fromStdString(SentText())
                                         .replace(domain, "new.com")
                                         .replace(second, "bob")
                                         .toStdString();
        // The second row is the same in each case: a.com is known and its cells are at their
        // defaults, so only USERADD and USERVARS follow.
        EXPECT_EQ(sentText,
                  "DOMAINLIST\t*\n" + c.sent + "\nUSERADD\ta.com\tbob\tpw2\tU\nUSERVARS\ta.com\tbob");
    }
}

TEST_F(MailboxImportRunRows, ALostConnectionEndsTheRunAndNothingMoreIsSent) {
    // One round for each kind of command a run sends, in the order in which the first row reaches
    // them.
    const char* points[] = {"DOMAINLIST", "DOMAINADD", "USERADD", "USERVARS", "USERVARSSET"};
    int n = 0;
    for (const char* point : points) {
        SCOPED_TRACE(point);
        // The round before ended its connection, so each round needs a new one.
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        // The domain list read just above has to leave the journal, or the run's own DOMAINLIST
        // would be counted as sent twice.
        server.clearJournal();
        // A new domain in each round makes the run send DOMAINADD, even if an earlier round has
        // left its domain on the server.
        const QString domain = QStringLiteral("lost%1.com").arg(++n);
        server.scriptReply(point, twtest::Reply::closeOnly());
        ui.message(text("The connection to the server has been lost."));
        // Both rows have a name to set, so that the first one reaches USERVARSSET; the second
        // would show up in the journal if the run went on after the loss.
        const mi::RunOutcome outcome =
            Run({Verified(QStringLiteral("one"), domain, QStringLiteral("pw"), QStringLiteral("One")),
                 Verified(QStringLiteral("two"), domain, QStringLiteral("pw"), QStringLiteral("Two"))});
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(outcome.end, mi::RunOutcome::Ended);
        EXPECT_EQ(outcome.result, ServerResult::Lost);
        const QList<QByteArray> lines = sent();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(point)) << SentText();
        // A count of 1 shows that the command cut off was not tried again, neither for the same
        // row nor for the next.
        EXPECT_EQ(lines.count(lines.last()), 1) << "sent once, then nothing more";
        settle();
    }
}

TEST_F(MailboxImportRunRows, AnUnreadableDomainListSendsNoRow) {
    // An answer the console cannot interpret, unlike a refusal or a loss. The box it raises is
    // answered with Abort, so the command is not repeated.
    server.scriptReply("DOMAINLIST", twtest::Reply::text("-00777 Something odd\r\n"));
    ui.message(testing::HasSubstr("unexpected response"), uiseam::Answer::Abort);
    const mi::RunOutcome outcome = Run({Verified(QStringLiteral("eve"), QStringLiteral("a.com"), "pw")});
    EXPECT_TRUE(ui.done());
    // Without the list the run cannot tell which domains have to be added first, so it ends before
    // its first row, with an end of its own that differs from the one for a lost connection.
    EXPECT_EQ(outcome.end, mi::RunOutcome::NoDomainList);
    EXPECT_EQ(outcome.created, 0);
    EXPECT_TRUE(rowsShown.empty());
    EXPECT_EQ(SentText(), "DOMAINLIST\t*");
}

} // namespace
