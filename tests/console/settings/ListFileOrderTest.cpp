#include "EditorStandIns.h"
#include "ListCommandsFixture.h"
#include "console/settings/AccountPages.h"
#include "console/settings/MessageFilterPages.h"
#include "console/settings/ServerTabPages.h"
#include "console/settings/SmtpFilterPages.h"
#include "console/settings/fConfig_CtrlAccounts.h"
#include "console/settings/fConfig_SMTPAuth.h"
#include "controlclient/shared/CryptoAPI.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QTreeView>
#include <gtest/gtest.h>

using platform::comctl::ListView;
using uiseam::Answer;

namespace {

// The two values OK needs in server.tab.
const QByteArray kServerTab = "\"RootDomain\"\t\"a.com\"\r\n\"PostMaster\"\t\"p@a.com\"\r\n";

// Uses the program's own encryption, so the expected file can be compared byte for byte. That
// works because equal passwords are expected to give equal text.
QByteArray Encoded(const char* password) {
    return cvcomm121::CryptoAPI().CVEncrypt(QLatin1String(password)).toLatin1();
}

// Builds one line of a rule file with the filter as its last field. The answers given to
// RuleStandIn carry the same five values, but with the filter first.
QByteArray Rule(const char* sender, const char* filter) {
    return QByteArray("\"") + sender + "\"\t\"*\"\t\"0.0.0.0/0\"\t\"0.0.0.0/0\"\t\"" + filter + "\"\r\n";
}

// Every list page with the whole settings editor behind it, as the console has it.
class ListFileOrderTest : public ListCommandsFixture {
protected:
    void SetUp() override {
        ListCommandsFixture::SetUp();
        ServerTabPages::Register();
        AccountPages::Register();
        MessageFilterPages::Register();
        SmtpFilterPages::Register();
        platform::ui::registerFormCreator("fConfig_CFilter", [] { return new FilterLineStandIn; });
        platform::ui::registerFormCreator("fConfig_MsgFilter", [] { return new MessageFilterStandIn; });
        platform::ui::registerFormCreator("fConfig_MsgFilter_Rule", [] { return new RuleStandIn; });
        platform::ui::registerFormCreator("fConfig_SMTPExtAuth124", [] { return new ExtAuthStandIn; });
        // The answers are static, so those a failed test left unused would turn up in the next
        // one.
        FilterLineStandIn::answers.clear();
        MessageFilterStandIn::answers.clear();
        RuleStandIn::answers.clear();
        ExtAuthStandIn::answers.clear();
    }
    void TearDown() override {
        ListCommandsFixture::TearDown();
        for (const char* part : {"server.tab pages", "accounts", "message filters", "smtp filters"})
            SettingsPages::RegisterPart(QLatin1String(part), {});
        for (const char* name :
             {"fConfig_CFilter", "fConfig_MsgFilter", "fConfig_MsgFilter_Rule", "fConfig_SMTPExtAuth124"})
            platform::ui::registerFormCreator(name, {});
    }

    // Selects exactly the row of `key`.
    static void SelectKey(ListView* list, const QString& key) {
        // Visits all rows, which also clears an earlier selection. When no key matches, nothing is
        // left selected, and an Edit or Delete after that has no row to work on.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(list->item(i)->key() == key);
    }
    // The row whose first column reads `text`, selected alone.
    static void SelectText(ListView* list, const QString& text) {
        // The comparison is exact, including letter case. Rows with the same first column would
        // all be selected, so the cases use distinct texts.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(list->item(i)->text(0) == text);
    }
    // A click on a column's header, as the user sorts the list.
    static void ClickHeader(ListView* list, int column) {
        QHeaderView* header = qobject_cast<QTreeView*>(list->itemView())->header();
        // Aims at the header's viewport, which receives the mouse, and 5 pixels inside the
        // section, since QHeaderView takes a press right on a border as the start of a resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    static bool Ascending(const ListView* list) {
        // Equal neighbours count as ascending, and so do lists with fewer than two rows. Letter
        // case is ignored, so "Zeta" comes after "alpha".
        for (int i = 1; i < list->count(); ++i)
            if (list->item(i - 1)->text(0).compare(list->item(i)->text(0), Qt::CaseInsensitive) > 0)
                return false;
        return true;
    }
    void EditRow(const QString& name, const QString& text) {
        SelectText(List(name), text);
        Page(name)->cmdEdit()->click();
    }
    // Lists that ask before deleting need their message queued first, as the SMTP filter and
    // message filter cases do.
    void RemoveRow(const QString& name, const QString& text) {
        SelectText(List(name), text);
        Type(List(name), Qt::Key_Delete);
    }
    // The administrator and custom SMTP user dialogs as a user fills them.
    void Administrator(const char* user, const char* password) {
        ui.modal(uiseam::text("fConfig_CtrlAccounts"), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_CtrlAccounts*>(f);
            // The name can't be changed for an existing account: its field is disabled, and `user`
            // is then ignored.
            if (w.txtUserName()->isEnabled()) w.txtUserName()->setText(QLatin1String(user));
            w.txtPassword()->setText(QLatin1String(password));
            w.txtPassword2()->setText(QLatin1String(password));
            w.cmdAdd()->click();
        });
    }
    void SMTPUser(const char* user, const char* password) {
        ui.modal(uiseam::text("fConfig_SMTPAuth124"), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_SMTPAuth*>(f);
            if (w.txtUserName()->isEnabled()) w.txtUserName()->setText(QLatin1String(user));
            // Both fields get the same text, so the dialog's repeat of the password agrees.
            w.txtPassword()->setText(QLatin1String(password));
            w.txtPassword2()->setText(QLatin1String(password));
            // The permission is ticked for new and edited users alike; their expected lines end in
            // "M".
            w.chkSMTPPerms(0)->setChecked(true);
            w.cmdAdd()->click();
        });
    }
};

// A list page's file before and after: the page is shown, `change` runs (none: the ordered
// lists' moves), OK. For a list kept in server.tab, `file` and `written` are its variable's line.
struct OrderCase {
    // The list's name in SettingsListTable, which also leads to its page and its file.
    const char* list;
    QByteArray file;
    // An empty function is the mark of an ordered list; the loop tests for it and makes the moves
    // itself.
    std::function<void()> change;
    QByteArray written;
};

} // namespace

// The list shows its rows sorted, but the server reads the file from the top and takes the first
// line that matches: each sortable list's file keeps the rows read in their lines, an edited row
// in its place (a comment above it too), the rows added at the end in the order they were added,
// and drops a removed one. The lists with Up and Down are written in the order the administrator
// gave them. (The blocked networks have a test of their own with the case that was reported; the
// delivery attempts are always kept in numeric order.)
TEST_F(ListFileOrderTest, EverySortableListKeepsItsFileOrderAndEveryOrderedListTheAdministrators) {
    const QString yes = QStringLiteral("Are you sure you want to delete the selected Corvane filter(s)?");
    // The SMTP filter lists: z, a and m as the file has them; a edited, b added, m removed.
    const auto smtpFilters = [&](const char* name) {
        // The answers are set when the returned function runs, not when the table is built. Were
        // they set here, the three filter lists would overwrite one another's before the first
        // case began.
        return [this, name, yes] {
            const QString list = QLatin1String(name);
            // The first answer goes to the edit of a.exe, the second to New.
            FilterLineStandIn::answers = {{"\"c:\\f\\a2.exe\"", "a2.exe"}, {"\"c:\\f\\b.exe\"", "b.exe"}};
            EditRow(list, "a.exe");
            Page(list)->cmdNew()->click();
            // Queued before the Delete key, since the question appears while the key is being
            // handled.
            ui.message(uiseam::text(yes), Answer::Yes);
            RemoveRow(list, "m.exe");
        };
    };
    const QByteArray smtpFile = "\"c:\\f\\z.exe\"\r\n# a\r\n\"c:\\f\\a.exe\"\r\n\"c:\\f\\m.exe\"\r\n";
    const QByteArray smtpWritten = "\"c:\\f\\z.exe\"\r\n# a\r\n\"c:\\f\\a2.exe\"\r\n\"c:\\f\\b.exe\"\r\n";
    const auto rules = [this](const char* name) {
        return [this, name] {
            const QString list = QLatin1String(name);
            // The same plan as for the SMTP filters: the first answer changes a.tab to a2.tab, the
            // second adds b.tab. Removing m.tab asks no question, so no message is queued.
            RuleStandIn::answers = {{"a2.tab", "a@x.com", "*", "0.0.0.0/0", "0.0.0.0/0"},
                                    {"b.tab", "b@x.com", "*", "0.0.0.0/0", "0.0.0.0/0"}};
            EditRow(list, "a.tab");
            Page(list)->cmdNew()->click();
            RemoveRow(list, "m.tab");
        };
    };
    // Three rules, none in alphabetical place, with a comment above the middle one. In the
    // expected file the comment must still stand above the edited rule.
    const QByteArray ruleFile =
        Rule("z@x.com", "z.tab") + "# a\r\n" + Rule("a@x.com", "a.tab") + Rule("m@x.com", "m.tab");
    const QByteArray ruleWritten =
        Rule("z@x.com", "z.tab") + "# a\r\n" + Rule("a@x.com", "a2.tab") + Rule("b@x.com", "b.tab");
    const QByteArray ipMap = "\"10.0.0.0\"\t\"255.0.0.0\"\t\"ALLOW\"\t\"1\"\r\n"
                             "\"11.0.0.0\"\t\"255.0.0.0\"\t\"DENY\"\t\"2\"\r\n"
                             "\"0.0.0.0\"\t\"0.0.0.0\"\t\"DENY\"\t\"3\"\r\n";
    // The third row moved up gives 10, 0, 11; the first row moved down then gives 0, 10, 11. The
    // precedences are numbered again from 1, so each line changes its number as well as its place.
    const QByteArray ipMapMoved = "\"0.0.0.0\"\t\"0.0.0.0\"\t\"DENY\"\t\"1\"\r\n"
                                  "\"10.0.0.0\"\t\"255.0.0.0\"\t\"ALLOW\"\t\"2\"\r\n"
                                  "\"11.0.0.0\"\t\"255.0.0.0\"\t\"DENY\"\t\"3\"\r\n";

    // In the cases with a change the rows begin with z, a and m or are likewise out of order, so
    // sorting the view makes it differ from the file. The edit hits the middle row, the addition
    // must land at the end, and the removal takes the last row read.
    const OrderCase cases[] = {
        {"SpamAddress", "\"z@spam.example\"\r\n# a\r\n\"a@spam.example\"\r\n\"m@spam.example\"\r\n",
         [this] {
             // Answers and clicks alternate: the edit's answer is queued, the edit is made, and
             // only then is the answer for New queued. The removal has no question to answer.
             Address(false, "a@spam.example", "b@spam.example");
             EditRow("SpamAddress", "a@spam.example");
             Address(true, "", "c@spam.example");
             Page("SpamAddress")->cmdNew()->click();
             RemoveRow("SpamAddress", "m@spam.example");
         },
         "\"z@spam.example\"\r\n# a\r\n\"b@spam.example\"\r\n\"c@spam.example\"\r\n"},
        {"UserDef", "\"Zeta\"\t\"1\"\r\n\"Alpha\"\t\"2\"\r\n\"Mid\"\t\"3\"\r\n",
         [this] {
             Property(false, "Alpha", "20");
             EditRow("UserDef", "Alpha");
             Property(true, "Beta", "4");
             Page("UserDef")->cmdNew()->click();
             RemoveRow("UserDef", "Mid");
         },
         "\"Zeta\"\t\"1\"\r\n\"Alpha\"\t\"20\"\r\n\"Beta\"\t\"4\"\r\n"},
        {"SMTPIPProp",
         "\"192.168.0.0/16\"\t\"WhiteList=1\"\r\n# a\r\n\"10.0.0.0/8\"\t\"EaseTLS=1\"\r\n"
         "\"172.16.0.0/12\"\t\"WhiteList=1\"\r\n",
         [this] {
             Network(false, "10.0.0.0", 16, "YNN");
             EditRow("SMTPIPProp", "10.0.0.0");
             Network(true, "11.0.0.0", 8, "YNN");
             Page("SMTPIPProp")->cmdNew()->click();
             RemoveRow("SMTPIPProp", "172.16.0.0");
         },
         "\"192.168.0.0/16\"\t\"WhiteList=1\"\r\n# a\r\n\"10.0.0.0/16\"\t\"WhiteList=1\"\r\n"
         "\"11.0.0.0/8\"\t\"WhiteList=1\"\r\n"},
        {"SMTPHNProp",
         "\"z.host\"\t\"WhiteList=1\"\r\n\"a.host\"\t\"EaseTLS=1\"\r\n\"m.host\"\t\"WhiteList=1\"\r\n",
         [this] {
             Hostname(false, "a.host", "YNN");
             EditRow("SMTPHNProp", "a.host");
             Hostname(true, "b.host", "YNN");
             Page("SMTPHNProp")->cmdNew()->click();
             RemoveRow("SMTPHNProp", "m.host");
         },
         "\"z.host\"\t\"WhiteList=1\"\r\n\"a.host\"\t\"WhiteList=1\"\r\n\"b.host\"\t\"WhiteList=1\"\r\n"},
        {"SMTPGw", "\"z.example\"\t\"@gw1\"\r\n\"a.example\"\t\"@gw2\"\r\n\"m.example\"\t\"@gw3\"\r\n",
         [this] {
             DomainStandIn::answers = {{"a.example", "@gw4", true}, {"b.example", "@gw5", true}};
             EditRow("SMTPGw", "a.example");
             Page("SMTPGw")->cmdNew()->click();
             RemoveRow("SMTPGw", "m.example");
         },
         "\"z.example\"\t\"@gw1\"\r\n\"a.example\"\t\"@gw4\"\r\n\"b.example\"\t\"@gw5\"\r\n"},
        {"SMTPFwd", "\"z.example\"\t\"mx1:25\"\r\n\"a.example\"\t\"mx2:25\"\r\n\"m.example\"\t\"mx3:25\"\r\n",
         [this] {
             DomainStandIn::answers = {{"a.example", "mx4:25", true}, {"b.example", "mx5:25", true}};
             EditRow("SMTPFwd", "a.example");
             Page("SMTPFwd")->cmdNew()->click();
             RemoveRow("SMTPFwd", "m.example");
         },
         "\"z.example\"\t\"mx1:25\"\r\n\"a.example\"\t\"mx4:25\"\r\n\"b.example\"\t\"mx5:25\"\r\n"},
        {"SMTPRelay",
         "\"192.168.0.0\"\t\"255.255.0.0\"\r\n\"10.0.0.0\"\t\"255.0.0.0\"\r\n\"172.16.0.0\"\t\"255.240.0."
         "0\"\r\n",
         [this] {
             Relay(false, "10.0.0.0", "255.255.0.0");
             EditRow("SMTPRelay", "10.0.0.0");
             Relay(true, "11.0.0.0", "255.0.0.0");
             Page("SMTPRelay")->cmdNew()->click();
             RemoveRow("SMTPRelay", "172.16.0.0");
         },
         "\"192.168.0.0\"\t\"255.255.0.0\"\r\n\"10.0.0.0\"\t\"255.255.0.0\"\r\n\"11.0.0.0\"\t\"255.0.0."
         "0\"\r\n"},
        {"SMTPAuth", "\"zed\"\t\"z1\"\t\"M\"\r\n\"amy\"\t\"a1\"\t\"M\"\r\n\"max\"\t\"m1\"\t\"M\"\r\n",
         [this] {
             // These passwords stand in the file as plain text, so the expected line holds a2
             // itself, unlike the administrators' list below, which needs Encoded.
             SMTPUser("amy", "a2");
             EditRow("SMTPAuth", "amy");
             SMTPUser("bob", "b1");
             Page("SMTPAuth")->cmdNew()->click();
             RemoveRow("SMTPAuth", "max");
         },
         "\"zed\"\t\"z1\"\t\"M\"\r\n\"amy\"\t\"a2\"\t\"M\"\r\n\"bob\"\t\"b1\"\t\"M\"\r\n"},
        {"SMTPExtAuth", "\"zauth\"\t\"/bin/z\"\r\n\"aauth\"\t\"/bin/a\"\r\n\"mauth\"\t\"/bin/m\"\r\n",
         [this] {
             ExtAuthStandIn::answers = {QStringLiteral("\"aauth\"\t\"/bin/a2\""),
                                        QStringLiteral("\"bauth\"\t\"/bin/b\"")};
             EditRow("SMTPExtAuth", "aauth");
             Page("SMTPExtAuth")->cmdNew()->click();
             RemoveRow("SMTPExtAuth", "mauth");
         },
         "\"zauth\"\t\"/bin/z\"\r\n\"aauth\"\t\"/bin/a2\"\r\n\"bauth\"\t\"/bin/b\"\r\n"},
        {"CtrlAccounts",
         "\"zed\"\t\"" + Encoded("z1") + "\"\r\n\"amy\"\t\"" + Encoded("a1") + "\"\r\n\"max\"\t\"" +
             Encoded("m1") + "\"\r\n",
         [this] {
             // The file keeps encrypted text, while the dialog is given the plain password; the
             // page has to do the conversion.
             Administrator("amy", "a2");
             EditRow("CtrlAccounts", "amy");
             Administrator("bob", "b1");
             Page("CtrlAccounts")->cmdNew()->click();
             RemoveRow("CtrlAccounts", "max");
         },
         "\"zed\"\t\"" + Encoded("z1") + "\"\r\n\"amy\"\t\"" + Encoded("a2") + "\"\r\n\"bob\"\t\"" +
             Encoded("b1") + "\"\r\n"},
        // The descriptions of the message filters: the folder holds z, a and m.
        {"Filters", "\"z.tab\"\t\"zed\"\r\n\"a.tab\"\t\"amy\"\r\n\"m.tab\"\t\"max\"\r\n",
         [this] {
             MessageFilterStandIn::answers = {{"a", "amy2"}, {"b", "bob"}};
             SelectKey(List("Filters"), "a.tab");
             Page("Filters")->cmdEdit()->click();
             Page("Filters")->cmdNew()->click();
             ui.message(uiseam::text("Are you sure you want to remove the selected message filter(s)?\r\n"
                                     "This change is permanent and can not be undone."),
                        Answer::Yes);
             SelectKey(List("Filters"), "m.tab");
             Type(List("Filters"), Qt::Key_Delete);
         },
         "\"z.tab\"\t\"zed\"\r\n\"a.tab\"\t\"amy2\"\r\n\"b.tab\"\t\"bob\"\r\n"},
        {"FiltersIn", ruleFile, rules("FiltersIn"), ruleWritten},
        {"FiltersOut", ruleFile, rules("FiltersOut"), ruleWritten},
        {"FiltersPreData", smtpFile, smtpFilters("FiltersPreData"), smtpWritten},
        {"FiltersPostData", smtpFile, smtpFilters("FiltersPostData"), smtpWritten},
        {"FiltersPostRCPT", smtpFile, smtpFilters("FiltersPostRCPT"), smtpWritten},
        // The ordered lists: read in their order, the third row moved up, then the first down.
        {"AdminIPMap", ipMap, {}, ipMapMoved},
        {"POP3IPMap", ipMap, {}, ipMapMoved},
        {"SMTPIPMap", ipMap, {}, ipMapMoved},
        {"FingerIPMap", ipMap, {}, ipMapMoved},
        {"DefaultSMTPGateways",
         "\"DefaultSMTPGateways\"\t\"gw1;gw2:2525;gw3\"\r\n",
         {},
         "\"DefaultSMTPGateways\"\t\"gw3;gw1;gw2:2525\"\r\n"},
        {"FetchHDRTags",
         "\"FetchHdrTags\"\t\"x-a,x-b,x-c\"\r\n",
         {},
         "\"FetchHdrTags\"\t\"x-c,x-a,x-b\"\r\n"},
        {"SmartDNSHost",
         "\"SmartDNSHost\"\t\"ns1:udp,ns2:tcp,ns3:udp\"\r\n",
         {},
         "\"SmartDNSHost\"\t\"ns3:udp,ns1:udp,ns2:tcp\"\r\n"},
        {"CustMapsList",
         "\"CustMapsList\"\t\"rbl1.:1,rbl2.:0,rbl3.:1\"\r\n",
         {},
         "\"CustMapsList\"\t\"rbl3.:1,rbl1.:1,rbl2.:0\"\r\n"},
    };

    // Every list of the editor but the two named above has its case.
    QStringList covered{"Spammers", "NotifyTryPattern"};
    for (const OrderCase& c : cases)
        covered << QLatin1String(c.list);
    // Guards the table itself: a list added to the editor without a case here fails by name
    // instead of going untested.
    for (const SettingsListTraits& traits : SettingsListTable::SetUpOrder())
        EXPECT_TRUE(covered.contains(traits.name)) << traits.name.toStdString();

    for (const OrderCase& c : cases) {
        // Names the list in each failure, since the checks below are the same lines for all cases.
        SCOPED_TRACE(c.list);
        const SettingsListTraits& traits = *SettingsListTable::Find(QLatin1String(c.list));
        const bool inServerTab = traits.file == QLatin1String("server.tab");
        // Written in every round, because OK needs the two values whichever list is tested, and so
        // that a list line from the previous case is gone.
        putFile("\\server.tab", inServerTab ? kServerTab + c.file : kServerTab);
        // The rows of this list come from the filters folder and their descriptions from
        // filterinfo.tab, so both are needed. What the three filter files contain doesn't matter
        // to the comparison.
        if (traits.file == QLatin1String("filterlist")) {
            for (const char* name : {"z.tab", "a.tab", "m.tab"})
                putFile(QStringLiteral("\\filters\\") + QLatin1String(name), "\"c:\\f\\check.exe\"\r\n");
            putFile("\\filterinfo.tab", c.file);
        } else if (!inServerTab) {
            putFile(QStringLiteral("\\") + traits.file, c.file);
        }
        Open();
        Click(traits.page);
        ListView* list = List(traits.name);
        ASSERT_TRUE(list);
        // An ASSERT ends the whole test and not just this case, as the steps below rely on three
        // rows.
        ASSERT_EQ(list->count(), 3);
        if (c.change) {
            // The user sorts the list by its first column, ascending: each file holds its rows
            // in another order.
            for (int click = 0; click < 2 && !Ascending(list); ++click)
                ClickHeader(list, 0);
            // Up to two clicks were allowed, because the first may sort descending. If the sort
            // failed silently, the view would still be in file order and the comparison below
            // would prove nothing.
            EXPECT_TRUE(Ascending(list));
            c.change();
        } else {
            // The rows 1, 2, 3 become 1, 3, 2 when the third moves up, and 3, 1, 2 when the first
            // moves down. So gw1;gw2:2525;gw3 is written as gw3;gw1;gw2:2525.
            SettingsListPage* page = Page(traits.name);
            Select(list, {2});
            page->cmdUp()->click();
            Select(list, {0});
            page->cmdDown()->click();
        }
        EXPECT_TRUE(ui.done());
        // Still three: the change adds one row and removes one, and the moves do neither.
        ASSERT_EQ(list->count(), 3);

        window->cmdOk()->click();
        twtest::PumpPasses(2);
        EXPECT_FALSE(window && window->isVisible());
        // "filterlist" isn't the name of an uploaded file; that list's order shows in
        // filterinfo.tab.
        const QString tag =
            traits.file == QLatin1String("filterlist") ? QStringLiteral("filterinfo.tab") : traits.file;
        const QList<QByteArray> uploads = uploadsOf(tag);
        ASSERT_EQ(uploads.size(), 1);
        // server.tab holds other variables too, so the list's line is looked for within it. The
        // other files must match from first byte to last, which also catches a lost comment or a
        // stray line.
        if (inServerTab)
            EXPECT_TRUE(uploads[0].contains(c.written)) << uploads[0].constData();
        else
            EXPECT_EQ(uploads[0], c.written);
        // Without this the next case with the same file, such as the next list in server.tab,
        // would find two uploads and fail the count.
        clearUploads();
    }
}
