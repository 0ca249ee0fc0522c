/*
 * Takes list pages from the text of a file, through the rows shown and the edits made on them, to
 * the exact bytes uploaded. A page is opened on its file, the outcome of a dialog or a refusal is
 * queued, and then cmdNew or cmdEdit is clicked; the queuing has to come first, because the click
 * is what runs the dialog. Rows are compared with their keys, since the key decides whether two
 * entries are the same one. The last test works differently: it parses a table itself and hands it
 * to a reader and a writer without saving through the window.
 */
#include "ListCommandsFixture.h"

#include <gtest/gtest.h>

using platform::comctl::ListView;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own while the helpers
// and the window come from ListCommandsFixture.
class RoutingPagesTest : public ListCommandsFixture {};

// A page's file read, one row changed, OK: the rows shown and the upload, with what the reader
// left (comments, other field counts, records without an option or a "/") in its place.
struct RoundTrip {
    // Serves both to open the page and to find its file name through SettingsListTable::Find, so
    // it must be a name that table knows.
    const char* list;
    const char* file;
    QStringList rows; // key/texts
    // Runs after the rows have been compared, on the list as loaded. It must leave the file
    // modified and no scripted dialog waiting, as the loop checks both afterwards.
    std::function<void(ListView*)> change;
    const char* upload;
};

} // namespace

TEST_F(RoutingPagesTest, EachFileComesBackWithOneRowChangedAndTheRefusedRecordsInPlace) {
    const RoundTrip cases[] = {
        {"SMTPGw",
         "# routes\r\n\"b.example\"\t\"@gw1,@gw2\"\r\n\"a.example\"\t\"@x\"\r\n\"B.example\"\t\"@dup\"\r\n"
         "\"c.example\"\t\"@y\"\t\"extra\"\r\n",
         {"a.example/a.example/@x", "b.example/b.example/@gw1,@gw2"},
         [this](ListView* list) {
             DomainStandIn::answers.push_back({"a.example", "@z", true});
             Select(list, {0});
             Page("SMTPGw")->cmdEdit()->click();
             EXPECT_EQ(DomainStandIn::given, QStringList{"a.example|@x"});
         },
         "# routes\r\n\"b.example\"\t\"@gw1,@gw2\"\r\n\"a.example\"\t\"@z\"\r\n"
         "\"c.example\"\t\"@y\"\t\"extra\"\r\n"},
        {"SMTPFwd",
         "\"z.example\"\t\"mx1:25;mx2:26,NeedTLS=1\"\r\n\"y.example\"\t\"#mx3:25\"\r\n",
         {"y.example/y.example/#mx3:25", "z.example/z.example/mx1:25;mx2:26,NeedTLS=1"},
         [this](ListView*) {
             DomainStandIn::answers.push_back({"x.example", "mx4:25", true});
             Page("SMTPFwd")->cmdNew()->click();
             // Index 1 because the SMTPGw case left its own entry at 0. New opens with both boxes
             // empty, hence the bare separator. value() gives an empty string when there is no
             // such entry, so a dialog that did not open fails the comparison instead of reading
             // out of range.
             EXPECT_EQ(DomainStandIn::given.value(1), "|");
         },
         // New adds at the end; the rows read keep the file's order.
         "\"z.example\"\t\"mx1:25;mx2:26,NeedTLS=1\"\r\n\"y.example\"\t\"#mx3:25\"\r\n"
         "\"x.example\"\t\"mx4:25\"\r\n"},
        {"SMTPRelay",
         "\"10.0.0.0\"\t\"255.255.0.0\"\r\n\"10.0.0.0\"\t\"255.0.0.0\"\r\n\"10.0.0.0\"\t\"255.255.0.0\"\r\n"
         "\"11.0.0.0\"\r\n",
         {"10.0.0.0:255.255.0.0/10.0.0.0/255.255.0.0", "10.0.0.0:255.0.0.0/10.0.0.0/255.0.0.0"},
         [this](ListView* list) {
             Select(list, {1});
             Relay(false, "10.0.0.0", "255.255.255.0");
             Page("SMTPRelay")->cmdEdit()->click();
             EXPECT_EQ(list->item(1)->key(), "10.0.0.0:255.255.255.0");
         },
         "\"10.0.0.0\"\t\"255.255.0.0\"\r\n\"10.0.0.0\"\t\"255.255.255.0\"\r\n\"11.0.0.0\"\r\n"},
        {"SMTPHNProp",
         "\"Mail.Example.COM\"\t\"whitelist=1\"\r\n\"c.host\"\t\"SenderDomainCheck=1\"\r\n"
         "\"b.host\"\t\"SenderDomainCheck=0\"\t\"x=1\"\t\"WhiteList=1\"\r\n\"d.host\"\r\n"
         "\"e.host\"\t\"EaseTLS = 1\"\r\n\"MAIL.example.com\"\t\"EaseTLS=1\"\r\n",
         {"mail.example.com/mail.example.com/No/No/Yes", "b.host/b.host/No/No/No"},
         [this](ListView* list) {
             // Two records become rows. c.host and d.host waive or ease nothing, and the spaces in
             // "EaseTLS = 1" keep e.host from being recognised, so all three stay as written. The
             // last record is the first host in other letters and is dropped. b.host is written
             // anew although it was not edited: its options come out in a fixed order and the
             // unknown "x=1" is lost.
             Select(list, {0});
             Hostname(false, "mail.example.com", "YYN");
             Page("SMTPHNProp")->cmdEdit()->click();
             // The edit sorts the list.
             EXPECT_EQ(list->item(0)->key(), "b.host");
         },
         "\"mail.example.com\"\t\"WhiteList=1\"\t\"EaseTLS=1\"\r\n\"c.host\"\t\"SenderDomainCheck=1\"\r\n"
         "\"b.host\"\t\"WhiteList=1\"\t\"SenderDomainCheck=0\"\r\n\"d.host\"\r\n\"e.host\"\t\"EaseTLS = "
         "1\"\r\n"},
        {"SMTPIPProp",
         "\"192.168.1.0/24\"\t\"EaseTLS=1\"\r\n\"10.0.0.0/40\"\t\"whitelist=1\"\r\n"
         "\"10.0.0.0/32\"\t\"WhiteList=1\"\r\n\"172.16.0.0/0\"\t\"SenderDomainCheck=0\"\r\n"
         "\"10.9.0.0/\"\t\"WhiteList=1\"\r\n\"/24\"\t\"WhiteList=1\"\r\n\"10.1.0.0\"\t\"WhiteList=1\"\r\n"
         "\"10.2.0.0/17.0\"\t\"EASETLS=1\"\r\n",
         {"192.168.1.0/24/192.168.1.0/255.255.255.0/Yes/Yes/Yes",
          "10.0.0.0/32/10.0.0.0/255.255.255.255/No/No/Yes", "172.16.0.0/1/172.16.0.0/128.0.0.0/Yes/No/No",
          "10.9.0.0/1/10.9.0.0/128.0.0.0/No/No/Yes", "10.2.0.0/17/10.2.0.0/255.255.128.0/Yes/Yes/Yes"},
         [this](ListView* list) {
             Select(list, {0});
             Network(false, "192.168.1.0", 24, "NYY");
             Page("SMTPIPProp")->cmdEdit()->click();
             EXPECT_EQ(list->item(0)->key(), "10.0.0.0/32");
         },
         "\"192.168.1.0/24\"\t\"EaseTLS=1\"\t\"SenderDomainCheck=0\"\r\n"
         "\"10.0.0.0/32\"\t\"WhiteList=1\"\r\n\"172.16.0.0/1\"\t\"SenderDomainCheck=0\"\r\n"
         "\"10.9.0.0/1\"\t\"WhiteList=1\"\r\n\"/24\"\t\"WhiteList=1\"\r\n\"10.1.0.0\"\t\"WhiteList=1\"\r\n"
         "\"10.2.0.0/17\"\t\"EaseTLS=1\"\r\n"},
    };
    for (const RoundTrip& c : cases) {
        // Names the case in a failure, as the expectations below are shared by all of them.
        SCOPED_TRACE(c.list);
        const QString name = QLatin1String(c.list);
        ListView* list = OpenOn(name, c.file);
        // Stops the test here, since the lines below and the case's own lambda use the pointer.
        ASSERT_TRUE(list);
        EXPECT_EQ(KeyedRows(list), c.rows);
        Screenshot(name);
        c.change(list);
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(window->IsModified(SettingsListTable::Find(name)->file));
        EXPECT_EQ(SaveAndUpload(SettingsListTable::Find(name)->file), QByteArray(c.upload));
        // Lets the next case look at its own upload without those of the cases before it.
        server.clearJournal();
    }
}

// For an Edit the first column is fixed: whatever domain the dialog returns, the gateways alone
// decide whether the row changes.
TEST_F(RoutingPagesTest, RoutingEditsChangeOnlyTheSecondColumnAndNewRefusesADomainThatIsThere) {
    ListView* list = OpenOn("SMTPGw", "\"a.example\"\t\"@x\"\r\n\"b.example\"\t\"@y\"\r\n");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("SMTPGw");
    // Unchanged, cancelled, a changed domain with the same gateways, and a second row selected.
    DomainStandIn::answers = {{"a.example", "@x", true}, {"", "", false}, {"other", "@x", true}};
    // Each click uses up one answer. The first returns the row's own values, the second is not
    // confirmed, and the third returns "other" with the gateways still "@x"; none of them may
    // touch the row or mark the file.
    for (int i = 0; i < 3; ++i) {
        Select(list, {0});
        page->cmdEdit()->click();
    }
    Select(list, {0, 1});
    page->cmdEdit()->click();
    // Still three after the fourth click: with two rows selected, Edit does not open the dialog at
    // all.
    EXPECT_EQ(DomainStandIn::given.size(), 3);
    EXPECT_FALSE(window->IsModified("smtpgw.tab"));
    EXPECT_EQ(KeyedRows(list), (QStringList{"a.example/a.example/@x", "b.example/b.example/@y"}));

    // A domain already there, in other letters, also one New added itself.
    Refusal("The domain already exists.");
    // The three answers meet two refusals, each queued just before the click it belongs to.
    // "A.EXAMPLE" collides with the loaded a.example, the first c.example goes in, and the second
    // collides with that new row, which leaves 2 + 1 = 3 rows.
    DomainStandIn::answers = {
        {"A.EXAMPLE", "@q", true}, {"c.example", "@c", true}, {"c.example", "@d", true}};
    page->cmdNew()->click();
    page->cmdNew()->click();
    Refusal("The domain already exists.");
    page->cmdNew()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(list->count(), 3);
    // Only reordering the gateways is a change.
    DomainStandIn::answers = {{"b.example", "@Y", true}};
    Select(list, {1});
    page->cmdEdit()->click();
    // "@y" and "@Y" differ in letter case alone and still count as a change, so gateways are
    // compared exactly, unlike domains.
    EXPECT_EQ(list->item(1)->text(1), "@Y");
    EXPECT_TRUE(window->IsModified("smtpgw.tab"));
    // The mark belongs to one file; an edit on this page leaves the forwarding file unmarked.
    EXPECT_FALSE(window->IsModified("smtpfwd.tab"));
}

TEST_F(RoutingPagesTest, RelayEditsOntoAnotherRowAreRefusedAndBackToTheSameChangeNothing) {
    ListView* list = OpenOn("SMTPRelay", "\"10.0.0.0\"\t\"255.0.0.0\"\r\n\"10.0.0.0\"\t\"255.255.0.0\"\r\n");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("SMTPRelay");
    Select(list, {1});
    Relay(false, "10.0.0.0", "255.0.0.0");
    Refusal("The IP address already exists.");
    page->cmdEdit()->click();
    // The row's own key is not a collision with itself: the edit passes without a refusal and,
    // with nothing different, without marking the file.
    Relay(false, "10.0.0.0", "255.255.0.0");
    page->cmdEdit()->click();
    Relay(true, "10.0.0.0", "255.255.0.0");
    Refusal("The IP address already exists.");
    page->cmdNew()->click();
    // With nullptr for the address the dialog yields no entry, so New adds no row and marks
    // nothing.
    Relay(true, nullptr);
    page->cmdNew()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(KeyedRows(list), (QStringList{"10.0.0.0:255.0.0.0/10.0.0.0/255.0.0.0",
                                            "10.0.0.0:255.255.0.0/10.0.0.0/255.255.0.0"}));
    EXPECT_FALSE(window->IsModified("smtprelay.tab"));
    // Any address and mask the boxes take make a row, at the end.
    Relay(true, "0.0.0.0", "0.0.0.0");
    page->cmdNew()->click();
    EXPECT_EQ(list->item(2)->key(), "0.0.0.0:0.0.0.0");
    EXPECT_TRUE(window->IsModified("smtprelay.tab"));
}

TEST_F(RoutingPagesTest, ALoadedNetworkAndATypedOneAreKeyedAlikeByTheHeldPrefix) {
    ListView* list =
        OpenOn("SMTPIPProp", "\"10.0.0.0/40\"\t\"WhiteList=1\"\r\n\"10.1.0.0/16\"\t\"EaseTLS=1\"\r\n");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("SMTPIPProp");
    // The loaded /40 is the network /32: New refuses it, and so does an Edit onto it.
    Network(true, "10.0.0.0", 32);
    Refusal("The IP address already exists.");
    page->cmdNew()->click();
    Select(list, {1});
    Network(false, "10.0.0.0", 32, "NYN");
    Refusal("The IP address already exists.");
    page->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    // Bringing /40 down to /32 while loading is not an edit by itself, and refused dialogs leave
    // no mark either.
    EXPECT_FALSE(window->IsModified("smtp.ipprop.tab"));

    // A confirmed Edit of the loaded network, unchanged, still counts, and stays one row.
    Select(list, {0});
    Unchanged("fConfig_WhiteList124");
    page->cmdEdit()->click();
    EXPECT_TRUE(window->IsModified("smtp.ipprop.tab"));
    // The same address with another prefix is another network.
    Network(true, "10.0.0.0", 24, "NNY");
    page->cmdNew()->click();
    EXPECT_TRUE(ui.done());
    // The new /24 is shown second, next to the row of the same address, yet it is uploaded last:
    // place in the list and place in the file are independent.
    EXPECT_EQ(KeyedRows(list), (QStringList{"10.0.0.0/32/10.0.0.0/255.255.255.255/No/No/Yes",
                                            "10.0.0.0/24/10.0.0.0/255.255.255.0/Yes/No/No",
                                            "10.1.0.0/16/10.1.0.0/255.255.0.0/Yes/Yes/Yes"}));
    // The new network comes after the lines read.
    EXPECT_EQ(SaveAndUpload("smtp.ipprop.tab"),
              "\"10.0.0.0/32\"\t\"WhiteList=1\"\r\n\"10.1.0.0/16\"\t\"EaseTLS=1\"\r\n"
              "\"10.0.0.0/24\"\t\"SenderDomainCheck=0\"\r\n");
}

TEST_F(RoutingPagesTest, HostnamesCollideInAnyCaseAndAnUnchangedEditStillMarks) {
    ListView* list = OpenOn("SMTPHNProp", "\"mail.example\"\t\"EaseTLS=1\"\r\n");
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("SMTPHNProp");
    // Spaces around the name and its letter case are both ignored for the comparison, so this is
    // the loaded mail.example.
    Hostname(true, "  MAIL.Example ", "YNN");
    Refusal("The hostname already exists.");
    page->cmdNew()->click();
    Select(list, {0});
    // An edit left without an entry does not mark the file, whereas the confirmed one below does
    // so even with no value altered.
    Hostname(false, nullptr);
    page->cmdEdit()->click();
    EXPECT_FALSE(window->IsModified("smtp.hnprop.tab"));
    Unchanged("fConfig_HNWhiteList");
    page->cmdEdit()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(window->IsModified("smtp.hnprop.tab"));
    EXPECT_EQ(KeyedRows(list), QStringList{"mail.example/mail.example/Yes/Yes/Yes"});
}

// A row says what its dialog says: "IP Checks" and "RDNS Check" read "No" where the entry waives
// that check, "Ease SSL" reads "Yes" where it eases SSL. Edit opens the dialog with the boxes
// ticked as they were, and the file carries the options ticked.
TEST_F(RoutingPagesTest, TheOptionColumnsSayWhatTheDialogsBoxesSay) {
    // The first and third ticks waive a check, so they turn their cells to "No"; the second grants
    // something and turns its cell to "Yes". "YNN" therefore reads No/No/Yes, and "YYY" reads
    // No/Yes/No.
    struct Case {
        const char* ticks; // white list (ignore the IP checks), ease TLS, bypass reverse DNS
        const char* cells; // "IP Checks", "Ease SSL", "RDNS Check"
        const char* options;
    };
    const Case cases[] = {
        {"YNN", "No/No/Yes", "\"WhiteList=1\""},
        {"NYN", "Yes/Yes/Yes", "\"EaseTLS=1\""},
        {"NNY", "Yes/No/No", "\"SenderDomainCheck=0\""},
        {"YYY", "No/Yes/No", "\"WhiteList=1\"\t\"EaseTLS=1\"\t\"SenderDomainCheck=0\""},
    };
    struct Whitelist {
        const char* list;
        const char* dialog;
        // Column of "IP Checks": 2 for networks, which show address and mask first, and 1 for
        // hostnames. The test also tells the two pages apart by it.
        int firstOption;
    };
    for (const Whitelist& p : {Whitelist{"SMTPIPProp", "fConfig_WhiteList124", 2},
                               Whitelist{"SMTPHNProp", "fConfig_HNWhiteList", 1}}) {
        SCOPED_TRACE(p.list);
        const bool networks = p.firstOption == 2;
        ListView* list = OpenOn(QLatin1String(p.list), nullptr);
        ASSERT_TRUE(list);
        SettingsListPage* page = Page(QLatin1String(p.list));
        QByteArray upload;
        for (int i = 0; i < 4; ++i) {
            // Kept until the dialog has read it.
            const QByteArray entry = (networks ? QStringLiteral("10.0.%1.0") : QStringLiteral("h%1.example"))
                                         .arg(i + 1)
                                         .toLatin1();
            if (networks)
                Network(true, entry.constData(), 24, cases[i].ticks);
            else
                Hostname(true, entry.constData(), cases[i].ticks);
            page->cmdNew()->click();
            // The expected file grows with each New. The prefix is joined on here because the
            // network dialog takes it as a separate value.
            upload += "\"" + entry + (networks ? "/24" : "") + "\"\t" + cases[i].options + "\r\n";
        }
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(cases[i].ticks);
            QStringList cells;
            for (int c = p.firstOption; c < p.firstOption + 3; ++c)
                cells << list->item(i)->text(c);
            EXPECT_EQ(cells.join('/'), QLatin1String(cases[i].cells));
            Select(list, {i});
            // Queued ahead of the click, as the lambda has to work on the dialog while it is open.
            // It reads the boxes in the order of the ticks string and confirms without altering
            // them, so the upload must still equal what New produced.
            ui.modal(uiseam::text(QLatin1String(p.dialog)), [&](QWidget* f) {
                QString ticks;
                for (const char* box : {"chkWhiteList", "chkEaseTLS", "chkRDNS"})
                    ticks += f->findChild<QCheckBox*>(QLatin1String(box))->isChecked() ? 'Y' : 'N';
                EXPECT_EQ(ticks, QLatin1String(cases[i].ticks));
                f->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
            });
            page->cmdEdit()->click();
        }
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(SaveAndUpload(SettingsListTable::Find(QLatin1String(p.list))->file), upload);
        server.clearJournal();
    }
}

// Both lists are emptied the same way and end differently: the hostname file is gone from the
// server, while the network file is uploaded with a single placeholder line.
TEST_F(RoutingPagesTest, AnEmptiedHostnameListLeavesNoFileAndAnEmptiedNetworkListWritesBlank) {
    putFile("\\smtp.ipprop.tab", "\"10.0.0.0/8\"\t\"WhiteList=1\"\r\n");
    ListView* list = OpenOn("SMTPHNProp", "\"a.host\"\t\"WhiteList=1\"\r\n\"b.host\"\t\"EaseTLS=1\"\r\n");
    ASSERT_TRUE(list);
    Type(list, Qt::Key_A, Qt::ControlModifier);
    Type(list, Qt::Key_Delete);
    Click(QStringLiteral("server:smtp:ipprop"));
    ListView* networks = List(QStringLiteral("SMTPIPProp"));
    Type(networks, Qt::Key_A, Qt::ControlModifier);
    Type(networks, Qt::Key_Delete);
    // Counts cannot be negative, so a sum of zero means both lists are empty.
    EXPECT_EQ(list->count() + networks->count(), 0);
    EXPECT_EQ(SaveAndUpload("smtp.hnprop.tab"), QByteArray());
    // One save covers both pages; the list comparison also demands that the network file went up
    // exactly once.
    EXPECT_EQ(uploadsOf("smtp.ipprop.tab"), QList<QByteArray>{"#Blank\r\n"});
    EXPECT_FALSE(State([](twtest::ServerState& s) {
        return twtest::serverfiles::read(s, QStringLiteral("\\smtp.hnprop.tab")).has_value();
    }));
}

TEST_F(RoutingPagesTest, OlderEditionsKeepWhiteListedNetworksOnly) {
    ListView* list = OpenOn("SMTPIPProp", nullptr);
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("SMTPIPProp");
    ServerTable table = ServerTable::Parse(
        "\"10.0.0.0/8\"\t\"EaseTLS=1\"\t\"whitelist=1\"\r\n\"10.1.0.0/16\"\t\"EaseTLS=1\"\r\n"
        "\"10.2.0.0/\"\t\"WhiteList=1\"\r\n\"/8\"\t\"WhiteList=1\"\r\n\"10.3.0.0/40\"\t\"WhiteList=1\"\r\n"
        "\"10.3.0.0/32\"\t\"WhiteList=1\"\r\n\"10.4.0.0/0\"\t\"WhiteList=1\"\r\n");
    RoutingPages::ReadWhiteListNetworks(*page, table);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->key() + '/' + list->item(i)->text(0) + '/' + list->item(i)->text(1);
    EXPECT_EQ(rows, (QStringList{"10.0.0.0/8/10.0.0.0/255.0.0.0", "10.3.0.0/32/10.3.0.0/255.255.255.255",
                                 "10.4.0.0/1/10.4.0.0/128.0.0.0"}));
    EXPECT_EQ(
        table.Write(RoutingPages::WhiteListNetworkRows(*page)),
        "\"10.0.0.0/8\"\t\"WhiteList=1\"\r\n\"10.1.0.0/16\"\t\"EaseTLS=1\"\r\n"
        "\"10.2.0.0/\"\t\"WhiteList=1\"\r\n\"/8\"\t\"WhiteList=1\"\r\n\"10.3.0.0/32\"\t\"WhiteList=1\"\r\n"
        "\"10.4.0.0/1\"\t\"WhiteList=1\"\r\n");
}
