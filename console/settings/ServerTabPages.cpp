#include "ServerTabPages.h"

#include "IGatewayEditor.h"
#include "IOlderGatewayEditor.h"
#include "ServerBoxRule.h"
#include "ServerMessageBox.h"
#include "ServerTabLists.h"
#include "SettingsFiles.h"
#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "SettingsPageKit.h"
#include "SettingsPages.h"
#include "console/foundation/AskNewForm.h"
#include "console/foundation/RelayListCodec.h"
#include "console/foundation/Security.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "fConfig_HdrTag.h"
#include "fConfig_Main125.h"
#include "fConfig_RBL.h"
#include "fConfig_SmartDNSHost.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/widgets/ctxUpDown.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>
#include <utility>

using platform::comctl::ListItem;
using platform::comctl::ListView;

using namespace SettingsPageKit;

namespace {

const QString kServerTab = QStringLiteral("server.tab");
const QString kPartName = QStringLiteral("server.tab pages");

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// A switch that governs other controls, and the default its number box gets when switched on
// while empty or 0.
struct Governed {
    const char* check;
    QStringList controls;
    const char* numberBox;
    const char* defaultText;
};
const QList<Governed>& GovernedControls() {
    static const QList<Governed> governed = {
        {"chkMaxMessageSize", {"txtMaxMessageSize", "lblMaxMessageSize"}, "txtMaxMessageSize", "20480"},
        {"chkNotifyMsgLinesExtra",
         {"txtNotifyMsgLinesExtra", "lblNotifyMsgLinesExtra"},
         "txtNotifyMsgLinesExtra",
         "8"},
        {"chkPOP3MinVirtMemSpace",
         {"txtPOP3MinVirtMemSpace", "lblPOP3MinVirtMemSpace", "lblPOP3MinVirtMemSpaceKB"},
         "txtPOP3MinVirtMemSpace",
         "64000"},
        {"chkSmtpMinDiskSpace",
         {"txtSMTPMinDiskSpace", "lblSMTPMinDiskSpace", "lblSMTPMinDiskSpaceKB"},
         "txtSMTPMinDiskSpace",
         "64000"},
        {"chkSmtpMinVirtMemSpace",
         {"txtSMTPMinVirtMemSpace", "lblSMTPMinVirtMemSpace", "lblSMTPMinVirtMemSpaceKB"},
         "txtSMTPMinVirtMemSpace",
         "64000"},
        {"chkSMTPMaxErrors", {"txtSMTPMaxErrors", "lblSMTPMaxErrors"}, "txtSMTPMaxErrors", "4"},
        {"chkSmtpNoTLSAuths", {"txtSmtpNoTLSAuths", "lblSmtpNoTLSAuths(0)", "lblSmtpNoTLSAuths(1)"}, "", ""},
        // A list stands for its whole page: label, list and buttons.
        {"chkFetchHDRTags", {"lvFetchHDRTags"}, "", ""},
        {"chkNotifyTryPattern", {"lvNotifyTryPattern"}, "", ""},
        {"chkSmtpGwConfig", {"ipSmtpGwConfig"}, "", ""},
    };
    return governed;
}

const QStringList kDropCodeOptions = {"Disconnect immediatly.", "Allow SMTP usage only with authentication.",
                                      "Delay user between SMTP commands."};
const QStringList kRdnsOptions = {"Return 'Server use forbidden.' and disconnect on failure.",
                                  "Delay user between SMTP commands."};

// A governed box: enabled on the window background colour, or disabled on button face.
void ShowGoverned(QWidget* box, bool locked) {
    box->setEnabled(!locked);
    QPalette p = box->palette();
    const QPalette standard = QApplication::palette(box);
    p.setColor(QPalette::Base, standard.color(QPalette::Active, locked ? QPalette::Button : QPalette::Base));
    box->setPalette(p);
}

const char* const kGatewayInList = "The server already exists in the list.";
const char* const kGatewayTaken = "The server already exists.";

// The dialogs of the list commands.
bool AskGateway(QString& server, qint32& port, qint16& tls, QString& outBind) {
    return AskNewForm<IGatewayEditor>(QStringLiteral("fConfig_DefaultSMTPGw124"), [&](IGatewayEditor& d) {
        return d.EditRelay(server, port, tls, outBind);
    });
}

// The editions up to 1.23 know a gateway by server and port only.
bool AskOlderGateway(QString& server, qint32& port) {
    return AskNewForm<IOlderGatewayEditor>(QStringLiteral("fConfig_DefaultSMTPGw"),
                                           [&](IOlderGatewayEditor& d) { return d.EditRelay(server, port); });
}

bool AskHeaderTag(QString& header) {
    return AskNewForm<fConfig_HdrTag>(QStringLiteral("fConfig_HdrTag"),
                                      [&](fConfig_HdrTag& d) { return d.HeaderGet(header); });
}

bool AskDnsHost(QString& server) {
    return AskNewForm<fConfig_SmartDNSHost>(QStringLiteral("fConfig_SmartDNSHost"),
                                            [&](fConfig_SmartDNSHost& d) { return d.DNSServerGet(server); });
}

bool AskRbl(QString& server, qint32& action) {
    return AskNewForm<fConfig_RBL>(QStringLiteral("fConfig_RBL"),
                                   [&](fConfig_RBL& d) { return d.GetRBL(server, action); });
}

// A gateway row's port as its dialog takes it.
qint32 GatewayPort(const ListItem& row) {
    return qint32(std::nearbyint(ServerTable::LeadingValue(row.text(1))));
}

bool IsNumberText(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^[ \\t]*[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?[ \\t]*$"));
    return number.match(text).hasMatch();
}

} // namespace

const ServerTabPages::NumberBox* ServerTabPages::NumberBoxOf(const QString& box) {
    for (const NumberBox& b : NumberBoxes())
        if (b.box == box) return &b;
    return nullptr;
}

const QList<ServerTabPages::NumberBox>& ServerTabPages::NumberBoxes() {
    static const QList<NumberBox> boxes = {
        {L("txtMaxMessageSize"), 1, 2097152, L("20480")},
        {L("txtMaxMTAOPs"), 1, 255, L("16")},
        {L("txtNotifyMsgLinesExtra"), 1, 255, L("8")},
        {L("txtSMTPRDNSCheck"), 1, 60, L("5")},
        {L("txtSMTPMinDiskSpace"), 1, 1048576, L("64000")},
        {L("txtSMTPMinVirtMemSpace"), 1, 1048576, L("64000")},
        {L("txtSMTPIpMapDropCodeSeconds"), 1, 60, L("5")},
        {L("txtPOP3MinVirtMemSpace"), 1, 1048576, L("64000")},
        {L("txtSMTPMaxErrors"), 1, 64, L("4")},
        {L("txtSSLMaxCertsDepth"), 0, 99, L("0")},
        {L("txtDynDNSSetupPort"), 1, 65535, L("80")},
    };
    return boxes;
}

void ServerTabPages::Register() {
    SettingsPages::RegisterPart(kPartName,
                                [](fConfig_Main125& w) { return std::make_unique<ServerTabPages>(w); });
    SettingsFileHandlers h;
    h.read = [](fConfig_Main125& w, ServerTable& table) {
        if (auto* part = w.Part<ServerTabPages>()) part->pConfigLoad_Server(table);
    };
    h.rows = [](fConfig_Main125& w) {
        auto* part = w.Part<ServerTabPages>();
        return part ? part->pConfigUpdate_Server() : QList<ServerTable::Row>();
    };
    h.whenEmpty = ServerTable::WhenEmpty::Nothing;
    h.validate = [](fConfig_Main125& w) {
        auto* part = w.Part<ServerTabPages>();
        return !part || w.pConfigValidate_Server(part->Boxes());
    };
    SettingsFiles::Register(kServerTab, h);
}

ServerTabPages::ServerTabPages(fConfig_Main125& w) : w_(w), edition_(w.Edition()) {
    Build();
    SetListCommands();
    Show(ServerTabValues::Designed(edition_));
}

ServerTabPages::~ServerTabPages() = default;

void ServerTabPages::ApplyServerVersion(qint32 serverVersion) {
    const bool known = serverVersion >= 121;
    check(L("chkSMTPMaxErrors"))->setEnabled(known);
    check(L("chkNoSenderBounce"))->setEnabled(known);
}

// --- Building ------------------------------------------------------------------------------------

QWidget* ServerTabPages::Body(const QString& page) const {
    for (int i = 0; i < SettingsPages::PanelCount; ++i)
        if (SettingsPages::OfPanel(i).key == page) return w_.pageBody(i);
    return nullptr;
}

QCheckBox* ServerTabPages::Check(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    checks_.insert(name, box);
    // A click is the user's: toggled would also come from the reader.
    connect(box, &QCheckBox::clicked, this, [this, name] { Switch_Click(name); });
    return box;
}

QLabel* ServerTabPages::Label(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    labels_.insert(name, label);
    return label;
}

QLineEdit* ServerTabPages::Text(QWidget* parent, const QString& name, int maxTyped, bool noQuote) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setValidator(
        new ServerBoxRule(box, noQuote ? ServerBoxRule::Kind::NoQuote : ServerBoxRule::Kind::Text, maxTyped));
    texts_.insert(name, box);
    connect(box, &QLineEdit::textChanged, this, &ServerTabPages::Box_Change);
    return box;
}

QWidget* ServerTabPages::Number(QWidget* parent, const QString& name) {
    auto* row = new QWidget(parent);
    // Box and spin button stay together whatever room the row is given.
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* box = new QLineEdit(row);
    box->setObjectName(name);
    const bool depth = name == QLatin1String("txtSSLMaxCertsDepth");
    box->setValidator(new ServerBoxRule(box, ServerBoxRule::Kind::Digits, depth ? 2 : 0));
    box->setFixedWidth(depth ? 40 : 80);
    box->installEventFilter(this);
    texts_.insert(name, box);
    connect(box, &QLineEdit::textChanged, this, &ServerTabPages::Box_Change);
    auto* spin = new ctxUpDown(row);
    spin->setObjectName(QStringLiteral("upd") + name.mid(3));
    spin->setFixedSize(16, box->sizeHint().height());
    upDowns_.insert(name, spin);
    connect(spin, &ctxUpDown::Change, this, [this, name](int step) { UpDown_Change(name, step); });
    layout->addWidget(box);
    layout->addWidget(spin);
    return row;
}

QComboBox* ServerTabPages::Combo(QWidget* parent, const QString& name, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combos_.insert(name, combo);
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Mark(); });
    return combo;
}

ServerMessageBox* ServerTabPages::Message(QWidget* parent, const QString& name, bool takesEnter) {
    auto* message = new ServerMessageBox(name, takesEnter, parent);
    messages_.insert(name, message);
    connect(message, &QPlainTextEdit::textChanged, this, &ServerTabPages::Box_Change);
    return message;
}

void ServerTabPages::Options(QWidget* parent, const QString& group, const QStringList& captions) {
    auto* buttons = new QButtonGroup(this);
    // The drop-code group answers the reader's choice too; the other one only the user's.
    const bool alsoSet = group == QLatin1String("optSMTPIpMapDropCode");
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions.at(i), parent);
        option->setObjectName(QStringLiteral("%1(%2)").arg(group).arg(i));
        buttons->addButton(option, i);
        options_[group] << option;
        if (alsoSet)
            connect(option, &QRadioButton::toggled, this, [this, group, i](bool on) {
                if (on) Option_Click(group, i);
            });
        else
            connect(option, &QRadioButton::clicked, this, [this, group, i] { Option_Click(group, i); });
    }
}

void ServerTabPages::Minimum(QVBoxLayout* layout, const QString& checkName, const QString& caption,
                             const QString& stem, const QString& labelCaption) {
    QWidget* body = layout->parentWidget();
    layout->addWidget(Check(body, checkName, caption));
    auto* line = new QHBoxLayout;
    line->addSpacing(20);
    line->addWidget(Label(body, QStringLiteral("lbl") + stem, labelCaption));
    line->addWidget(Number(body, QStringLiteral("txt") + stem));
    line->addWidget(Label(body, QStringLiteral("lbl") + stem + QStringLiteral("KB"), L("KB")));
    line->addStretch();
    layout->addLayout(line);
}

void ServerTabPages::Build() {
    auto page = [this](const char* key) {
        QWidget* body = Body(L(key));
        auto* layout = new QVBoxLayout;
        layout->setSpacing(4);
        if (auto* shared = qobject_cast<QBoxLayout*>(body->layout())) {
            // The page's list is there already: the controls go above it.
            shared->setContentsMargins(6, 6, 6, 6);
            shared->setSpacing(4);
            layout->setContentsMargins(0, 0, 0, 0);
            shared->insertLayout(0, layout);
        } else {
            layout->setContentsMargins(6, 6, 6, 6);
            body->setLayout(layout);
        }
        return std::make_pair(body, layout);
    };
    auto row = [](QVBoxLayout* layout, std::initializer_list<QWidget*> widgets, int indent = 0) {
        auto* line = new QHBoxLayout;
        if (indent) line->addSpacing(indent);
        for (QWidget* widget : widgets)
            line->addWidget(widget);
        line->addStretch();
        layout->addLayout(line);
    };

    {
        auto [body, layout] = page("server");
        auto* grid = new QGridLayout;
        const QList<std::pair<const char*, const char*>> boxes = {
            {"txtPrimaryDomain", "&Primary Domain:"},
            {"txtHeloDomain", "&Helo Domain:"},
            {"txtPostmaster", "Po&stmaster:"},
            {"txtTErrorAdmin", "&Temporary Errors Admin:"},
            {"txtErrorAdmin", "Delivery &Errors Admin:"},
            {"txtPOP3Domain", "Default POP3 Domain:"},
            {"txtSMTPServerDomain", "Default SMTP Domain:"},
            {"txtPop3SyncErrorAccount", "POP3 Sync Errors Admin:"},
        };
        for (int i = 0; i < boxes.size(); ++i) {
            QLineEdit* box = Text(body, L(boxes[i].first), 255);
            QLabel* label = Label(body, QStringLiteral("lbl") + L(boxes[i].first).mid(3), L(boxes[i].second));
            label->setBuddy(box);
            grid->addWidget(label, i, 0);
            grid->addWidget(box, i, 1);
        }
        layout->addLayout(grid);
        layout->addStretch();
    }
    {
        auto [body, layout] = page("server:general");
        layout->addWidget(
            Check(body, L("chkCheckMailerDomain"),
                  L("Validate the domain of a sender by looking up DNS entries and MX records.")));
        layout->addWidget(
            Check(body, L("chkDisableEmitAuthUser"),
                  L("Stop the 'X-AuthUser' header from being included in messages by authenticated "
                    "users.")));
        layout->addWidget(Check(body, L("chkAllowNullSender"),
                                L("Allow messages from null senders (the 'MAIL-FROM' header is empty).")));
        layout->addWidget(
            Check(body, L("chkEnableAuthSMTPPOP3"), L("Enable SMTP for users after POP3 authentication.")));
        layout->addWidget(Check(body, L("chkMaxMessageSize"),
                                L("Restrict the maximum message size that can be sent through the server.")));
        row(layout, {Number(body, L("txtMaxMessageSize")), Label(body, L("lblMaxMessageSize"), L("KB"))}, 20);
        row(layout, {Label(body, L("lblMaxMTAOPs"), L("&Maximum number of relays allowed before failure:")),
                     Number(body, L("txtMaxMTAOPs"))});
        layout->addWidget(Label(body, L("lblReceivedHdrType"), L("Style for the 'RECEIVED' message header")));
        layout->addWidget(Combo(
            body, L("cmbReceivedHdrType"),
            {L("Show the Client IP address only. (Default)"), L("Show the Client and Server IP addresses."),
             L("Do not show the Client or Server IP addresses."),
             L("Show the Client IP address only. (Hide Client IP if authenticated)"),
             L("Show the Client and Server IP addresses. (Hide the Client IP if authenticated)")}));
        layout->addStretch();
    }
    {
        auto [body, layout] = page("server:general:error");
        layout->addWidget(
            Check(body, L("chkNotifySendLogToSender"),
                  L("Include the log file for a message when sending an error notification to the sender.")));
        layout->addWidget(Check(
            body, L("chkNotifyMsgLinesExtra"),
            L("Include part of the original message when sending an error notification to the sender.")));
        row(layout,
            {Label(body, L("lblNotifyMsgLinesExtra"), L("Number of lines to include: ")),
             Number(body, L("txtNotifyMsgLinesExtra"))},
            20);
        layout->addWidget(
            Check(body, L("chkNoSenderBounce"),
                  L("Use a null sender instead of the Postmaster address for bounced messages.")));
        layout->addWidget(
            Check(body, L("chkNotifyTryPattern"),
                  L("Send an error notification to the original sender on failed delivery attempts.")));
    }
    {
        auto [body, layout] = page("server:smtp");
        layout->setSpacing(2);
        layout->addWidget(Check(body, L("chkAllowSMTPVrfy"), L("Allow the VRFY to be used.")));
        layout->addWidget(Check(body, L("chkAllowSmtpETRN"), L("Allow the ETRN to be used.")));
        layout->addWidget(Check(body, L("chkSMTPRDNSCheck"),
                                L("Require a valid RDNS lookup before accepting connections.")));
        Options(body, L("optSMTPRDNSCheck"), kRdnsOptions);
        row(layout, {options_[L("optSMTPRDNSCheck")].at(0)}, 20);
        row(layout,
            {options_[L("optSMTPRDNSCheck")].at(1), Number(body, L("txtSMTPRDNSCheck")),
             Label(body, L("lblSMTPRDNSCheck"), L("Seconds"))},
            20);
        row(layout, {Label(body, L("lblCustomSMTPMessage"), L("Custom Error Message:"))});
        layout->addWidget(Text(body, L("txtCustomSMTPMessage"), 255, true));
        layout->addWidget(
            Label(body, L("lblDefaultSMTPPerms"), L("Default permissions for authenticated SMTP users:")));
        const bool older = edition_ == ServerTabEdition::Main || edition_ == ServerTabEdition::Main123;
        // The editions before 1.24 have five permissions, captioned as their servers knew them.
        const QStringList perms =
            older
                ? QStringList{L("Open Mailing Features"), L("Open Relay Features"), L("Allow VRFY command."),
                              L("Allow ETRN command."), L("Disable Mail Size checking.")}
                : QStringList{L("Open Mailing Features"),      L("Open Relay Features"),
                              L("Allow VRFY command"),         L("Allow ETRN command"),
                              L("Disable Mail Size checking"), L("Ease SSL requirements")};
        auto* grid = new QGridLayout;
        grid->setContentsMargins(20, 0, 0, 0);
        grid->setVerticalSpacing(0);
        for (int i = 0; i < int(perms.size()); ++i)
            grid->addWidget(Check(body, QStringLiteral("chkDefaultSMTPPerms(%1)").arg(i), perms.at(i)), i % 3,
                            i / 3);
        layout->addLayout(grid);
        // The outbound connection: 1.25 has the encryption and the outbound address, 1.24 the
        // encryption alone, the older editions neither.
        ipSmtpGwConfig_ = new ctxIPAddress(body);
        ipSmtpGwConfig_->setObjectName(L("ipSmtpGwConfig"));
        ipSmtpGwConfig_->setFixedSize(140, 22);
        connect(ipSmtpGwConfig_, &ctxIPAddress::Change, this, [this] { Mark(); });
        if (edition_ == ServerTabEdition::Main125) {
            row(layout,
                {Label(body, L("lblSmtpGwConfig"), L("Use encrypted connection with remote servers:")),
                 Combo(body, L("cmbSmtpGwConfig"), {L("Never"), L("Use if available"), L("Always")})});
            row(layout,
                {Check(body, L("chkSmtpGwConfig"), L("Restrict the outbound IP address:")), ipSmtpGwConfig_});
        } else {
            ipSmtpGwConfig_->hide();
        }
        if (edition_ == ServerTabEdition::Main124)
            row(layout, {Label(body, L("lblSmtpTLS"), L("Use encrypted connection with remote servers:")),
                         Combo(body, L("cmbSmtpTLS"), {L("Never"), L("Use if available"), L("Always")})});
        layout->addStretch();
    }
    {
        auto [body, layout] = page("server:smtp:sysreq");
        Minimum(layout, L("chkSmtpMinDiskSpace"),
                L("Ch&eck for a minimum amount of Disk Space before accepting a SMTP connection."),
                L("SMTPMinDiskSpace"), L("Minimum &Disk Space Required:"));
        Minimum(layout, L("chkSmtpMinVirtMemSpace"),
                L("Check for a minimum amount of Virtual Memory before accepting a SMTP connection."),
                L("SMTPMinVirtMemSpace"), L("Minimum &Virtual Memory Required:"));
        layout->addStretch();
    }
    // The restricted IP handling (1.23 on) and the TLS page (1.24 on) are made only where the
    // edition has them.
    if (Body(L("server:smtp:restrictions"))) {
        auto [body, layout] = page("server:smtp:restrictions");
        layout->addWidget(
            Label(body, L("lblSmtpMsgIPBan"), L("Custom message when the IP address is restricted:")));
        layout->addWidget(Message(body, L("txtSmtpMsgIPBan"), false), 1);
        Options(body, L("optSMTPIpMapDropCode"), kDropCodeOptions);
        row(layout, {options_[L("optSMTPIpMapDropCode")].at(0)});
        row(layout, {options_[L("optSMTPIpMapDropCode")].at(1)});
        row(layout,
            {options_[L("optSMTPIpMapDropCode")].at(2), Number(body, L("txtSMTPIpMapDropCodeSeconds")),
             Label(body, L("lblSMTPIpMapDropCodeSeconds"), L("Seconds"))});
    }
    {
        auto [body, layout] = page("server:pop3");
        Minimum(layout, L("chkPOP3MinVirtMemSpace"),
                L("Check for a &minimum amount of Virtual Memory before accepting a POP3 connection."),
                L("POP3MinVirtMemSpace"), L("Minimum &Virtual Memory Required:"));
        if (edition_ == ServerTabEdition::Main125)
            row(layout,
                {Label(body, L("lblPOP3LogPasswd"), L("POP3 Password Logging:")),
                 Combo(body, L("cmbPOP3LogPasswd"),
                       {L("Never log password"), L("Log failed passwords"), L("Log all passwords")})});
        layout->addStretch();
    }
    {
        auto [body, layout] = page("server:pop3sync");
        QCheckBox* custom = Check(
            body, L("chkFetchHDRTags"),
            L("Cu&stomize the list of header tags used to extract email addresses for external POP3 Links."));
        custom->setStyleSheet(QString());
        layout->addWidget(custom);
    }
    {
        auto [body, layout] = page("spool");
        layout->addWidget(Check(body, L("chkRemoveSpoolErrors"), L("Do not save undeliverable messages.")));
        layout->addStretch();
    }
    {
        auto [body, layout] = page("spam");
        layout->setSpacing(1);
        layout->addWidget(
            Check(body, L("chkSMTPMaxErrors"), L("&Restrict the maximum number of SMTP errors allowed.")));
        row(layout,
            {Label(body, L("lblSMTPMaxErrors"), L("Maximum SMTP Errors:")),
             Number(body, L("txtSMTPMaxErrors"))},
            20);
        const QList<std::tuple<const char*, const char*, bool>> messages = {
            {"txtSMTPMsgIPBanSpammers", "Custom message when the IP address is banned:", true},
            {"txtSMTPMsgIPBanSpamAddress", "Custom message when the email address is banned:", false},
            {"txtSMTPMsgIPBanMAPS", "Custom message when the IP address is banned by MAPS list:", false},
        };
        for (const auto& [name, caption, enter] : messages) {
            layout->addWidget(Label(body, QStringLiteral("lbl") + L(name).mid(3), L(caption)));
            layout->addWidget(Message(body, L(name), enter), 1);
        }
    }
    if (Body(L("server:tls"))) {
        auto [body, layout] = page("server:tls");
        layout->setSpacing(1);
        const QList<std::pair<const char*, const char*>> checks = {
            {"chkTlsSmtp", "Enable Transport Layer Security for SMTP connections."},
            {"chkTlsPop3", "Enable Transport Layer Security for POP3 connections."},
            {"chkTlsCtrl", "Enable Transport Layer Security for administration protocol connections."},
            {"chkSSLWantVerify", "Require validation of a remote peer's SSL certificate."},
            {"chkSSLWantCert", "Require certificate for SSL negotiation."},
            {"chkSSLAllowSelfSigned", "Allow self-signed certificates supplied by remote peers."},
            {"chkSSLUseCertsFile", "Use the file \"CERTS.PEM\" to validate SSL certificates."},
            {"chkSSLUseCertsDir", "Use the \"CERTS\" directory to validate SSL certificates."},
        };
        for (const auto& [name, caption] : checks)
            layout->addWidget(Check(body, L(name), L(caption)));
        row(layout, {Label(body, L("lblSSLMaxCertsDepth"),
                           L("The maximum certificate chain depth for verification:")),
                     Number(body, L("txtSSLMaxCertsDepth"))});
        if (edition_ == ServerTabEdition::Main125) {
            layout->addWidget(Check(body, L("chkSmtpNoTLSAuths"),
                                    L("Restrict authentication types when using a non-encrypted channel.")));
            row(layout,
                {Label(body, L("lblSmtpNoTLSAuths(0)"), L("Allowed types:")),
                 Text(body, L("txtSmtpNoTLSAuths"), 0),
                 Label(body, L("lblSmtpNoTLSAuths(1)"), L("(separate by comma)"))},
                20);
        }
        layout->addStretch();
    }
    if (edition_ == ServerTabEdition::Main || edition_ == ServerTabEdition::Main123) {
        auto [body, layout] = page("server:dns:dynamic");
        layout->addWidget(Check(body, L("chkDynDNSSetup"), L("Use &Dynamic DNS registration services.")));
        auto* grid = new QGridLayout;
        grid->setContentsMargins(20, 0, 0, 0);
        const QList<std::pair<const char*, const char*>> boxes = {
            {"DynDNSSetupServer", "&HTTP Server:"},
            {"DynDNSSetupPort", "&Port:"},
            {"DynDNSSetupURL", "&URL:"},
            {"DynDNSSetupUsername", "Username:"},
            {"DynDNSSetupPassword", "Password:"},
            {"DynDNSSetupVerify", "Confirm Password:"},
        };
        int line = 0;
        for (const auto& [stem, caption] : boxes) {
            const QString name = QStringLiteral("txt") + L(stem);
            QLabel* label = Label(body, QStringLiteral("lbl") + L(stem), L(caption));
            QWidget* box =
                name == QLatin1String("txtDynDNSSetupPort") ? Number(body, name) : Text(body, name, 0);
            label->setBuddy(texts_.value(name));
            grid->addWidget(label, line, 0);
            grid->addWidget(box, line, 1, Qt::AlignLeft);
            if (name != QLatin1String("txtDynDNSSetupPort")) texts_.value(name)->setMinimumWidth(220);
            ++line;
        }
        layout->addLayout(grid);
        layout->addStretch();
    }
    // A label's access key leads to the box or list of its own name.
    for (QLabel* label : std::as_const(labels_)) {
        if (label->buddy() || !label->text().contains(QLatin1Char('&'))) continue;
        const QString stem = label->objectName().mid(3);
        if (QLineEdit* box = texts_.value(QStringLiteral("txt") + stem)) label->setBuddy(box);
    }
}

QRadioButton* ServerTabPages::option(const QString& group, int index) const {
    return options_.value(group).value(index);
}

SettingsListPage* ServerTabPages::page(const QString& list) const {
    const auto* pages = w_.Part<SettingsListPages>();
    return pages && list.startsWith(QLatin1String("lv")) ? pages->Page(list.mid(2)) : nullptr;
}

ListView* ServerTabPages::list(const QString& name) const {
    SettingsListPage* listPage = page(name);
    return listPage ? listPage->list() : nullptr;
}

void ServerTabPages::SetListCommands() {
    using Command = void (ServerTabPages::*)();
    const QList<std::tuple<QString, Command, Command>> commands = {
        {ServerTabLists::Gateways, &ServerTabPages::DefaultSMTPGatewaysNew,
         &ServerTabPages::DefaultSMTPGatewaysEdit},
        {ServerTabLists::TryPattern, &ServerTabPages::NotifyTryPatternAdd, nullptr},
        {ServerTabLists::HdrTags, &ServerTabPages::FetchHDRTagsNew, &ServerTabPages::FetchHDRTagsEdit},
        {ServerTabLists::DnsHosts, &ServerTabPages::SmartDNSHostNew, &ServerTabPages::SmartDNSHostEdit},
        {ServerTabLists::CustMaps, &ServerTabPages::CustMapsListNew, &ServerTabPages::CustMapsListEdit},
    };
    for (const auto& [name, onNew, onEdit] : commands) {
        SettingsListPage* listPage = page(name);
        if (!listPage) continue;
        SettingsListPage::Commands c;
        c.newEntry = [this, onNew] { (this->*onNew)(); };
        if (onEdit) c.editEntry = [this, onEdit] { (this->*onEdit)(); };
        listPage->SetCommands(c);
    }
}

// --- Values ------------------------------------------------------------------------------------

QList<ServerTabRow> ServerTabPages::Rows(const QString& name) const {
    QList<ServerTabRow> rows;
    ListView* view = list(name);
    for (int i = 0; view && i < view->count(); ++i) {
        ListItem* item = view->item(i);
        ServerTabRow row{item->key(), {}, item->tag()};
        for (int c = 0; c < view->columnCount(); ++c)
            row.texts << item->text(c);
        rows << row;
    }
    return rows;
}

void ServerTabPages::AddRow(const QString& name, const ServerTabRow& row) {
    ListItem* item = list(name)->addItem(row.key, row.texts.value(0));
    for (qsizetype c = 1; c < row.texts.size(); ++c)
        item->setText(int(c), row.texts.at(c));
    item->setTag(row.tag);
}

void ServerTabPages::Fill(const QString& name, const QList<ServerTabRow>& rows) {
    list(name)->clear();
    for (const ServerTabRow& row : rows)
        AddRow(name, row);
}

ServerTabValues ServerTabPages::Values() const {
    ServerTabValues v;
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        v.texts.insert(it.key(), it.value()->text());
    for (auto it = messages_.cbegin(); it != messages_.cend(); ++it)
        v.texts.insert(it.key(), it.value()->toPlainText());
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        v.checks.insert(it.key(), it.value()->isChecked());
    for (auto it = combos_.cbegin(); it != combos_.cend(); ++it)
        v.combos.insert(it.key(), it.value()->currentIndex());
    for (auto it = options_.cbegin(); it != options_.cend(); ++it) {
        int selected = -1;
        for (int i = 0; i < it.value().size(); ++i)
            if (it.value().at(i)->isChecked()) selected = i;
        v.options.insert(it.key(), selected);
    }
    v.ipSmtpGwConfig = ipSmtpGwConfig_->IPAddress();
    for (const QString& name : {ServerTabLists::Gateways, ServerTabLists::TryPattern, ServerTabLists::HdrTags,
                                ServerTabLists::DnsHosts, ServerTabLists::CustMaps})
        v.lists.insert(name, list(name) ? Rows(name) : shownLists_.value(name));
    return v;
}

void ServerTabPages::Show(const ServerTabValues& v) {
    const bool wasShowing = std::exchange(showing_, true);
    for (auto it = v.texts.cbegin(); it != v.texts.cend(); ++it) {
        if (QLineEdit* box = texts_.value(it.key()))
            ServerBoxRule::SetText(box, it.value());
        else if (QPlainTextEdit* message = messages_.value(it.key()))
            message->setPlainText(it.value());
    }
    for (auto it = v.checks.cbegin(); it != v.checks.cend(); ++it)
        if (QCheckBox* box = checks_.value(it.key())) box->setChecked(it.value());
    for (auto it = v.combos.cbegin(); it != v.combos.cend(); ++it)
        if (QComboBox* combo = combos_.value(it.key())) combo->setCurrentIndex(it.value());
    for (auto it = v.options.cbegin(); it != v.options.cend(); ++it)
        if (QRadioButton* selected = option(it.key(), it.value())) selected->setChecked(true);
    if (!v.ipSmtpGwConfig.isEmpty()) ipSmtpGwConfig_->setIPAddress(v.ipSmtpGwConfig);
    for (auto it = v.lists.cbegin(); it != v.lists.cend(); ++it) {
        shownLists_.insert(it.key(), it.value());
        if (list(it.key())) Fill(it.key(), it.value());
    }
    ApplyGoverned();
    showing_ = wasShowing;
}

ServerBoxes ServerTabPages::Boxes() const {
    ServerBoxes b;
    b.PrimaryDomain = text(L("txtPrimaryDomain"))->text();
    b.HeloDomain = text(L("txtHeloDomain"))->text();
    b.POP3Domain = text(L("txtPOP3Domain"))->text();
    b.SMTPServerDomain = text(L("txtSMTPServerDomain"))->text();
    b.Postmaster = text(L("txtPostmaster"))->text();
    b.TErrorAdmin = text(L("txtTErrorAdmin"))->text();
    b.ErrorAdmin = text(L("txtErrorAdmin"))->text();
    b.Pop3SyncErrorAccount = text(L("txtPop3SyncErrorAccount"))->text();
    if (check(L("chkSmtpNoTLSAuths"))) {
        b.SmtpNoTLSAuths = check(L("chkSmtpNoTLSAuths"))->isChecked();
        b.SmtpNoTLSAuthsText = text(L("txtSmtpNoTLSAuths"))->text();
    }
    if (QCheckBox* dyn = check(L("chkDynDNSSetup"))) {
        b.DynDNSSetup = dyn->isChecked();
        b.DynDNSSetupServer = text(L("txtDynDNSSetupServer"))->text();
        b.DynDNSSetupURL = text(L("txtDynDNSSetupURL"))->text();
        b.DynDNSSetupUsername = text(L("txtDynDNSSetupUsername"))->text();
        b.DynDNSSetupPassword = text(L("txtDynDNSSetupPassword"))->text();
        b.DynDNSSetupVerify = text(L("txtDynDNSSetupVerify"))->text();
        b.DynDNSSetupVerifyEnabled = text(L("txtDynDNSSetupVerify"))->isEnabled();
    }
    return b;
}

void ServerTabPages::pConfigLoad_Server(ServerTable& table) {
    ServerTabValues values = ServerTabValues::Designed(edition_);
    ServerTabContext context;
    context.newKey = [this] { return w_.pNewItemKey(); };
    context.unlocked = !modStartup::AccessSecurity || modStartup::AccessSecurity->CurrentMode() == 0;
    lines_ = ServerTabTable::Read(table, values, context, edition_);
    Show(values);
    // Taken from the controls, so what they make of a value (a long text cut) is no change.
    asRead_ = ServerTabTable::WrittenOf(Values(), edition_);
    for (const ServerTabTable::Line& line : std::as_const(lines_))
        if (line.corrected) asRead_.remove(line.variable);
    if (context.corrected) w_.MarkModified(kServerTab);
}

QList<ServerTable::Row> ServerTabPages::pConfigUpdate_Server() {
    return ServerTabTable::Rows(Values(), lines_, asRead_, edition_);
}

// --- Switches and boxes --------------------------------------------------------------------------

void ServerTabPages::Mark() {
    if (!showing_ && !w_.IsLoading()) w_.MarkModified(kServerTab);
}

void ServerTabPages::Govern(const QString& checkName, const QStringList& controls, const QString& numberBox,
                            const QString& defaultText) {
    const bool on = checks_.value(checkName)->isChecked();
    for (const QString& name : controls) {
        if (SettingsListPage* listPage = page(name)) {
            listPage->SetListEnabled(on);
            continue;
        }
        QWidget* control = w_.findChild<QWidget*>(name);
        if (!control) continue;
        if (qobject_cast<QLineEdit*>(control))
            ShowGoverned(control, !on);
        else
            control->setEnabled(on);
    }
    if (on && !numberBox.isEmpty() && !defaultText.isEmpty()) {
        QLineEdit* box = text(numberBox);
        if (box->text().isEmpty() || ServerTable::LeadingValue(box->text()) == 0) box->setText(defaultText);
    }
}

void ServerTabPages::ApplyGoverned() {
    for (const Governed& g : GovernedControls())
        if (checks_.contains(L(g.check))) Govern(L(g.check), g.controls, QString(), QString());
    ShowDynDns(false);
    const bool rdns = check(L("chkSMTPRDNSCheck"))->isChecked();
    for (QRadioButton* option : options_.value(L("optSMTPRDNSCheck")))
        option->setEnabled(rdns);
    const bool rdnsDelay = rdns && option(L("optSMTPRDNSCheck"), 1)->isChecked();
    ShowGoverned(text(L("txtSMTPRDNSCheck")), !rdnsDelay);
    labels_.value(L("lblSMTPRDNSCheck"))->setEnabled(rdnsDelay);
    if (QRadioButton* delay = option(L("optSMTPIpMapDropCode"), 2)) {
        const bool dropDelay = delay->isChecked();
        ShowGoverned(text(L("txtSMTPIpMapDropCodeSeconds")), !dropDelay);
        labels_.value(L("lblSMTPIpMapDropCodeSeconds"))->setEnabled(dropDelay);
    }
}

void ServerTabPages::Switch_Click(const QString& name) {
    if (w_.IsLoading()) return;
    w_.MarkModified(kServerTab);
    for (const Governed& g : GovernedControls())
        if (name == QLatin1String(g.check)) Govern(name, g.controls, L(g.numberBox), L(g.defaultText));
    if (name == QLatin1String("chkDynDNSSetup")) ShowDynDns(true);
    if (name == QLatin1String("chkSMTPRDNSCheck")) {
        const bool on = check(name)->isChecked();
        for (QRadioButton* o : options_.value(L("optSMTPRDNSCheck")))
            o->setEnabled(on);
        if (!on || option(L("optSMTPRDNSCheck"), 1)->isChecked())
            Option_Click(L("optSMTPRDNSCheck"), on ? 1 : 0);
    }
}

void ServerTabPages::ShowDynDns(bool clicked) {
    QCheckBox* box = check(L("chkDynDNSSetup"));
    if (!box) return;
    const bool on = box->isChecked();
    const QStringList stems = {L("DynDNSSetupServer"),   L("DynDNSSetupPort"),     L("DynDNSSetupURL"),
                               L("DynDNSSetupUsername"), L("DynDNSSetupPassword"), L("DynDNSSetupVerify")};
    for (const QString& stem : stems) {
        ShowGoverned(text(QStringLiteral("txt") + stem), !on);
        labels_.value(QStringLiteral("lbl") + stem)->setEnabled(on);
    }
    const bool unlocked = !modStartup::AccessSecurity || modStartup::AccessSecurity->CurrentMode() == 0;
    // Locked, the password shows as stars and must be typed twice; unlocked it is shown once.
    const QLineEdit::EchoMode echo = unlocked ? QLineEdit::Normal : QLineEdit::Password;
    text(L("txtDynDNSSetupPassword"))->setEchoMode(echo);
    text(L("txtDynDNSSetupVerify"))->setEchoMode(echo);
    if (on && unlocked) {
        ShowGoverned(text(L("txtDynDNSSetupVerify")), true);
        labels_.value(L("lblDynDNSSetupVerify"))->setEnabled(false);
    }
    QLineEdit* port = text(L("txtDynDNSSetupPort"));
    if (clicked && on && (port->text().isEmpty() || ServerTable::LeadingValue(port->text()) == 0))
        port->setText(L("80"));
}

void ServerTabPages::Option_Click(const QString& group, int index) {
    const bool dropCode = group == QLatin1String("optSMTPIpMapDropCode");
    // 1.19 to 1.22 have no drop-code group.
    if (!option(group, index)) return;
    // The drop-code group sets its seconds box also while the file is read.
    if (!dropCode && w_.IsLoading()) return;
    const QString box = dropCode ? L("txtSMTPIpMapDropCodeSeconds") : L("txtSMTPRDNSCheck");
    const QString label = dropCode ? L("lblSMTPIpMapDropCodeSeconds") : L("lblSMTPRDNSCheck");
    const bool delay = index == (dropCode ? 2 : 1);
    if (!dropCode) w_.MarkModified(kServerTab);
    ShowGoverned(text(box), !delay);
    labels_.value(label)->setEnabled(delay);
    if (delay && (text(box)->text().isEmpty() || ServerTable::LeadingValue(text(box)->text()) == 0))
        text(box)->setText(L("5"));
    if (dropCode) Mark();
}

void ServerTabPages::Box_Change() {
    Mark();
}

void ServerTabPages::Box_LostFocus(const QString& name) {
    QLineEdit* box = text(name);
    const NumberBox* spec = NumberBoxOf(name);
    if (!box || !spec) return;
    double value = ServerTable::LeadingValue(box->text());
    const QString plain = ServerTable::NumberText(value);
    if (box->text() != plain) {
        box->setText(plain);
        box->setCursorPosition(int(plain.size()));
        box->deselect();
    }
    if (value < spec->low)
        box->setText(QString::number(spec->low));
    else if (value > spec->high)
        box->setText(QString::number(spec->high));
}

void ServerTabPages::UpDown_Change(const QString& name, int step) {
    QLineEdit* box = text(name);
    const NumberBox* spec = NumberBoxOf(name);
    if (!box || !spec) return;
    // The depth and the dynamic DNS port spin also while disabled.
    if (name != QLatin1String("txtSSLMaxCertsDepth") && name != QLatin1String("txtDynDNSSetupPort") &&
        !box->isEnabled())
        return;
    if (!IsNumberText(box->text())) {
        box->setText(spec->spinDefault);
        return;
    }
    double n = std::nearbyint(ServerTable::LeadingValue(box->text())) + step;
    if (n < spec->low)
        n = spec->high;
    else if (n > spec->high)
        n = spec->low;
    box->setText(QString::number(qint64(n)));
}

bool ServerTabPages::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        if (auto* box = qobject_cast<QLineEdit*>(watched)) Box_LostFocus(box->objectName());
    return QObject::eventFilter(watched, event);
}

// --- Lists -------------------------------------------------------------------------------------

void ServerTabPages::DefaultSMTPGatewaysNew() {
    SettingsListPage* gateways = page(ServerTabLists::Gateways);
    if (!gateways) return;
    if (IsOlderEdition(edition_)) return OlderGatewayNew(*gateways);
    QString server, outBind;
    qint32 port = 0;
    qint16 tls = 0;
    if (!Asked(&w_, [&] { return AskGateway(server, port, tls, outBind); })) return;
    if (!KeyFree(*gateways, server, kGatewayInList)) return;
    AddRow(ServerTabLists::Gateways,
           ServerTabLists::GatewayRow(server, QString::number(port), tls, outBind.trimmed(), false));
    gateways->MarkModified();
}

void ServerTabPages::DefaultSMTPGatewaysEdit() {
    SettingsListPage* gateways = page(ServerTabLists::Gateways);
    if (!gateways) return;
    if (IsOlderEdition(edition_)) return OlderGatewayEdit(*gateways);
    RowEdit edit(*gateways);
    if (!edit.selected()) return;
    QString server = edit.selected()->text();
    qint32 port = GatewayPort(*edit.selected());
    qint16 tls = qint16(RelayListCodec::NeedTLSOf(edit.selected()->text(2)));
    QString outBind = RelayListCodec::OutBindOf(edit.selected()->text(3));
    ListItem* item = edit.Ask(&w_, [&] { return AskGateway(server, port, tls, outBind); });
    if (!item) return;
    // The row's own key never counts: a change of letter case alone renames it.
    if (server != item->text() && !KeyFree(*gateways, server, kGatewayTaken, item)) return;
    const ServerTabRow row =
        ServerTabLists::GatewayRow(server, QString::number(port), tls, outBind.trimmed(), false);
    for (qsizetype c = 0; c < row.texts.size(); ++c)
        item->setText(int(c), row.texts.at(c));
    item->setKey(server);
    gateways->MarkModified();
}

// The editions up to 1.23 know a gateway by server and port only.
void ServerTabPages::OlderGatewayNew(SettingsListPage& gateways) {
    QString server;
    qint32 port = 0;
    if (!Asked(&w_, [&] { return AskOlderGateway(server, port); })) return;
    if (!KeyFree(gateways, server, kGatewayInList)) return;
    AddRow(ServerTabLists::Gateways, ServerTabLists::GatewayRow(server, QString::number(port), 0, {}, true));
    gateways.MarkModified();
}

void ServerTabPages::OlderGatewayEdit(SettingsListPage& gateways) {
    RowEdit edit(gateways);
    if (!edit.selected()) return;
    QString server = edit.selected()->text();
    qint32 port = GatewayPort(*edit.selected());
    ListItem* item = edit.Ask(&w_, [&] { return AskOlderGateway(server, port); });
    if (!item) return;
    if (server != item->text()) {
        // The row's own key never counts: a change of letter case alone renames it.
        if (!KeyFree(gateways, server, kGatewayTaken, item)) return;
        item->setText(0, server);
        item->setKey(server);
    }
    item->setText(1, QString::number(port));
    gateways.MarkModified();
}

void ServerTabPages::FetchHDRTagsNew() {
    SettingsListPage* tags = page(ServerTabLists::HdrTags);
    if (!tags) return;
    QString header;
    if (!Asked(&w_, [&] { return AskHeaderTag(header); })) return;
    const bool stop = header.startsWith(QLatin1Char('+'));
    const QString name = (stop ? header.mid(1) : header).toLower();
    if (!KeyFree(*tags, name, "The header already exists.")) return;
    AddRow(ServerTabLists::HdrTags, {name, {name, stop ? L("Yes") : L("No")}, {}});
    tags->MarkModified();
}

void ServerTabPages::FetchHDRTagsEdit() {
    RowEdit edit(page(ServerTabLists::HdrTags));
    if (!edit.selected()) return;
    const QString current =
        (edit.selected()->text(1) == QLatin1String("Yes") ? L("+") : QString()) + edit.selected()->text();
    QString header = current;
    ListItem* item = edit.Ask(&w_, [&] { return AskHeaderTag(header); });
    if (!item || header == current) return;
    item->setText(1, header.startsWith(QLatin1Char('+')) ? L("Yes") : L("No"));
    edit.page().MarkModified();
}

void ServerTabPages::SmartDNSHostNew() {
    SettingsListPage* hosts = page(ServerTabLists::DnsHosts);
    if (!hosts) return;
    QString server;
    if (!Asked(&w_, [&] { return AskDnsHost(server); })) return;
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    const QString name = (colon < 0 ? server : server.left(colon)).toLower();
    const QString protocol = colon < 0 ? QString() : server.mid(colon + 1).toUpper();
    if (!KeyFree(*hosts, name, "The DNS Server already exists.")) return;
    AddRow(ServerTabLists::DnsHosts, {name, {name, protocol}, {}});
    hosts->MarkModified();
}

void ServerTabPages::SmartDNSHostEdit() {
    RowEdit edit(page(ServerTabLists::DnsHosts));
    if (!edit.selected()) return;
    const QString current = edit.selected()->text() + QLatin1Char(':') + edit.selected()->text(1).toLower();
    QString server = current;
    ListItem* item = edit.Ask(&w_, [&] { return AskDnsHost(server); });
    if (!item || server == current) return;
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    item->setText(1, colon < 0 ? QString() : server.mid(colon + 1).toUpper());
    edit.page().MarkModified();
}

void ServerTabPages::CustMapsListNew() {
    SettingsListPage* servers = page(ServerTabLists::CustMaps);
    if (!servers) return;
    QString server;
    qint32 action = 0;
    if (!Asked(&w_, [&] { return AskRbl(server, action); })) return;
    // No duplicate test: the same server may stand twice.
    AddRow(ServerTabLists::CustMaps,
           {w_.pNewItemKey(), {server, ServerTabLists::CustMapsAction(action)}, QString::number(action)});
    servers->MarkModified();
}

void ServerTabPages::CustMapsListEdit() {
    RowEdit edit(page(ServerTabLists::CustMaps));
    if (!edit.selected()) return;
    QString server = edit.selected()->text();
    qint32 action = ServerTable::WholeNumber(edit.selected()->tag());
    ListItem* item = edit.Ask(&w_, [&] { return AskRbl(server, action); });
    if (!item) return;
    item->setText(1, ServerTabLists::CustMapsAction(action));
    item->setTag(QString::number(action));
    edit.page().MarkModified();
}

void ServerTabPages::NotifyTryPatternAdd() {
    SettingsListPage* attempts = page(ServerTabLists::TryPattern);
    if (!attempts) return;
    const platform::ui::FormGuard guard(&w_);
    const QString answer =
        platform::ui::inputBox(
            QStringLiteral("Enter the delivery attempt a message should be sent on \n"
                           "to the original sender that an error has occured while trying to\n"
                           "send their message."),
            QString(), QStringLiteral("1"))
            .trimmed();
    if (!guard) return;
    const double value = ServerTable::LeadingValue(answer);
    if (answer.isEmpty() || value <= 0) return Warn(QStringLiteral("Invalid notification attempt."));
    const QString number = ServerTable::NumberText(value);
    const QString key = QStringLiteral("D:") + number;
    if (attempts->KeyTaken(key)) return;
    QList<ServerTabRow> rows = Rows(ServerTabLists::TryPattern);
    rows << ServerTabRow{key, {number}, {}};
    ServerTabLists::SortTryPattern(rows);
    Fill(ServerTabLists::TryPattern, rows);
    attempts->list()->update();
    attempts->MarkModified();
}
