// The POP3 connector review against the fake server: the sentences it builds from a connector's
// encoding, byte for byte, and the switch it stores.
#include "Pop3ConnFixture.h"
#include "Screenshot.h"

#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/fPop3Conn_Info.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace testing;
using twtest::FakePop3Link;

namespace {

// Runs one review from storing the connector to closing the window. The result of EditConnector
// tells how it ended: true after Update, false after Cancel.
class fPop3Conn_InfoTest : public Pop3ConnFixture {
protected:
    // The review of a connector stored on the server and listed; `drive` runs while it is shown.
    bool Review(const FakePop3Link& c, const std::function<void(fPop3Conn_Info&)>& drive) {
        Store(c);
        // The console has to list the connector first, because EditConnector finds it by key among
        // those it already holds.
        EXPECT_EQ(ServerConnection::Current().Operations()->PopConnList(), ServerResult::Done);
        // Drops the lines of the listing, so a test later sees just what the review itself sent.
        Lines();
        // The pointer turns null if the window is deleted during the call, which keeps the unload
        // below from touching a dead object.
        QPointer<fPop3Conn_Info> review = new fPop3Conn_Info;
        // Has to be set up before EditConnector, which shows the window and returns only once
        // drive has closed it.
        ui.modal(uiseam::text(QStringLiteral("fPop3Conn_Info")),
                 [&drive](QWidget* w) { drive(*static_cast<fPop3Conn_Info*>(w)); });
        // RowKey takes the local user before the local domain, the reverse of the order in
        // FakePop3Link.
        const bool stored = review->EditConnector(
            fPop3Conn_List::RowKey(c.localUser, c.localDomain, c.externalDomain, c.externalUser));
        EXPECT_TRUE(ui.done());
        if (review) platform::ui::unload(review);
        return stored;
    }
};

// Goes through the three kinds and their odd encodings, comparing the text shown in the window and
// the text built without one.
TEST_F(fPop3Conn_InfoTest, TheReviewSpellsOutEachKindOfConnector) {
    // The first character of the local domain picks the kind: "@" forwards, "?" redistributes, "&"
    // appends. After it comes the target, then the handled domains: "?t.com,a.com,b.com" replaces
    // a.com or b.com with t.com, and the example uses the first of them. With no handled domain
    // the text ends after the connection paragraph. "pop.z.com:995" is split into server and port,
    // and 110 is used when no port is given. An apostrophe in a user name is shown as a double
    // quote.
    const struct {
        const char* name;
        FakePop3Link connector;
        // Separate from the last flag of the link, which stays true even in the switched-off case:
        // the fake server keeps that switch in a file.
        bool enabled;
        const char* caption;
        const char* description;
        const char* text;
    } cases[] = {
        {"forwarder, port 110",
         {"@x.com", "joe", "pop.y.com", "u", "pw", "APOP,STLS,Leave", true},
         true,
         "Forwarder",
         "Forwards messages to a different email address.",
         "Connect to the server pop.y.com on port 110 through an encrypted connection if available with the "
         "username \"u\" using APOP authentication if available. Messages are not deleted from the server "
         "after "
         "being downloaded.\r\n\r\nForward all messages in the external mailbox to \"joe@x.com\".  \r\n\r\n"},
        {"redistributer, one domain, port 995",
         {"?t.com,a.com", "ann", "pop.z.com:995", "ann", "pw", "FAPOP,FSTLS", true},
         true,
         "Redistributer",
         "Redistributes messages to the same recipients on a different domain.",
         "Connect to the server pop.z.com on port 995 through a required encrypted connection with the "
         "username "
         "\"ann\" using APOP authentication only. Messages are deleted from the server after being "
         "downloaded.\r\n\r\nWhen a message is addressed to a mailbox for the domain \"a.com\", replace the "
         "domain name with \"t.com\" and then forward the message to the email address.\r\n\r\nExample\r\n"
         "-------\r\nA message addressed to \"user@a.com\" will be forwarded to \"user@t.com\".\r\n\r\n"},
        {"redistributer, two domains, switched off, bound to an address",
         {"?t.com,a.com,b.com", "bea", "pop.z.com:995", "bea", "pw", "CLR,POPS,OutBind=10.0.0.1", true},
         false,
         "Redistributer",
         "Redistributes messages to the same recipients on a different domain.",
         "Connect to the server pop.z.com on port 995 using the IP address 10.0.0.1 through a completely "
         "encrypted connection with the username \"bea\" using clear text authentication. Messages are "
         "deleted "
         "from the server after being downloaded.\r\n\r\nWhen a message is addressed to a mailbox for the "
         "domains "
         "\"a.com\", or \"b.com\", replace the domain name with \"t.com\" and then forward the message to "
         "the "
         "email address.\r\n\r\nExample\r\n-------\r\nA message addressed to \"user@a.com\" will be "
         "forwarded to "
         "\"user@t.com\".\r\n\r\n"},
        {"appender, OutBind without an address",
         {"&.relay.net,a.com", "1u", "pop.w.com", "1u", "pw", "CLR,OutBind", true},
         true,
         "Appender",
         "Appends to the domain name of the recipient and forwards to the new address.",
         "Connect to the server pop.w.com on port 110 through an unencrypted connection with the username "
         "\"1u\" "
         "using clear text authentication. Messages are deleted from the server after being "
         "downloaded.\r\n\r\n"
         "When a message is addressed to a mailbox for the domain \"a.com\", append to the domain name of "
         "the "
         "recipient with the text \".relay.net\" and then forward the message to the new email "
         "address.\r\n\r\n"
         "Example\r\n-------\r\nA message addressed to \"user@a.com\" will be forwarded to "
         "\"user@a.com.relay.net\".\r\n\r\n"},
        {"a quote in the user name, options in small letters with an empty item",
         {"@x.com", "o'neil", "pop.y.com", "o'neil", "pw", "apop,,leave", true},
         true,
         "Forwarder",
         "Forwards messages to a different email address.",
         "Connect to the server pop.y.com on port 110 through an unencrypted connection with the username "
         "\"o\"neil\" using APOP authentication if available. Messages are not deleted from the server after "
         "being "
         "downloaded.\r\n\r\nForward all messages in the external mailbox to \"o\"neil@x.com\".  \r\n\r\n"},
        {"redistributer without handled domains",
         {"?t.com", "cy", "pop.q.com", "cy", "pw", "STLS", true},
         true,
         "Redistributer",
         "Redistributes messages to the same recipients on a different domain.",
         "Connect to the server pop.q.com on port 110 through an encrypted connection if available with the "
         "username \"cy\" using clear text authentication. Messages are deleted from the server after being "
         "downloaded.\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.enabled)
            server.withState([&](twtest::ServerState& s) {
                twtest::serverfiles::write(s,
                                           QStringLiteral("\\pop3links\\%1@%2.disabled")
                                               .arg(c.connector.externalUser, c.connector.externalDomain),
                                           QByteArray());
            });
        EXPECT_FALSE(Review(c.connector, [&](fPop3Conn_Info& w) {
            EXPECT_EQ(w.windowTitle(), "POP3 Connector");
            EXPECT_EQ(w.lblCaption()->text(), c.caption);
            EXPECT_EQ(w.lblDescription()->text(), c.description);
            // The text box gives its line ends back as a single "\n", so the expected text is
            // converted here; the "\r\n" form is compared further down.
            EXPECT_EQ(w.txtReview()->toPlainText(), QString::fromLatin1(c.text).replace("\r\n", "\n"));
            // The cursor at the start keeps a long text from opening scrolled to its end.
            EXPECT_EQ(w.txtReview()->textCursor().position(), 0);
            EXPECT_TRUE(w.txtReview()->isReadOnly());
            EXPECT_EQ(w.chkEnabled()->isChecked(), c.enabled);
            if (!c.enabled) twtest::saveScreenshot(&w, QStringLiteral("fPop3Conn_Info"));
            w.cmdCancel()->click();
        }));
        // ReviewText needs only the stored fields, no window, and must give the same sentences
        // with their "\r\n" intact.
        EXPECT_EQ(fPop3Conn_Info::ReviewText(c.connector.localDomain, c.connector.localUser,
                                             c.connector.externalDomain, c.connector.externalUser,
                                             c.connector.authType),
                  c.text);
        EXPECT_THAT(Lines(), IsEmpty()) << "Cancel sends nothing";
    }
}

// Update does not compare the switch with its earlier state; it reads the list again and then
// sends 1 or 0 with the four fields that identify the connector.
TEST_F(fPop3Conn_InfoTest, UpdateSendsTheSwitchAsItStands) {
    const FakePop3Link forward{"@x.com", "joe", "pop.y.com", "u", "pw", "APOP", true};
    // Untouched: the switch is sent all the same.
    EXPECT_TRUE(Review(forward, [](fPop3Conn_Info& w) { w.cmdUpdate()->click(); }));
    // The connectors read again first: the switch goes only over what the review showed.
    EXPECT_THAT(Lines(), ElementsAre("POPLNKLIST\t\t", "POPLNKENABLE\t1\t@x.com\tjoe\tpop.y.com\tu"));

    // Review stores the connector anew, so the copy from the first round goes first; otherwise the
    // server would hold it twice and the check for a single entry below would fail.
    server.withState([](twtest::ServerState& s) { s.accounts.pop3Links.removeLast(); });
    EXPECT_TRUE(Review(forward, [](fPop3Conn_Info& w) {
        w.chkEnabled()->setChecked(false);
        w.cmdUpdate()->click();
    }));
    EXPECT_THAT(Lines(), ElementsAre("POPLNKLIST\t\t", "POPLNKENABLE\t0\t@x.com\tjoe\tpop.y.com\tu"));
    EXPECT_THAT(ServerConnectors(), ElementsAre("@x.com|joe|pop.y.com|u|OFF"));
    // No listing follows the switch in the lines above, so the console has to update the connector
    // object it holds by itself.
    EXPECT_FALSE(ServerConnection::Current().Server()->POP3Connectors()->NewEnum().front()->Enabled());
}

// A connector listed without a local user cannot be switched on a real server, which drops the
// empty field: the review says so and sends nothing, and stays open with the switch as it was set.
TEST_F(fPop3Conn_InfoTest, AConnectorWithoutALocalUserIsNotSwitched) {
    const FakePop3Link nobody{"@x.com", "", "pop.y.com", "u", "pw", "APOP", true};
    EXPECT_FALSE(Review(nobody, [this](fPop3Conn_Info& w) {
        w.chkEnabled()->setChecked(false);
        // Expected before the click, because the message appears while the click is still being
        // handled. It names the remote user, as there is no local one to name.
        ui
            .message(uiseam::text(QStringLiteral(
                "The POP3 Connector for 'u' has no local user; the server can not switch or delete it.")))
            .icon(platform::ui::Icon::Exclamation);
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.chkEnabled()->isChecked());
        // Not even the list is read again, so the refusal comes before anything is sent. This look
        // also empties the journal, which leaves the check after the review to cover Cancel alone.
        EXPECT_THAT(Lines(), IsEmpty());
        w.cmdCancel()->click();
    }));
    EXPECT_THAT(Lines(), IsEmpty());
    // The field between the first two bars is the empty local user, and the connector is still on
    // although the box was unticked.
    EXPECT_THAT(ServerConnectors(), ElementsAre("@x.com||pop.y.com|u|ON"));
}

// Review cannot be used here, as it stores and lists the connector first. With nothing stored the
// key finds no match, and EditConnector returns false without showing the window.
TEST_F(fPop3Conn_InfoTest, AKeyTheServerObjectNoLongerHoldsOpensNothing) {
    fPop3Conn_Info review;
    EXPECT_FALSE(review.EditConnector(QStringLiteral("joe:@x.com:pop.y.com:u")));
    EXPECT_FALSE(review.isVisible());
    EXPECT_TRUE(ui.done());
}

} // namespace
