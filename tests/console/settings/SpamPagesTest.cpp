/*
 * Drives the pages for spammer networks, blocked addresses and mailbox properties from file text
 * to rows, through edits, and back to the uploaded bytes. A test opens a page on given text,
 * announces the dialogs and warnings it expects, then clicks or types; the announcement must come
 * first because the click itself opens the dialog. Rows and files are compared separately, since
 * sorting the list must not reorder the file. Lines that were not edited are expected back exactly
 * as they were read.
 */
#include "ListCommandsFixture.h"

#include <gtest/gtest.h>

using platform::comctl::ListView;

namespace {

class SpamPagesTest : public ListCommandsFixture {};

// One page's trip from file text to upload. The change must announce its own dialogs, because the
// loop checks afterwards that none is left waiting; upload is the whole expected file, not just
// the changed line.
struct RoundTrip {
    const char* list;
    const char* file;
    QStringList rows; // key/texts/tag
    std::function<void(ListView*)> change;
    const char* upload;
};

} // namespace

TEST_F(SpamPagesTest, RejectionTextsAndCodeFields) {
    // The sign picks the action: above zero disconnects, zero asks for authentication, below zero
    // delays by that many seconds. The lowest 32-bit value has no positive counterpart in 32 bits,
    // so its text shows whether the negation is done in a wider type.
    const std::pair<qint32, const char*> texts[] = {
        {1, "Disconnect"},
        {7, "Disconnect"},
        {0, "Require Authentication"},
        {-5, "5 second delay"},
        {-30, "30 second delay"},
        {std::numeric_limits<qint32>::min(), "2147483648 second delay"}};
    for (const auto& [code, text] : texts)
        EXPECT_EQ(SpamPages::pRejectionText(code), text) << code;

    // Only "code=" in lower case gives a code, as the server reads it.
    const std::pair<const char*, const char*> codes[] = {
        {"code=0", "0"},    {"code=-30", "-30"}, {" code=+05 ", "5"}, {"code=abc", "1"},   {"code=", "1"},
        {"code= 7", "7"},   {"codex=0", "1"},    {"0", "1"},          {"code=2.5", "2.5"}, {"code=1e1", "10"},
        {"code=9e99", "1"}, {"code=5x", "1"},    {"code=1,5", "1"},   {"code=.5", "0.5"},  {"CODE=0", "1"},
        {"Code=-30", "1"},  {"cODE=-7", "1"},    {" CODE=+05 ", "1"},
    };
    // A field that gives no usable number falls back to 1, which is Disconnect. The whole rest
    // after "code=" must be a number, so "5x" gives 1, while " code=+05 " loses its spaces, plus
    // sign and leading zero to become 5.
    for (const auto& [field, code] : codes)
        EXPECT_EQ(SpamPages::CodeOf(QLatin1String(field)), code) << field;
}

TEST_F(SpamPagesTest, EachFileComesBackWithOneRowChangedAndTheRefusedRecordsInPlace) {
    const RoundTrip cases[] = {
        {"Spammers",
         "# blocked\r\n"
         "\"192.168.5.0/24\"\r\n"
         "\"192.168.6.0/24\"\t\"CODE=0\"\r\n"
         "\"192.168.7.0/24\"\t\"code=-30\"\r\n"
         "\"10.1.0.0\"\t\"255.255.0.0\"\r\n"
         "\"10.1.0.0/16\"\t\"Code=0\"\r\n"
         "\"10.2.0.0\"\t\"255.0.255.0\"\r\n"
         "\"10.3.0.0\"\t\"255.0.255.0\"\t\"code=5\"\r\n"
         "\"10.4.0.0/24\"\t\"CODE=abc\"\r\n"
         "\"10.5.0.0/17\"\t\"code=+05\"\r\n"
         "\"10.6.0.0/24\"\t\"NOCODE\"\r\n"
         "\"10.0.0.0/33\"\r\n\"10.0.0.0/0\"\r\n\"10.0.0.0/\"\r\n\"/24\"\r\n"
         "\"10.0.0.0/"
         "8\"\t\"x\"\t\"y\"\r\n\"10.7.0.0\"\t\"\"\r\n\"10.8.0.0\"\t\"255.0.0.0\"\t\"code=0\"\t\"z\"\r\n",
         {"10.1.0.0:255.255.0.0/10.1.0.0/255.255.0.0/Disconnect/1",
          "10.2.0.0:255.0.255.0/10.2.0.0/255.0.255.0/Disconnect/1",
          "10.3.0.0:255.0.255.0/10.3.0.0/255.0.255.0/Disconnect/5",
          "10.4.0.0:255.255.255.0/10.4.0.0/255.255.255.0/Disconnect/1",
          "10.5.0.0:255.255.128.0/10.5.0.0/255.255.128.0/Disconnect/5",
          "10.6.0.0:255.255.255.0/10.6.0.0/255.255.255.0/Disconnect/1",
          "10.8.0.0:255.0.0.0/10.8.0.0/255.0.0.0/Require Authentication/0",
          "192.168.5.0:255.255.255.0/192.168.5.0/255.255.255.0/Disconnect/1",
          "192.168.6.0:255.255.255.0/192.168.6.0/255.255.255.0/Disconnect/1",
          "192.168.7.0:255.255.255.0/192.168.7.0/255.255.255.0/30 second delay/-30"},
         [this](ListView* list) {
             // The first row's rejection becomes a delay of 5 seconds.
             Select(list, {0});
             Spammer(false, "10.1.0.0", "255.255.0.0", 2, 5);
             Page("Spammers")->cmdEdit()->click();
             EXPECT_EQ(list->item(0)->text(2), "5 second delay");
             EXPECT_EQ(list->item(0)->tag(), "-5");
         },
         // The changed network is written anew in its place; the others keep their lines as they
         // stood, in the file's order.
         "# blocked\r\n"
         "\"192.168.5.0/24\"\r\n"
         "\"192.168.6.0/24\"\t\"CODE=0\"\r\n"
         "\"192.168.7.0/24\"\t\"code=-30\"\r\n"
         "\"10.1.0.0/16\"\t\"code=-5\"\r\n"
         "\"10.2.0.0\"\t\"255.0.255.0\"\r\n"
         "\"10.3.0.0\"\t\"255.0.255.0\"\t\"code=5\"\r\n"
         "\"10.4.0.0/24\"\t\"CODE=abc\"\r\n"
         "\"10.5.0.0/17\"\t\"code=+05\"\r\n"
         "\"10.6.0.0/24\"\t\"NOCODE\"\r\n"
         "\"10.0.0.0/33\"\r\n\"10.0.0.0/0\"\r\n\"10.0.0.0/\"\r\n\"/24\"\r\n"
         "\"10.0.0.0/8\"\t\"x\"\t\"y\"\r\n\"10.7.0.0\"\t\"\"\r\n"
         "\"10.8.0.0\"\t\"255.0.0.0\"\t\"code=0\"\t\"z\"\r\n"},
        {"SpamAddress",
         "\"*@spam.example\"\r\n\"@bad.example\"\r\n\"bad@\"\r\n\"noat\"\r\n\"a?b@x.example\"\r\n"
         "\"*@SPAM.example\"\r\n\"two@x\"\t\"fields\"\r\n",
         {"*@spam.example/*@spam.example", "a?b@x.example/a?b@x.example"},
         [this](ListView* list) {
             // The spaces around the typed address are dropped. In the file the new line follows
             // the last record that made a row, and so comes before the refused two-field record
             // that ends the text.
             Address(true, "", "  0@new.example ");
             Page("SpamAddress")->cmdNew()->click();
             // It stays last until the next sort.
             EXPECT_EQ(list->item(2)->key(), "0@new.example");
         },
         "\"*@spam.example\"\r\n\"@bad.example\"\r\n\"bad@\"\r\n\"noat\"\r\n\"a?b@x.example\"\r\n"
         "\"0@new.example\"\r\n\"two@x\"\t\"fields\"\r\n"},
        {"UserDef",
         "\"Zeta\"\t\"1\"\r\n\"Empty\"\t\"\"\r\n\"Three\"\t\"a\"\t\"b\"\r\n\"Alpha\"\t\"x\"\r\n\"zeta\"\t\"2"
         "\"\r\n",
         {"Zeta/Zeta/1", "Empty/Empty/", "Alpha/Alpha/x"},
         [this](ListView* list) {
             // Row 0 is Zeta because this page shows its rows in the file's order when loaded. The
             // later "zeta" was dropped as a duplicate, so its value 2 is in neither the list nor
             // the upload.
             Select(list, {0});
             Property(false, "Zeta", "one");
             Page("UserDef")->cmdEdit()->click();
             // The edit sorts the list.
             EXPECT_EQ(list->item(0)->key(), "Alpha");
         },
         "\"Zeta\"\t\"one\"\r\n\"Empty\"\t\"\"\r\n\"Three\"\t\"a\"\t\"b\"\r\n\"Alpha\"\t\"x\"\r\n"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.list);
        const QString name = QLatin1String(c.list);
        ListView* list = OpenOn(name, c.file);
        ASSERT_TRUE(list);
        EXPECT_EQ(KeyedRows(list), c.rows);
        Screenshot(name);
        c.change(list);
        // Fails if an announced dialog or warning did not come up, which would otherwise leave the
        // comparisons below hard to explain.
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(window->IsModified(SettingsListTable::Find(name)->file));
        EXPECT_EQ(SaveAndUpload(SettingsListTable::Find(name)->file), QByteArray(c.upload));
    }
}

TEST_F(SpamPagesTest, ASaveKeepsTheNetworksInTheOrderTheServerMatchesThem) {
    // The server takes the first line that matches: 127.0.0.1 is disconnected, the rest of its
    // network delayed 2 seconds. The list shows 127.0.0.0 first.
    ListView* list = OpenOn("Spammers", "\"127.0.0.1/32\"\r\n"
                                        "\"127.0.0.0/8\"\t\"code=-2\"\r\n"
                                        "\"192.168.0.0/16\"\t\"code=0\"\r\n"
                                        "# office\r\n"
                                        "\"10.0.0.0/8\"\t\"code=0\"\r\n");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("Spammers");
    // An unrelated network narrowed, one added, one removed, as a user does it.
    Select(list, {0});
    Spammer(false, "10.0.0.0", "255.255.0.0", 1);
    Type(list, Qt::Key_Return);
    Spammer(true, "11.0.0.0", "255.0.0.0", 0);
    page->cmdNew()->click();
    Select(list, {4});
    Type(list, Qt::Key_Delete);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(list),
              (QStringList{"10.0.0.0/255.255.0.0/Require Authentication", "11.0.0.0/255.0.0.0/Disconnect",
                           "127.0.0.0/255.0.0.0/2 second delay", "127.0.0.1/255.255.255.255/Disconnect"}));
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-spam-spammers-edited"));

    // Each line read keeps its place, the edited one too (under its comment); the new one ends
    // the file.
    EXPECT_EQ(SaveAndUpload("spammers.tab"), "\"127.0.0.1/32\"\r\n"
                                             "\"127.0.0.0/8\"\t\"code=-2\"\r\n"
                                             "# office\r\n"
                                             "\"10.0.0.0/16\"\t\"code=0\"\r\n"
                                             "\"11.0.0.0/8\"\r\n");
}

TEST_F(SpamPagesTest, SpammerEditsMarkOnlyWhatChangedAndNewRefusesANetworkThatIsThere) {
    ListView* list = OpenOn("Spammers", "\"10.0.0.0/8\"\r\n\"11.0.0.0/8\"\t\"code=0\"\r\n");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("Spammers");
    // Unchanged, cancelled, and onto the other row.
    Select(list, {1});
    Unchanged("fConfig_Spammers");
    page->cmdEdit()->click();
    // A null address stands for cancelling the dialog.
    Spammer(false, nullptr);
    page->cmdEdit()->click();
    // Moves row 1 onto the network of row 0. The warning is announced after the dialog because it
    // comes up in answer to the dialog's values.
    Spammer(false, "10.0.0.0", "255.0.0.0", 1);
    Refusal("The spammer network already exists.");
    page->cmdEdit()->click();
    // The rejection differs from the existing row's, but a network's key is address and mask
    // alone, so a 9 second delay does not make it a new one.
    Spammer(true, "11.0.0.0", "255.0.0.0", 2, 9);
    Refusal("The spammer network already exists.");
    page->cmdNew()->click();
    // With two rows selected Edit must open nothing, so no dialog is announced for this click.
    Select(list, {0, 1});
    page->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(window->IsModified("spammers.tab"));
    EXPECT_EQ(KeyedRows(list),
              (QStringList{"10.0.0.0:255.0.0.0/10.0.0.0/255.0.0.0/Disconnect/1",
                           "11.0.0.0:255.0.0.0/11.0.0.0/255.0.0.0/Require Authentication/0"}));

    // A new network goes to its sorted place, the same address with another mask included.
    Spammer(true, "10.0.0.0", "255.255.0.0", 1);
    page->cmdNew()->click();
    EXPECT_EQ(list->item(1)->key(), "10.0.0.0:255.255.0.0");
    EXPECT_TRUE(window->IsModified("spammers.tab"));
    // Only the code changed: the row keeps its key and takes the new rejection.
    Select(list, {2});
    Spammer(false, "11.0.0.0", "255.0.0.0", 0);
    page->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(KeyedRows(list).at(2), "11.0.0.0:255.0.0.0/11.0.0.0/255.0.0.0/Disconnect/1");
    // The new network is written after the lines read.
    EXPECT_EQ(SaveAndUpload("spammers.tab"),
              "\"10.0.0.0/8\"\r\n\"11.0.0.0/8\"\r\n\"10.0.0.0/16\"\t\"code=0\"\r\n");
}

TEST_F(SpamPagesTest, EachRejectionIsWrittenAsTheServerReadsItAndHandWrittenCodesStay) {
    // Each action chosen for a new network: the line it gives.
    const struct {
        // The option is the action's position in the dialog; the seconds count for option 2 alone.
        // Option 0 writes no code field, 1 writes 0, and 2 writes the seconds negated.
        int option, seconds;
        const char* line;
    } actions[] = {
        {0, 0, "\"10.9.0.0/16\"\r\n"},
        {1, 0, "\"10.9.0.0/16\"\t\"code=0\"\r\n"},
        {2, 5, "\"10.9.0.0/16\"\t\"code=-5\"\r\n"},
    };
    // Hand-written lines are read as the server reads them and stay as written.
    const QByteArray handWritten = "\"10.1.0.0/16\"\t\"code=-5\"\r\n"
                                   "\"10.2.0.0\"\t\"255.0.255.0\"\t\"Code=-5\"\r\n";
    for (const auto& a : actions) {
        SCOPED_TRACE(a.line);
        ListView* list = OpenOn("Spammers", handWritten.constData());
        ASSERT_TRUE(list);
        // Both lines carry -5, but the capital in "Code=" keeps the second from being read as a
        // code, so it shows Disconnect with code 1.
        EXPECT_EQ(KeyedRows(list), (QStringList{"10.1.0.0:255.255.0.0/10.1.0.0/255.255.0.0/5 second delay/-5",
                                                "10.2.0.0:255.0.255.0/10.2.0.0/255.0.255.0/Disconnect/1"}));
        Spammer(true, "10.9.0.0", "255.255.0.0", a.option, a.seconds);
        Page("Spammers")->cmdNew()->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(SaveAndUpload("spammers.tab"), handWritten + a.line);
        // Each round opens the page and saves again, so earlier uploads are cleared to keep them
        // out of the next comparison.
        clearUploads();
    }

    // Changed, a hand-written line is written anew in the server's spelling.
    ListView* list = OpenOn("Spammers", handWritten.constData());
    ASSERT_TRUE(list);
    Select(list, {1});
    Spammer(false, "10.2.0.0", "255.0.255.0", 2, 7);
    Page("Spammers")->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(SaveAndUpload("spammers.tab"),
              "\"10.1.0.0/16\"\t\"code=-5\"\r\n\"10.2.0.0\"\t\"255.0.255.0\"\t\"code=-7\"\r\n");
}

TEST_F(SpamPagesTest, ACodeFieldInOtherLettersIsShownAndEditedAsTheDisconnectTheServerMakesOfIt) {
    // The same code field in each letter case, in a line of address "/" prefix and in a line of
    // address and mask: what the rows show, what the dialog opens with, and what is written when
    // only the second network's mask is changed (the first keeps its line byte for byte).
    const struct {
        // The field is put into both lines. The tag is checked twice, against the rows and against
        // the code the dialog opens with, so a dialog that read the field differently from the
        // list would fail here.
        const char* field;
        const char* shown;
        const char* tag;
        const char* written;
    } cases[] = {
        {"code=-7", "7 second delay", "-7", "\"10.2.0.0/16\"\t\"code=-7\"\r\n"},
        {"CODE=-7", "Disconnect", "1", "\"10.2.0.0/16\"\r\n"},
        {"Code=-7", "Disconnect", "1", "\"10.2.0.0/16\"\r\n"},
        {"cODE=-7", "Disconnect", "1", "\"10.2.0.0/16\"\r\n"},
        {"code=0", "Require Authentication", "0", "\"10.2.0.0/16\"\t\"code=0\"\r\n"},
        {"CODE=0", "Disconnect", "1", "\"10.2.0.0/16\"\r\n"},
        {"Code=0", "Disconnect", "1", "\"10.2.0.0/16\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QByteArray first = QByteArray("\"10.1.0.0/16\"\t\"") + c.field + "\"\r\n";
        const QByteArray second = QByteArray("\"10.2.0.0\"\t\"255.0.255.0\"\t\"") + c.field + "\"\r\n";
        ListView* list = OpenOn("Spammers", (first + second).constData());
        ASSERT_TRUE(list);
        const QString shown = QLatin1String(c.shown) + QLatin1Char('/') + QLatin1String(c.tag);
        EXPECT_EQ(KeyedRows(list), (QStringList{"10.1.0.0:255.255.0.0/10.1.0.0/255.255.0.0/" + shown,
                                                "10.2.0.0:255.0.255.0/10.2.0.0/255.0.255.0/" + shown}));
        Select(list, {1});
        ui.modal(uiseam::text(QStringLiteral("fConfig_Spammers")), [&c](QWidget* f) {
            // The cast is unchecked and relies on the announced text matching this dialog alone.
            auto& w = *static_cast<fConfig_Spammers*>(f);
            EXPECT_EQ(w.ipcSubnetMask()->IPAddress(), "255.0.255.0");
            EXPECT_EQ(QString::number(w.actions()->Code()), QLatin1String(c.tag));
            w.ipcSubnetMask()->setIPAddress(QStringLiteral("255.255.0.0"));
            w.cmdUpdate()->click();
        });
        Page("Spammers")->cmdEdit()->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(SaveAndUpload("spammers.tab"), first + c.written);
        clearUploads();
    }
}

TEST_F(SpamPagesTest, BlockedAddressesStayLastUntilASortAndTakeAChangeOfCase) {
    ListView* list = OpenOn("SpamAddress", "\"b@spam.example\"\r\n\"c@spam.example\"\r\n");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("SpamAddress");
    Address(true, "", "a@spam.example");
    page->cmdNew()->click();
    EXPECT_EQ(list->item(2)->key(), "a@spam.example");
    // Refused: another row's address in other letters; unchanged and cancelled do nothing.
    Address(true, "", "B@SPAM.example");
    Refusal("Email Address already exists.");
    page->cmdNew()->click();
    Select(list, {1});
    // Clashes with the row added above, which is not saved yet: the check goes by the list, not by
    // the file.
    Address(false, "c@spam.example", "A@spam.example");
    Refusal("Email Address already exists.");
    page->cmdEdit()->click();
    Address(false, "c@spam.example", "c@spam.example");
    page->cmdEdit()->click();
    Address(false, "c@spam.example", nullptr);
    page->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    // The added address is still last, so refused, unchanged and cancelled edits do not sort the
    // list either.
    EXPECT_EQ(Rows(list), (QStringList{"b@spam.example", "c@spam.example", "a@spam.example"}));

    // The row's own address in other letters is taken, and the edit sorts the list.
    Address(false, "c@spam.example", "C@Spam.Example");
    page->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    // Sorting ignores letter case: by character codes the capital C would come first, but it stays
    // after b.
    EXPECT_EQ(Rows(list), (QStringList{"a@spam.example", "b@spam.example", "C@Spam.Example"}));
    EXPECT_EQ(list->item(2)->key(), "C@Spam.Example");
    // Saved in the file's order: the edited address in its place, the new one last.
    EXPECT_EQ(SaveAndUpload("spam-address.tab"),
              "\"b@spam.example\"\r\n\"C@Spam.Example\"\r\n\"a@spam.example\"\r\n");
}

TEST_F(SpamPagesTest, PropertiesMarkAChangeOfCaseButNotTheSameValue) {
    ListView* list = OpenOn("UserDef", "\"MaxMB\"\t\"100\"\r\n\"Lang\"\t\"en\"\r\n");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("UserDef");
    // Row 1 is Lang, since the rows still stand in the file's order.
    Select(list, {1});
    Property(false, "Lang", "en");
    page->cmdEdit()->click();
    Property(false, "Lang", nullptr);
    page->cmdEdit()->click();
    Property(true, "maxmb", "5");
    Refusal("Mailbox property already exists.");
    page->cmdNew()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(window->IsModified("userdef.tab"));

    // Names ignore letter case but values do not: "maxmb" clashed with "MaxMB" above, while "EN"
    // in place of "en" is a real change and marks the file.
    Property(false, "Lang", "EN");
    page->cmdEdit()->click();
    EXPECT_TRUE(window->IsModified("userdef.tab"));
    // A new property goes to its sorted place; an emptied value is still written.
    Property(true, "Beta", "b");
    page->cmdNew()->click();
    Select(list, {0});
    // An empty value is an answer, unlike the null that cancels. The record keeps its second
    // field, written as a pair of empty quotes.
    Property(false, "Beta", "");
    page->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(list), (QStringList{"Beta/", "Lang/EN", "MaxMB/100"}));
    EXPECT_EQ(SaveAndUpload("userdef.tab"), "\"MaxMB\"\t\"100\"\r\n\"Lang\"\t\"EN\"\r\n\"Beta\"\t\"\"\r\n");
}

TEST_F(SpamPagesTest, EmptiedListsAreWrittenAsBlank) {
    // Both files are put in place before the window opens, so that their lists have a row to
    // delete.
    putFile("\\spam-address.tab", "\"a@b.example\"\r\n");
    putFile("\\userdef.tab", "\"A\"\t\"1\"\r\n");
    ListView* list = OpenOn("Spammers", "\"10.0.0.0/8\"\r\n");
    ASSERT_TRUE(list);
    for (const char* page : {"spam:spammers", "spam:spamaddress", "server:general:userdef"}) {
        Click(QLatin1String(page));
        // Finds the list by its page name in the table of lists, because the list's own name
        // differs from the page path clicked above.
        for (const SettingsListTraits& t : SettingsListTable::SetUpOrder()) {
            if (t.page != QLatin1String(page)) continue;
            Type(List(t.name), Qt::Key_A, Qt::ControlModifier);
            Type(List(t.name), Qt::Key_Delete);
            EXPECT_EQ(List(t.name)->count(), 0);
        }
    }
    // An emptied list still gives a file with one comment line, not a file of zero length. This
    // one save must also send the other two files, so it comes before their uploads are looked up,
    // and each of those is expected exactly once.
    EXPECT_EQ(SaveAndUpload("spammers.tab"), "#Blank\r\n");
    EXPECT_EQ(uploadsOf("spam-address.tab"), QList<QByteArray>{"#Blank\r\n"});
    EXPECT_EQ(uploadsOf("userdef.tab"), QList<QByteArray>{"#Blank\r\n"});
}
