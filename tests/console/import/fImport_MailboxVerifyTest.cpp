/*
 * Takes the import wizard to its options page and checks what the verification behind Next makes
 * of a file: the rows, the error text, the requests sent and the progress shown. The run first
 * reads the file, where a faulty line gives error entries and no row, and then asks the server,
 * where a refused row stays in the list but turns red with a tool tip. The helper `toOptions` sets
 * every column's definition itself, so the outcome does not hang on the wizard's guesses. Expected
 * messages are announced before the click that starts the run. The last test needs no wizard and
 * checks the spread of the random passwords.
 */
#include "ImportTestFiles.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/IProgressWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/import/fImport_Mailbox.h"
#include "console/shell/fApp_Progress.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/FormFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <functional>

using platform::comctl::ListView;
using uiseam::text;
namespace mi = MailboxImport;

namespace {

const QColor kRed(255, 0, 0);
// Shown once at the end of a run that left error text, whether the file or the server caused it.
// An interrupted run gives its own message instead.
const char* const kVerifyWarning =
    "One or more errors occurred while attempting to verify the list you\r\nprovided.  Click on the "
    "'View Errors' button for a detailed list of the import errors.";

using importtest::cells;

// The console connected to the fake server (a.com with joe, staff and team; example.com empty),
// the progress window and the text viewer created by name as the console does.
class MailboxImportVerify : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The hook is read when the window is created, not when the creator is registered, so a
        // test can set `onProgress` as late as just before its click on Next.
        platform::ui::registerFormCreator(IProgressWindow::WindowName, [this] {
            auto* progress = new fApp_Progress;
            if (onProgress) onProgress(*progress);
            return progress;
        });
        server.withState([](twtest::ServerState& s) { s.accounts.addDomain(QStringLiteral("example.com")); });
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        server.clearJournal();
    }
    void TearDown() override {
        // The creator holds a pointer to this fixture and must be gone before the fixture is.
        platform::ui::registerFormCreator(IProgressWindow::WindowName, {});
        MailboxDialogFixture::TearDown();
    }

    QString file(const QByteArray& bytes) {
        return importtest::writeFile(dir_, files_, bytes, QStringLiteral(".txt"));
    }

    // The wizard on its options page with the file `bytes`, its columns defined as `codes`.
    fImport_Mailbox* toOptions(const QByteArray& bytes, const QList<int>& codes, bool headers = false,
                               const QString& domain = QString()) {
        // The helper returns a value, so it cannot use ASSERT: a failed EXPECT is noted and the
        // walk goes on. Callers check the pointer themselves.
        auto* w = new fImport_Mailbox;
        if (!domain.isEmpty()) w->setDomain(domain);
        w->show();
        w->txtFileLoc()->setText(file(bytes));
        w->cmdNext()->click();
        EXPECT_EQ(w->CurrentPage(), 1);
        // The box has to be clicked on the preview page, since leaving the file page clears it.
        if (headers) w->chkHeaders()->click();
        w->cmdNext()->click();
        EXPECT_EQ(w->CurrentPage(), 2);
        EXPECT_EQ(w->lvFields()->columnCount(), codes.size());
        // A definition moves to the column that was given it last. The codes should therefore
        // differ from one another, or the earlier column would end up undefined.
        for (int c = 0; c < codes.size(); ++c) {
            w->cmbColumn()->setCurrentIndex(c);
            emit w->cmbColumn()->activated(c);
            // The position in the combo box depends on the code and on whether the wizard is tied,
            // because a tied one does not list Domain.
            const int index = mi::DefinitionIndexOfCode(codes.at(c), !domain.isEmpty());
            w->cmbDefinition()->setCurrentIndex(index);
            emit w->cmbDefinition()->activated(index);
        }
        w->cmdNext()->click();
        EXPECT_EQ(w->CurrentPage(), 3);
        return w;
    }

    // Empty unless a test sets it. It receives the new progress window before the run uses it.
    std::function<void(fApp_Progress&)> onProgress;
    QTemporaryDir dir_;
    int files_ = 0;
};

TEST_F(MailboxImportVerify, AFaultyFileGivesEveryEntryAndTheServerMarksRows) {
    using namespace mi;
    const QByteArray bytes = "mailbox;domain;password;type;size;name;phone;home\r\n"
                             "ann;a.com;pw1;u;unlimited;Ann A;555;http://a\r\n" // 2
                             "bob;a.com;pw2;M;-1;;;\r\n"                        // 3
                             "cy;a.com;  pw3 ;U;250KB;Cy;;\r\n"                 // 4
                             "bad name;a.com;pw;x;0;;;\r\n"                     // 5: three entries
                             "dee;a.com;pw;u;abc;;;\r\n"                        // 6
                             "eve;a.com;pw;u;-5;;;\r\n"                         // 7
                             "fay;a.com;pw;u;2.5;;;\r\n"                        // 8
                             "gus;a.com;pw;u;1e12;;;\r\n"                       // 9
                             "ANN;A.COM;pw;u;1;;;\r\n"                          // 10: duplicate
                             "hal;a.com; ;u;1;;;\r\n"                           // 11: no password
                             "ida;a.com;p\xe9;u;1;;;\r\n"                       // 12
                             "jo;a.com;pw;u;1;Jo\x01;;\r\n"                     // 13
                             "kim;a.com;pw;u;1;Kim\tK;;\r\n"                    // 14
                             "lu;a.com;pw;u;1;Lu;;ho\"me\r\n"                   // 15
                             "mo;a.com;pw;u;1\r\n"                              // 16
                             "\r\n"                                             // 17
                             "nia;b.com;pw;u;2147483647;;;\r\n"                 // 18: no such domain
                             "JOE;a.com;pw;u;1;;;\r\n"                          // 19: on the server
                             "pat;a.com;pw;u;2147483648;;;\r\n"                 // 20
                             "ted;a.com;pw;u;0;;;\r\n"                          // 21
                             "123;a.com;pw;u;1;;;\r\n";                         // 22: on the server
    // The mailbox is put straight into the server's state, so the wizard can learn of it only
    // through the user list it requests during the run.
    server.withState([](twtest::ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("123"), QStringLiteral("p"),
                              QStringLiteral("U"));
    });
    QPointer<fImport_Mailbox> w = toOptions(bytes,
                                            {FieldMailbox, FieldDomain, FieldPassword, FieldType, FieldSizeKB,
                                             FieldFullName, FieldTelephone, FieldHomepage},
                                            true);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->optPassword(0)->isChecked());
    EXPECT_TRUE(w->chkBuildDomain()->isVisible());
    EXPECT_TRUE(w->chkBuildDomain()->isChecked());
    // The box starts ticked, which would allow new domains. Unticking it makes the run ask for the
    // domain list and report b.com as missing.
    w->chkBuildDomain()->click();
    ui.message(text(kVerifyWarning));
    w->cmdNext()->click();
    ASSERT_TRUE(ui.done());
    ASSERT_EQ(w->CurrentPage(), 4);
    EXPECT_TRUE(w->cmdErrorsView()->isEnabled());
    // Two requests serve all six rows, in this order. The lists are compared on the client, not
    // asked for row by row.
    EXPECT_EQ(sent(), (QList<QByteArray>{"DOMAINLIST\t*", "USERLIST\t*\t*"}));

    ListView& list = *w->lvMailboxes();
    EXPECT_EQ(cells(list), (QStringList{
                               "ann|a.com|pw1|Standard Mailbox|[unlimited]|Ann A|555|http://a",
                               "bob|a.com|pw2|Mailing List|[unlimited]|[default]||",
                               "cy|a.com|pw3|Standard Mailbox|250|Cy||",
                               "nia|b.com|pw|Standard Mailbox|2147483647|[default]||",
                               "JOE|a.com|pw|Standard Mailbox|1|[default]||",
                               "123|a.com|pw|Standard Mailbox|1|[default]||",
                           }));
    EXPECT_EQ(list.item(2)->key(), "cy@a.com");
    EXPECT_EQ(list.item(2)->tag(), "pw3");
    EXPECT_EQ(list.item(5)->key(), "{123}@a.com");
    for (int r : {0, 1, 2})
        EXPECT_NE(list.item(r)->foreColor(), kRed) << r;
    EXPECT_EQ(list.item(3)->foreColor(), kRed);
    EXPECT_EQ(list.item(3)->toolTip(), "Domain does not exist on the server.");
    EXPECT_EQ(list.item(4)->foreColor(), kRed) << "joe is on the server in lower case";
    EXPECT_EQ(list.item(4)->toolTip(), "Already exists on server.");
    EXPECT_EQ(list.item(5)->toolTip(), "Already exists on server.");
    EXPECT_EQ(w->ErrorsText(), "Line 5: Invalid mailbox name.\r\n"
                               "Line 5: Invalid mailbox size.\r\n"
                               "Line 5: Invalid mailbox type.\r\n"
                               "Line 6: Invalid mailbox size.\r\n"
                               "Line 7: Invalid mailbox size.\r\n"
                               "Line 8: Invalid mailbox size.\r\n"
                               "Line 9: Invalid mailbox size.\r\n"
                               "Line 10: Duplicate mailbox detected.\r\n"
                               "Line 11: Invalid password.\r\n"
                               "Line 12: Invalid characters in field.\r\n"
                               "Line 13: Invalid characters in field.\r\n"
                               "Line 14: Invalid characters in field.\r\n"
                               "Line 15: Invalid characters in field.\r\n"
                               "Line 16: Invalid amount of data fields.\r\n"
                               "Line 17: Invalid amount of data fields.\r\n"
                               "Line 20: Invalid mailbox size.\r\n"
                               "Line 21: Invalid mailbox size.\r\n"
                               "The domain b.com does not exists on the server.\r\n"
                               "The mailbox JOE@a.com already exists on the server.\r\n"
                               "The mailbox 123@a.com already exists on the server.\r\n");
    EXPECT_FALSE(platform::ui::loadedForm(IProgressWindow::WindowName)) << "one progress window a run";
    twtest::saveScreenshot(w, QStringLiteral("fImport_Mailbox.verify"));

    // Rescan repeats the whole run: the same rows (none doubled), the same text, the same
    // two requests.
    server.clearJournal();
    // The same warning is expected again because the rescan meets the same faults. The 20 line
    // ends counted below are 17 entries from the file and 3 from the server.
    ui.popup(QStringLiteral("mnuMailboxRefresh"));
    ui.message(text(kVerifyWarning));
    emit list.mouseUp(2, 0, QPoint(5, list.height() - 3));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(w->ErrorsText().count(QStringLiteral("\r\n")), 20);
    EXPECT_EQ(sent(), (QList<QByteArray>{"DOMAINLIST\t*", "USERLIST\t*\t*"}));

    // Remove Errors leaves the rows the server takes; a rescan brings the others back.
    w->cmdErrorsDelete()->click();
    // The three red rows go: nia with the missing domain, and JOE and 123, which the server
    // already has.
    EXPECT_EQ(list.count(), 3);
    platform::ui::unload(w);
}

// Sizes are in megabytes here and are stored in KB: 10 gives 10240 and 2.5 gives 2560, so a
// fraction is fine as long as the column is in MB. Name parts are joined with one blank and empty
// parts are skipped, which gives "Jane Smith".
TEST_F(MailboxImportVerify, NamesSizesInMegabytesAndRandomPasswordsForATiedDomain) {
    using namespace mi;
    // The wizard is tied to example.com: the address's own domain gives way to it.
    const QByteArray bytes = "john@x.com,John,Q,Smith,10\r\n"
                             "jane@x.com,Jane,,Smith,UNLIMITED\r\n"
                             "kay@x.com,,,,2.5\r\n"
                             "lee@x.com,,,,-1\r\n";
    QPointer<fImport_Mailbox> w =
        toOptions(bytes, {FieldAddress, FieldFirstName, FieldMiddleName, FieldLastName, FieldSizeMB}, false,
                  QStringLiteral("example.com"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->optPassword(2)->isChecked());
    EXPECT_FALSE(w->chkBuildDomain()->isVisible());
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 4);
    EXPECT_TRUE(ui.shown().empty()) << "no fault, no warning";
    // A tied wizard has nothing to look up about domains, but it still needs the user list to find
    // mailboxes that exist.
    EXPECT_EQ(sent(), (QList<QByteArray>{"USERLIST\t*\t*"})) << "no domain list while tied to a domain";
    ListView& list = *w->lvMailboxes();
    EXPECT_EQ(cells(list),
              (QStringList{
                  "john|example.com|********|Standard Mailbox|10240|John Q Smith|[default]|[default]",
                  "jane|example.com|********|Standard Mailbox|[unlimited]|Jane Smith|[default]|[default]",
                  "kay|example.com|********|Standard Mailbox|2560|[default]|[default]|[default]",
                  "lee|example.com|********|Standard Mailbox|[unlimited]|[default]|[default]|[default]",
              }));
    QSet<QString> passwords;
    for (int r = 0; r < list.count(); ++r) {
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[a-zA-Z0-9]{8,12}$")).match(list.item(r)->tag()).hasMatch())
            << list.item(r)->tag().toStdString();
        passwords.insert(list.item(r)->tag());
        EXPECT_NE(list.item(r)->foreColor(), kRed);
    }
    // The set drops duplicates, so a size of 4 means that every row got a password of its own.
    EXPECT_EQ(passwords.size(), 4);
    EXPECT_TRUE(w->ErrorsText().isEmpty());
    platform::ui::unload(w);
}

TEST_F(MailboxImportVerify, EncodedPasswordsMustDecodeToPrintableText) {
    using namespace mi;
    // "040706" decodes to abc; "zz" to nothing, "6f" to a line feed, "e5" to a byte above 0x7F.
    const QByteArray bytes = "ann@a.com\t040706\r\nbob@a.com\tzz\r\ncy@a.com\t6f\r\ndee@a.com\te5\r\n";
    QPointer<fImport_Mailbox> w = toOptions(bytes, {FieldAddress, FieldPassword});
    ASSERT_TRUE(w);
    // Chosen by hand, so that the values that do not decode are judged as encoded passwords
    // whatever the wizard would have guessed.
    w->optPassword(1)->setChecked(true);
    w->chkBuildDomain()->setChecked(true);
    ui.message(text(kVerifyWarning));
    w->cmdNext()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(sent(), (QList<QByteArray>{"USERLIST\t*\t*"})) << "no domain list when domains are made";
    // Only the first line survives. The list masks its password, and the tag holds the decoded
    // text that the next check reads.
    EXPECT_EQ(cells(*w->lvMailboxes()),
              (QStringList{"ann|a.com|********|Standard Mailbox|[default]|[default]|[default]|[default]"}));
    EXPECT_EQ(w->lvMailboxes()->item(0)->tag(), "abc");
    EXPECT_EQ(w->ErrorsText(), "Line 2: Invalid password hash.\r\n"
                               "Line 3: Invalid password hash.\r\n"
                               "Line 4: Invalid password hash.\r\n");
    platform::ui::unload(w);
}

TEST_F(MailboxImportVerify, ClearPasswordsOfOddLengthAreTakenAsClearText) {
    using namespace mi;
    // Odd lengths decode to nothing; they must not make the column look encoded.
    const QByteArray bytes = "ann@a.com\tabc\r\nbob@a.com\tsecret1\r\ncy@a.com\t0a0b\r\n";
    // The third value, "0a0b", could be read as encoded, so one such value must not decide for the
    // whole column. It is kept as it stands, like the other two.
    QPointer<fImport_Mailbox> w = toOptions(bytes, {FieldAddress, FieldPassword});
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->optPassword(0)->isChecked());
    EXPECT_FALSE(w->optPassword(1)->isChecked());
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 4);
    EXPECT_TRUE(ui.shown().empty()) << "no fault, no warning";
    EXPECT_TRUE(w->ErrorsText().isEmpty()) << w->ErrorsText().toStdString();
    QStringList passwords;
    for (int r = 0; r < w->lvMailboxes()->count(); ++r)
        passwords << w->lvMailboxes()->item(r)->tag();
    EXPECT_EQ(passwords, (QStringList{"abc", "secret1", "0a0b"}));
    platform::ui::unload(w);
}

TEST_F(MailboxImportVerify, WhileLockedHiddenMailboxesExistAndHiddenDomainsAreMissing) {
    using namespace mi;
    // While locked, the listed names count as hidden, and they match without regard to case:
    // "BOSS" meets boss and "Hidden.com" meets hidden.com.
    modStartup::AccessSecurity = std::make_shared<SecurityInMode>(
        Security::Locked, QList<std::pair<QString, qint32>>{{"hidden.com", SecurityKey::Domain},
                                                            {"boss", SecurityKey::MailboxName}});
    const QByteArray bytes = "ann,new.com\r\nBOSS,new.com\r\ncy,Hidden.com\r\n";
    QPointer<fImport_Mailbox> w = toOptions(bytes, {FieldMailbox, FieldDomain});
    ASSERT_TRUE(w);
    w->optPassword(3)->setChecked(true);
    w->txtTempPassword()->setText(QStringLiteral("Temp1"));
    // Ticking the box lets new.com pass although the server does not have it. It does not help
    // Hidden.com, which is still reported as missing, and BOSS counts as existing even in the new
    // domain.
    w->chkBuildDomain()->setChecked(true);
    ui.message(text(kVerifyWarning));
    w->cmdNext()->click();
    ASSERT_TRUE(ui.done());
    ListView& list = *w->lvMailboxes();
    ASSERT_EQ(list.count(), 3);
    // A temporary password is shown in clear in the list, unlike a random or a decoded one.
    EXPECT_EQ(list.item(0)->text(2), "Temp1");
    EXPECT_EQ(list.item(0)->tag(), "Temp1");
    EXPECT_NE(list.item(0)->foreColor(), kRed) << "a new domain is made when the box is ticked";
    EXPECT_EQ(list.item(1)->toolTip(), "Already exists on server.");
    EXPECT_EQ(list.item(2)->toolTip(), "Domain does not exist on the server.");
    // The entries follow the rows, not the kind of fault: BOSS is the second row and Hidden.com
    // the third.
    EXPECT_EQ(w->ErrorsText(), "The mailbox BOSS@new.com already exists on the server.\r\n"
                               "The domain Hidden.com does not exists on the server.\r\n");
    platform::ui::unload(w);
}

TEST_F(MailboxImportVerify, CancelInTheFilePassKeepsTheRowsAndSendsNothing) {
    QByteArray bytes;
    // With 400 lines, one percent is about four rows, so the bar can stop at each whole percentage
    // and a cancel at 50 leaves many lines unread.
    for (int i = 0; i < 400; ++i)
        bytes += "user" + QByteArray::number(i) + "@a.com\r\n";
    QPointer<fImport_Mailbox> w = toOptions(bytes, {mi::FieldAddress});
    ASSERT_TRUE(w);
    // The user presses Cancel once the bar reaches half way; the captions seen on the way.
    QStringList captions;
    QList<int> values;
    // The hook is set after the walk to the options page and before Next, which creates the
    // window. It refers to the two lists above, so it must not run once this test has ended;
    // TearDown removes the creator that would call it.
    onProgress = [&](fApp_Progress& p) {
        QObject::connect(p.Progress(), &QProgressBar::valueChanged, &p, [&, form = &p](int value) {
            // A value of 0 is the bar being reset and not a step of the run, so it is left out of
            // the count.
            if (value == 0) return;
            captions << form->windowTitle();
            values << value;
            // The click comes from inside the run, while the bar is being updated. The run has to
            // notice it and stop before it reaches 51.
            if (value == 50) form->cmdCancel()->click();
        });
    };
    ui.message(text("Import verification interrupted by the user.")).icon(uiseam::Icon::Information);
    w->cmdNext()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(w->CurrentPage(), 4);
    // The server is asked only after the whole file has been read, so a cancel in the file pass
    // leaves the journal empty.
    EXPECT_TRUE(sent().isEmpty());
    const int rows = w->lvMailboxes()->count();
    // Half of 400 lines is 200. The range is wide because lines differ in length, and the test
    // does not fix how the progress is measured.
    EXPECT_GT(rows, 150);
    EXPECT_LT(rows, 250);
    // Row n must hold "user" followed by n, so the last row matching its index shows that the rows
    // kept are the start of the file.
    EXPECT_EQ(w->lvMailboxes()->item(rows - 1)->text(), QStringLiteral("user%1").arg(rows - 1));
    ASSERT_EQ(values.size(), 50) << "one step for each whole percentage";
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(values.at(i), i + 1);
    EXPECT_EQ(captions.first(), "Import Mailbox (1%)");
    EXPECT_EQ(captions.last(), "Import Mailbox (50%)");
    settle();
    EXPECT_FALSE(platform::ui::loadedForm(IProgressWindow::WindowName));
    platform::ui::unload(w);
}

TEST_F(MailboxImportVerify, ALostConnectionClosesTheWizardAndSendsNothingMore) {
    // The connection is lost once at each of the two requests. In the first round the user list
    // must never be asked for, and in the second the domain list has already been answered.
    for (const char* command : {"DOMAINLIST", "USERLIST"}) {
        QPointer<fImport_Mailbox> w = toOptions("ann@a.com\r\nbob@a.com\r\n", {mi::FieldAddress});
        ASSERT_TRUE(w);
        // With the box ticked no domain list would be requested, and the first round would never
        // meet its scripted loss.
        w->chkBuildDomain()->setChecked(false);
        server.clearJournal();
        server.scriptReply(command, twtest::Reply::closeOnly());
        ui.message(text("The connection to the server has been lost."));
        w->cmdNext()->click();
        EXPECT_TRUE(ui.done()) << command;
        settle();
        // The wizard has to unload itself when the connection goes, so the test does not. The
        // QPointer shows that the object is really deleted and not just hidden.
        EXPECT_TRUE(w.isNull()) << command;
        EXPECT_FALSE(platform::ui::loadedForm(IProgressWindow::WindowName));
        const QList<QByteArray> lines = sent();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(command)) << "nothing after the request that met the loss";
        // Connected again for the next round.
        ASSERT_NO_FATAL_FAILURE(Connect());
        // Drops what connecting again has sent, so that it cannot be taken for part of the next
        // run.
        server.clearJournal();
    }
}

TEST_F(MailboxImportVerify, AnUnreadableFileGivesNoRows) {
    QPointer<fImport_Mailbox> w = toOptions("ann@a.com\r\n", {mi::FieldAddress});
    ASSERT_TRUE(w);
    // This file fails every read, even for root.
    w->txtFileLoc()->setText(QStringLiteral("/proc/self/mem"));
    ui.message(text("Could not process file."));
    // Two messages come in this order: the failure itself, then the usual warning, since the
    // failure is also written to the error text. That entry has no line number, and with no rows
    // there is nothing to ask the server.
    ui.message(text(kVerifyWarning));
    w->cmdNext()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(w->lvMailboxes()->count(), 0);
    EXPECT_EQ(w->ErrorsText(), "Could not process file.\r\n");
    EXPECT_TRUE(sent().isEmpty());
    platform::ui::unload(w);
}

TEST(RandomPassword, LengthsAndCharactersAreUniform) {
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // With five lengths this expects 12400 passwords of each. The mean length is 10, so there are
    // about 620000 characters, or 10000 for each of the 62.
    constexpr int draws = 62000;
    std::array<qint64, 5> lengths{};
    std::array<qint64, 62> characters{};
    qint64 total = 0;
    for (int i = 0; i < draws; ++i) {
        const QString password = fImport_Mailbox::RandomPassword(8, 12);
        ASSERT_GE(password.size(), 8);
        ASSERT_LE(password.size(), 12);
        // Lengths 8 to 12 map to places 0 to 4. The two ASSERTs above keep the index inside the
        // array.
        ++lengths[std::size_t(password.size() - 8)];
        for (const QChar c : password) {
            const qsizetype at = alphabet.indexOf(c);
            // A character outside the alphabet gives -1 and ends the test here, before it could be
            // used as an index.
            ASSERT_GE(at, 0) << int(c.unicode());
            ++characters[std::size_t(at)];
            ++total;
        }
    }
    // Adds up the squared distance of each count from the expected one, divided by the expected
    // one. A length drawn 12524 times instead of 12400 adds 124 * 124 / 12400 = 1.24. If the
    // lengths 8 and 12 came half as often as the others, the sum would be about 5800, far above
    // 33.4.
    const auto chiSquare = [](const auto& counts, double expected) {
        double sum = 0;
        for (const qint64 n : counts)
            sum += (double(n) - expected) * (double(n) - expected) / expected;
        return sum;
    };
    // Bounds a uniform source exceeds once in a million runs (4 and 61 degrees of freedom); a
    // source that gives the outer lengths or two characters half as often lies far above them.
    EXPECT_LT(chiSquare(lengths, draws / 5.0), 33.4);
    // The expected count comes from the characters really drawn, because their total changes with
    // the random lengths.
    EXPECT_LT(chiSquare(characters, double(total) / 62), 128.9);
    // Equal bounds must give exactly that length, so the upper bound is included.
    EXPECT_EQ(fImport_Mailbox::RandomPassword(5, 5).size(), 5);
    // Two equal passwords of 12 characters have a chance of 1 in 62 to the power of 12, so a match
    // means that the source repeats itself.
    EXPECT_NE(fImport_Mailbox::RandomPassword(12, 12), fImport_Mailbox::RandomPassword(12, 12));
}

} // namespace
