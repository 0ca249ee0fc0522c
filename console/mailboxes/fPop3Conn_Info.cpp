/*
 * Describes one POP3 connector in plain sentences and lets the user switch it on or off, which is
 * all it writes. EditConnector finds the connector by its key and ShowConnector fills the dialog,
 * keeping in shown_ a snapshot of the fields it displays. On Update the connector is read anew
 * from the server and goes with that snapshot to the stale-record check, before the switch is
 * sent. The outcome decides whether the dialog closes as confirmed, closes as cancelled or stays
 * open.
 */
#include "fPop3Conn_Info.h"

#include "HeldConnector.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/MailboxDialogParts.h"
#include "console/foundation/Pop3Options.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/StaleRecord.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/PictureBox.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kParagraph = kBreak + kBreak;

// The mark is the first character of a connector's domain text and tells its kind; ShowConnector
// matches it to choose the banner's caption and description.
struct Kind {
    QChar mark;
    const char* caption;
    const char* description;
};

const Kind kKinds[] = {
    {u'?', "Redistributer", "Redistributes messages to the same recipients on a different domain."},
    {u'@', "Forwarder", "Forwards messages to a different email address."},
    {u'&', "Appender", "Appends to the domain name of the recipient and forwards to the new address."},
};

// 'a' alone; 'a', 'b', or 'c' for several.
QString DomainList(const QStringList& domains) {
    // Needs at least one domain, because back() is called on the list; ReviewText asks only when
    // it has some. For a, b and c the loop stops before the last, giving 'a', 'b', and then or
    // 'c'.
    if (domains.size() == 1) return u'\'' + domains.front() + u'\'';
    QString out;
    for (qsizetype i = 0; i + 1 < domains.size(); ++i)
        out += u'\'' + domains[i] + QStringLiteral("', ");
    return out + QStringLiteral("or '") + domains.back() + u'\'';
}

} // namespace

fPop3Conn_Info::fPop3Conn_Info(QWidget* parent) : EntryDialog(parent) {
    setObjectName(fPop3Conn_Info::WindowName);
    setWindowTitle(QStringLiteral("POP3 Connector"));

    Banner_ = new QWidget(this);
    Banner_->setObjectName(QStringLiteral("Banner"));
    // A child widget does not paint its palette's Window colour by itself; without this the white
    // below would not show.
    Banner_->setAutoFillBackground(true);
    QPalette white = Banner_->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Banner_->setPalette(white);
    // Both braced texts are placeholders that ShowConnector replaces once it recognises the
    // connector's mark.
    lblCaption_ = new QLabel(QStringLiteral("{CONNECTORTYPE}"), Banner_);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = lblCaption_->font();
    bold.setBold(true);
    lblCaption_->setFont(bold);
    lblDescription_ = new QLabel(QStringLiteral("{DESCRIPTION}"), Banner_);
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    lblDescription_->setWordWrap(true);
    imgGroup_ = new platform::ui::PictureBox(Banner_);
    imgGroup_->setObjectName(QStringLiteral("imgGroup"));
    imgGroup_->setFixedSize(32, 32);
    imgGroup_->setBackColor(Qt::white);
    modGeneral::DrawIcon(QStringLiteral("POP3CONNECTOR"), 32, *imgGroup_);
    for (int i = 0; i < 3; ++i)
        Line1_[i] = newBannerLine(this, i);
    // The three lines are made on the dialog, but the first one edges the banner from inside and
    // so moves to it.
    Line1_[0]->setParent(Banner_);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblCaption_);
    texts->addWidget(lblDescription_);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->addLayout(texts, 1);
    bannerRow->addWidget(imgGroup_, 0, Qt::AlignTop);
    auto* bannerLayout = new QVBoxLayout(Banner_);
    bannerLayout->setContentsMargins(12, 8, 12, 0);
    bannerLayout->addLayout(bannerRow);
    bannerLayout->addWidget(Line1_[0]);

    txtReview_ = new QPlainTextEdit(this);
    txtReview_->setObjectName(QStringLiteral("txtReview"));
    txtReview_->setReadOnly(true);
    txtReview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read-only text keeps a visible caret, so the administrator can still select and copy.
    txtReview_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QFont fixed(QStringLiteral("Courier New"), 9);
    // Where Courier New is not installed, the hint lets Qt pick another typewriter face, and the
    // seven dashes still line up under the word "Example".
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    txtReview_->setFont(fixed);
    QPalette face = txtReview_->palette();
    face.setColor(QPalette::Base, platform::ui::toQColor(platform::ui::syscolor::ButtonFace));
    txtReview_->setPalette(face);

    chkEnabled_ = new QCheckBox(QStringLiteral("&Enable the POP3 Connector"), this);
    chkEnabled_->setObjectName(QStringLiteral("chkEnabled"));
    cmdUpdate_ = new QPushButton(QStringLiteral("&Update"), this);
    cmdUpdate_->setObjectName(QStringLiteral("cmdUpdate"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkEnabled_);
    buttons->addStretch();
    buttons->addWidget(cmdUpdate_);
    buttons->addWidget(cmdCancel_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 12);
    body->addWidget(Line1_[1]);
    body->addWidget(txtReview_, 1);
    body->addWidget(Line1_[2]);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Banner_);
    layout->addLayout(body, 1);
    setDefaultButton(cmdUpdate_);
    setCancelButton(cmdCancel_);
    resize(560, 380);

    connect(cmdUpdate_, &QPushButton::clicked, this, &fPop3Conn_Info::cmdUpdate_Click);
    CancelBy(cmdCancel_);
}

QString fPop3Conn_Info::ReviewText(const QString& localDomain, const QString& localUser,
                                   const QString& serverText, const QString& remoteUser,
                                   const QString& options) {
    // The options are read by the rules of one fixed edition. Shown uses the same one, so the
    // sentences and the snapshot agree on what the options say.
    const Pop3Options o = Pop3Options::Read(Pop3Options::Edition::Edition125, options);
    // The server text is the host, and ":" and the port unless it is the POP3 port.
    const qsizetype colon = serverText.indexOf(u':');
    const QString host = colon < 0 ? serverText : serverText.left(colon);
    QString port = colon < 0 ? QString() : serverText.mid(colon + 1);
    // Covers a text without ":" as well as one that ends in it: "mail.example.com" and
    // "mail.example.com:" both read as port 110.
    if (port.isEmpty()) port = QStringLiteral("110");

    QString text = QStringLiteral("Connect to the server ") + host + QStringLiteral(" on port ") + port;
    if (!o.outBind.isEmpty()) text += QStringLiteral(" using the IP address ") + o.outBind;
    static const char* const kSecurity[] = {
        " through an encrypted connection if available", " through a required encrypted connection",
        " through a completely encrypted connection", " through an unencrypted connection"};
    // The index comes from stored text, so it is held within the table: 7 would read as entry 3
    // and -1 as entry 0. The authentication table below is guarded in the same way.
    text += QLatin1String(kSecurity[qBound(0, o.security, 3)]);
    text += QStringLiteral(" with the username '") + remoteUser + u'\'';
    static const char* const kAuthentication[] = {" using APOP authentication if available.",
                                                  " using APOP authentication only.",
                                                  " using clear text authentication."};
    text += QLatin1String(kAuthentication[qBound(0, o.authentication, 2)]);
    text += o.leave ? QStringLiteral(" Messages are not deleted from the server after being downloaded.")
                    : QStringLiteral(" Messages are deleted from the server after being downloaded.");
    text += kParagraph;

    // The first character tells the kind and the rest is its argument. "@example.com" forwards to
    // the local user at example.com; "?new.com,a.com,b.com" has the target new.com and handles
    // a.com and b.com. An empty domain gives a null mark, which matches neither branch, so the
    // text ends after the connection part.
    const QChar mark = localDomain.isEmpty() ? QChar() : localDomain.front();
    const QString rest = localDomain.mid(1);
    if (mark == u'@') {
        text += QStringLiteral("Forward all messages in the external mailbox to '") + localUser + u'@' +
                rest + QStringLiteral("'.  ") + kParagraph;
    } else if (mark == u'?' || mark == u'&') {
        // The target (or the text to append), then the handled domains.
        const qsizetype comma = rest.indexOf(u',');
        // Only the first comma parts the target from the domains. Empty parts are dropped, so
        // "new.com,,a.com" handles just a.com, and "new.com," handles none.
        const QString target = comma < 0 ? rest : rest.left(comma);
        const QStringList domains =
            comma < 0 ? QStringList() : rest.mid(comma + 1).split(u',', Qt::SkipEmptyParts);
        // A connector without handled domains acts on no message; there is nothing to explain.
        if (!domains.isEmpty()) {
            text += QStringLiteral("When a message is addressed to a mailbox for the ") +
                    (domains.size() > 1 ? QStringLiteral("domains ") : QStringLiteral("domain ")) +
                    DomainList(domains);
            if (mark == u'?')
                text += QStringLiteral(", replace the domain name with '") + target +
                        QStringLiteral("' and then forward the message to the email address.");
            else
                text += QStringLiteral(", append to the domain name of the recipient with the text '") +
                        target + QStringLiteral("' and then forward the message to the new email address.");
            text += kParagraph + QStringLiteral("Example") + kBreak + QStringLiteral("-------") + kBreak +
                    QStringLiteral("A message addressed to 'user@") + domains.front() +
                    QStringLiteral("' will be forwarded to 'user@") +
                    (mark == u'?' ? target : domains.front() + target) + QStringLiteral("'.") + kParagraph;
        }
    }
    // The sentences are put together with single quotes and turned to double ones here in one
    // pass, which also changes any single quote inside a name.
    return text.replace(u'\'', u'"');
}

bool fPop3Conn_Info::EditConnector(const QString& sKey) {
    // Only the key is kept, not the connector found here: cmdUpdate_Click looks it up again, after
    // the list has been read anew.
    key_ = sKey;
    const auto connector = HeldConnector::Find(key_);
    if (!connector) return false;
    ShowConnector(*connector);
    return RunModal();
}

// Fills the text, the switch and the banner from one connector and renews shown_ to match. It runs
// at opening and again after a declined overwrite, so the next Update compares with what is on
// display by then. A domain with none of the known marks leaves the caption and description as
// they were.
void fPop3Conn_Info::ShowConnector(const cvcomm121::IPopLnk& connector) {
    txtReview_->setPlainText(ReviewText(connector.Domain(), connector.UserName(), connector.ExternalDomain(),
                                        connector.ExternalUserName(), connector.AuthType()));
    txtReview_->moveCursor(QTextCursor::Start);
    chkEnabled_->setChecked(connector.Enabled());
    const QString domain = connector.Domain();
    for (const Kind& k : kKinds) {
        if (!domain.startsWith(k.mark)) continue;
        lblCaption_->setText(QString::fromLatin1(k.caption));
        lblDescription_->setText(QString::fromLatin1(k.description));
    }
    shown_ = Shown(connector);
}

StaleRecord::Fields fPop3Conn_Info::Shown(const cvcomm121::IPopLnk& connector) {
    // What the review tells of it besides its key; its password is neither shown nor written here.
    StaleRecord::Fields fields;
    const auto edition = Pop3Options::Edition::Edition125;
    for (const auto& [caption, value] : Pop3Options::Read(edition, connector.AuthType()).Described(edition))
        fields.append({caption, value});
    // Has to stay the last field: cmdUpdate_Click puts the new state of the switch into the last
    // entry, whatever its caption.
    fields.append(
        {QStringLiteral("Enabled"), connector.Enabled() ? QStringLiteral("Yes") : QStringLiteral("No")});
    return fields;
}

// Works in three steps: refuse what cannot be sent, read the connector anew and settle any
// difference with the user, then send the switch. The dialog may be gone after either server call,
// so the guard is tested after the first and windowGone after the second, before the dialog is
// used again.
void fPop3Conn_Info::cmdUpdate_Click() {
    // Refused before sending; the dialog stays open with the switch as the user left it.
    if (ServerConnection::Current().IsBusy() || HeldConnector::RefusedWithoutLocalUser(key_)) return;
    const platform::ui::FormGuard guard(this);
    // Another administrator may have switched or changed the connector since it was shown.
    std::shared_ptr<cvcomm121::IPopLnk> now;
    // The review writes only the switch.
    StaleRecord::Fields written = shown_;
    // What will stand on the server if the user goes ahead: the fields as shown, with only the
    // switch replaced. The test is needed because last() must not be called on an empty list.
    if (!written.isEmpty())
        written.last().value = chkEnabled_->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    const StaleEntry::Verdict verdict = StaleEntry::BeforeOverwrite(StaleRecord::Entry(
        CVCommands::ConnectorNamed(key_), shown_,
        [&](std::optional<StaleRecord::Fields>& fields) {
            // The list is fetched first, so that Find meets the server's present state and not the
            // one from when the dialog opened. The fields are filled only if the connector is
            // found; an answer of Done without them means that the key is no longer listed.
            const ServerResult result = ServerCall().Run([](ICommands& c) { return c.PopConnList(); }).result;
            now = result == ServerResult::Done ? HeldConnector::Find(key_) : nullptr;
            if (now) fields = Shown(*now);
            return result;
        },
        written));
    if (!guard) return;
    if (verdict == StaleEntry::Verdict::Lost) return UnloadAsCancelled();
    // Shows the state just read, so that the text, the switch and shown_ match the server again
    // before another try. It stands ahead of the next test, whose return would skip it.
    if (verdict == StaleEntry::Verdict::Declined && now) ShowConnector(*now);
    if (!StaleRecord::Acts(verdict)) return;

    const auto connector = HeldConnector::Find(key_);
    // Read before the call, because this state is put back if the call fails. The wanted state is
    // likewise copied out of the check box first, so the call does not need the widget.
    const bool previous = connector && connector->Enabled();
    const bool wanted = chkEnabled_->isChecked();
    const CallAnswer answer =
        ServerCall(this).Run([&](ICommands& c) { return c.PopConnEnable(key_, wanted); });
    if (answer.result == ServerResult::Failed) {
        // The server object would otherwise show the refused state as stored.
        if (connector) connector->Enabled(previous);
        // When the answer says the connector is gone, there is nothing left to edit: gone_ records
        // it and the dialog closes as cancelled. After any other failure the dialog stays open,
        // with the switch as the user set it.
        if (!answer.windowGone && answer.Gone()) {
            gone_ = true;
            CloseAsCancelled();
        }
        return;
    }
    // The call did not fail, but the window went away while it ran, so there is no dialog left to
    // close.
    if (answer.windowGone) return;
    // A lost connection closes the dialog as cancelled, since the switch cannot be taken as
    // stored. The other branch is the only place where it closes as confirmed.
    if (answer.Lost())
        UnloadAsCancelled();
    else
        CloseAsConfirmed();
}
