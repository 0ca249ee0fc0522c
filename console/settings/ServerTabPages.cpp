#include "ServerTabPages.h"

#include "IGatewayEditor.h"
#include "ServerBoxRule.h"
#include "ServerMessageBox.h"
#include "ServerTabLists.h"
#include "SettingsFiles.h"
#include "SettingsPages.h"
#include "console/foundation/AskNewForm.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/RelayListCodec.h"
#include "console/foundation/Security.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "fConfig_HdrTag.h"
#include "fConfig_Main125.h"
#include "fConfig_RBL.h"
#include "fConfig_SmartDNSHost.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

using platform::comctl::ListItem;
using platform::comctl::ListView;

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
        {"chkFetchHDRTags",
         {"lvFetchHDRTags", "cmdFetchHDRTagsNew", "cmdFetchHDRTagsEdit", "cmdFetchHDRTagsRemove",
          "cmdFetchHDRTagsUp", "cmdFetchHDRTagsDown"},
         "",
         ""},
        {"chkNotifyTryPattern",
         {"lvNotifyTryPattern", "lblNotifyTryPattern", "cmdNotifyTryPatternAdd", "cmdNotifyTryPatternDel"},
         "",
         ""},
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

ServerTabPages::ServerTabPages(fConfig_Main125& w) : w_(w) {
    Build();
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
    for (const SettingsPage& p : SettingsPages::TreeOrder())
        if (p.key == page) return w_.pageBody(p.panel);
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

OrderedList* ServerTabPages::Ordered(QWidget* parent, const QString& list, const QStringList& captions,
                                     const QList<double>& widths, const QString& menuNewCaption,
                                     Command onNew, Command onEdit) {
    const QString stem = list.mid(2);
    OrderedList::Parts parts;
    parts.list = list;
    for (qsizetype i = 0; i < captions.size(); ++i)
        parts.columns << OrderedList::Column{captions.at(i), widths.value(i, 1440)};
    parts.addName = QStringLiteral("cmd") + stem + QStringLiteral("New");
    parts.addCaption = QStringLiteral("&New");
    parts.editName = QStringLiteral("cmd") + stem + QStringLiteral("Edit");
    parts.editCaption = QStringLiteral("&Edit");
    parts.removeName = QStringLiteral("cmd") + stem + QStringLiteral("Remove");
    parts.removeCaption = QStringLiteral("&Remove");
    parts.upName = QStringLiteral("cmd") + stem + QStringLiteral("Up");
    parts.downName = QStringLiteral("cmd") + stem + QStringLiteral("Down");
    parts.menu = QStringLiteral("mnu") + stem;
    parts.menuNewCaption = menuNewCaption;
    auto* ordered = new OrderedList(parts, parent);
    ordered_.insert(list, ordered);
    connect(ordered, &OrderedList::newRequested, this, onNew);
    connect(ordered, &OrderedList::editRequested, this, onEdit);
    connect(ordered, &OrderedList::removeRequested, this, [this, ordered] {
        if (ordered->list()->selectedItems().isEmpty()) return;
        ordered->RemoveSelected();
        w_.MarkModified(kServerTab);
    });
    // Up and Down mark the file whether or not a row moved.
    for (QPushButton* arrow : {ordered->cmdUp(), ordered->cmdDown()})
        connect(arrow, &QPushButton::clicked, this, [this, ordered] {
            if (ordered->list()->count() > 0) w_.MarkModified(kServerTab);
        });
    return ordered;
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
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(4);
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
        row(layout,
            {Label(body, L("lblNotifyTryPattern"), L("Send notification on the following attempts:"))}, 20);
        lvNotifyTryPattern_ = new ListView(body);
        lvNotifyTryPattern_->setObjectName(L("lvNotifyTryPattern"));
        lvNotifyTryPattern_->setListStyle(platform::comctl::ListStyle::Details);
        lvNotifyTryPattern_->setMultiSelect(true);
        lvNotifyTryPattern_->setFullRowSelect(true);
        lvNotifyTryPattern_->setHeaderClicks(false);
        lvNotifyTryPattern_->addColumn(L("Delivery Attempt"), 1440);
        lvNotifyTryPattern_->setFixedWidth(180);
        cmdTryAdd_ = DialogKit::Button(L("A&dd"), L("cmdNotifyTryPatternAdd"), body);
        cmdTryDel_ = DialogKit::Button(L("&Remove"), L("cmdNotifyTryPatternDel"), body);
        connect(cmdTryAdd_, &QPushButton::clicked, this, &ServerTabPages::NotifyTryPatternAdd);
        connect(cmdTryDel_, &QPushButton::clicked, this, &ServerTabPages::NotifyTryPatternDel);
        connect(lvNotifyTryPattern_, &ListView::keyDown, this, [this](int& keyCode, int shift) {
            if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) lvNotifyTryPattern_->selectAll();
        });
        connect(lvNotifyTryPattern_, &ListView::keyUp, this, [this](int& keyCode, int) {
            if (keyCode == platform::ui::vk::Delete)
                NotifyTryPatternDel();
            else if (keyCode == platform::ui::vk::Apps)
                NotifyTryPatternMenu(lvNotifyTryPattern_->selectedItem(), true);
        });
        connect(lvNotifyTryPattern_, &ListView::mouseUp, this, [this](int button, int, QPoint pos) {
            if (button == platform::ui::button::Right)
                NotifyTryPatternMenu(lvNotifyTryPattern_->hitTest(pos), false);
        });
        mnuNotifyTryPattern_ = new platform::comctl::PopupMenu(body);
        const int root =
            mnuNotifyTryPattern_->add(L("_MnuNotifyTryPattern"), -1, -1, L("mnuNotifyTryPattern"));
        mnuNotifyTryPattern_->add(L("&New Delivery Attempt..."), root, -1, L("mnuNotifyTryPatternAdd"));
        mnuNotifyTryPattern_->add(L("-"), root, -1, L("mnuNotifyTryPatternSep1"));
        mnuNotifyTryPattern_->add(L("&Delete"), root, modGeneral::IconIndex(L("DELETE")),
                                  L("mnuNotifyTryPatternDel"));
        connect(mnuNotifyTryPattern_, &platform::comctl::PopupMenu::itemClick, this, [this](int index) {
            const QString key = mnuNotifyTryPattern_->keyOf(index);
            if (key == QLatin1String("mnuNotifyTryPatternAdd"))
                NotifyTryPatternAdd();
            else if (key == QLatin1String("mnuNotifyTryPatternDel"))
                NotifyTryPatternDel();
        });
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(cmdTryAdd_);
        buttons->addWidget(cmdTryDel_);
        buttons->addStretch();
        auto* line = new QHBoxLayout;
        line->addSpacing(20);
        line->addWidget(lvNotifyTryPattern_);
        line->addLayout(buttons);
        line->addStretch();
        layout->addLayout(line, 1);
    }
    {
        auto [body, layout] = page("server:general:gateways");
        layout->addWidget(
            Label(body, L("lblDefaultSMTPGateways"), L("SMTP Gateways that must be used to send messages:")));
        layout->addWidget(Ordered(body, ServerTabLists::Gateways,
                                  {L("Gateway SMTP Server"), L("Port"), L("Connection"), L("Outbound IP")},
                                  {2235, 705, 1440, 1440}, L("&New SMTP Gateway"),
                                  &ServerTabPages::DefaultSMTPGatewaysNew,
                                  &ServerTabPages::DefaultSMTPGatewaysEdit),
                          1);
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
        const QStringList perms = {L("Open Mailing Features"),      L("Open Relay Features"),
                                   L("Allow VRFY command"),         L("Allow ETRN command"),
                                   L("Disable Mail Size checking"), L("Ease SSL requirements")};
        auto* grid = new QGridLayout;
        grid->setContentsMargins(20, 0, 0, 0);
        grid->setVerticalSpacing(0);
        for (int i = 0; i < perms.size(); ++i)
            grid->addWidget(Check(body, QStringLiteral("chkDefaultSMTPPerms(%1)").arg(i), perms.at(i)), i % 3,
                            i / 3);
        layout->addLayout(grid);
        row(layout, {Label(body, L("lblSmtpGwConfig"), L("Use encrypted connection with remote servers:")),
                     Combo(body, L("cmbSmtpGwConfig"), {L("Never"), L("Use if available"), L("Always")})});
        ipSmtpGwConfig_ = new ctxIPAddress(body);
        ipSmtpGwConfig_->setObjectName(L("ipSmtpGwConfig"));
        ipSmtpGwConfig_->setFixedSize(140, 22);
        connect(ipSmtpGwConfig_, &ctxIPAddress::Change, this, [this] { Mark(); });
        row(layout,
            {Check(body, L("chkSmtpGwConfig"), L("Restrict the outbound IP address:")), ipSmtpGwConfig_});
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
    {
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
        row(layout, {Label(body, L("lblPOP3LogPasswd"), L("POP3 Password Logging:")),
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
        layout->addWidget(Ordered(body, ServerTabLists::HdrTags,
                                  {L("Header Tag"), L("Stop if Address Found")}, {1635, 2040},
                                  L("&New Header Tag..."), &ServerTabPages::FetchHDRTagsNew,
                                  &ServerTabPages::FetchHDRTagsEdit),
                          1);
    }
    {
        auto [body, layout] = page("server:dns");
        layout->addWidget(Label(body, L("lblSmartDNSHost"), L("&Smart DNS Hosts to Use:")));
        layout->addWidget(Ordered(body, ServerTabLists::DnsHosts, {L("DNS Server"), L("Protocol")},
                                  {2295, 1440}, L("&New Smart DNS Host..."), &ServerTabPages::SmartDNSHostNew,
                                  &ServerTabPages::SmartDNSHostEdit),
                          1);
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
    {
        auto [body, layout] = page("spam:custmaps");
        layout->addWidget(Label(body, L("lblCustMapsList"), L("RBL Server")));
        layout->addWidget(Ordered(body, ServerTabLists::CustMaps, {L("RBL Server"), L("Action")},
                                  {2445, 2445}, L("&New RBL Server..."), &ServerTabPages::CustMapsListNew,
                                  &ServerTabPages::CustMapsListEdit),
                          1);
    }
    {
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
        layout->addWidget(Check(body, L("chkSmtpNoTLSAuths"),
                                L("Restrict authentication types when using a non-encrypted channel.")));
        row(layout,
            {Label(body, L("lblSmtpNoTLSAuths(0)"), L("Allowed types:")),
             Text(body, L("txtSmtpNoTLSAuths"), 0),
             Label(body, L("lblSmtpNoTLSAuths(1)"), L("(separate by comma)"))},
            20);
        layout->addStretch();
    }
    // A label's access key leads to the box or list of its own name.
    for (QLabel* label : std::as_const(labels_)) {
        if (label->buddy() || !label->text().contains(QLatin1Char('&'))) continue;
        const QString stem = label->objectName().mid(3);
        if (QLineEdit* box = texts_.value(QStringLiteral("txt") + stem))
            label->setBuddy(box);
        else if (ListView* view = list(QStringLiteral("lv") + stem))
            label->setBuddy(view);
    }
}

QRadioButton* ServerTabPages::option(const QString& group, int index) const {
    return options_.value(group).value(index);
}

ListView* ServerTabPages::list(const QString& name) const {
    if (name == ServerTabLists::TryPattern) return lvNotifyTryPattern_;
    OrderedList* ordered = ordered_.value(name);
    return ordered ? ordered->list() : nullptr;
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
        v.lists.insert(name, Rows(name));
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
    for (auto it = v.lists.cbegin(); it != v.lists.cend(); ++it)
        if (list(it.key())) Fill(it.key(), it.value());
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
    b.SmtpNoTLSAuths = check(L("chkSmtpNoTLSAuths"))->isChecked();
    b.SmtpNoTLSAuthsText = text(L("txtSmtpNoTLSAuths"))->text();
    return b;
}

void ServerTabPages::pConfigLoad_Server(ServerTable& table) {
    ServerTabValues values = ServerTabValues::Designed(edition_);
    ServerTabContext context;
    context.newKey = [this] { return w_.pNewItemKey(); };
    context.unlocked = !modStartup::AccessSecurity || modStartup::AccessSecurity->CurrentMode() == 0;
    held_ = ServerTabTable::Read(table, values, context, edition_);
    Show(values);
    if (context.corrected) w_.MarkModified(kServerTab);
}

QList<ServerTable::Row> ServerTabPages::pConfigUpdate_Server() {
    return ServerTabTable::Rows(Values(), held_, edition_);
}

// --- Switches and boxes --------------------------------------------------------------------------

void ServerTabPages::Mark() {
    if (!showing_ && !w_.IsLoading()) w_.MarkModified(kServerTab);
}

void ServerTabPages::Govern(const QString& checkName, const QStringList& controls, const QString& numberBox,
                            const QString& defaultText) {
    const bool on = checks_.value(checkName)->isChecked();
    for (const QString& name : controls) {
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
        Govern(L(g.check), g.controls, QString(), QString());
    const bool rdns = check(L("chkSMTPRDNSCheck"))->isChecked();
    for (QRadioButton* option : options_.value(L("optSMTPRDNSCheck")))
        option->setEnabled(rdns);
    const bool rdnsDelay = rdns && option(L("optSMTPRDNSCheck"), 1)->isChecked();
    ShowGoverned(text(L("txtSMTPRDNSCheck")), !rdnsDelay);
    labels_.value(L("lblSMTPRDNSCheck"))->setEnabled(rdnsDelay);
    const bool dropDelay = option(L("optSMTPIpMapDropCode"), 2)->isChecked();
    ShowGoverned(text(L("txtSMTPIpMapDropCodeSeconds")), !dropDelay);
    labels_.value(L("lblSMTPIpMapDropCodeSeconds"))->setEnabled(dropDelay);
}

void ServerTabPages::Switch_Click(const QString& name) {
    if (w_.IsLoading()) return;
    w_.MarkModified(kServerTab);
    for (const Governed& g : GovernedControls())
        if (name == QLatin1String(g.check)) Govern(name, g.controls, L(g.numberBox), L(g.defaultText));
    if (name == QLatin1String("chkSMTPRDNSCheck")) {
        const bool on = check(name)->isChecked();
        for (QRadioButton* o : options_.value(L("optSMTPRDNSCheck")))
            o->setEnabled(on);
        if (!on || option(L("optSMTPRDNSCheck"), 1)->isChecked())
            Option_Click(L("optSMTPRDNSCheck"), on ? 1 : 0);
    }
}

void ServerTabPages::Option_Click(const QString& group, int index) {
    const bool dropCode = group == QLatin1String("optSMTPIpMapDropCode");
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
    if (name != QLatin1String("txtSSLMaxCertsDepth") && !box->isEnabled()) return;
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

void ServerTabPages::Warn(const QString& message) {
    platform::ui::msgBox(message, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

void ServerTabPages::DefaultSMTPGatewaysNew() {
    QString server, outBind;
    qint32 port = 0;
    qint16 tls = 0;
    if (!AskNewForm<IGatewayEditor>(QStringLiteral("fConfig_DefaultSMTPGw124"), [&](IGatewayEditor& d) {
            return d.EditRelay(server, port, tls, outBind);
        }))
        return;
    ListView* view = list(ServerTabLists::Gateways);
    if (view->contains(server)) return Warn(QStringLiteral("The server already exists in the list."));
    AddRow(ServerTabLists::Gateways,
           ServerTabLists::GatewayRow(server, QString::number(port), tls, outBind.trimmed(), false));
    w_.MarkModified(kServerTab);
}

void ServerTabPages::DefaultSMTPGatewaysEdit() {
    ListView* view = list(ServerTabLists::Gateways);
    ListItem* item = view->selectedItem();
    if (!item || modListView::HasMultipleSelected(*view)) return;
    QString server = item->text();
    qint32 port = qint32(std::nearbyint(ServerTable::LeadingValue(item->text(1))));
    qint16 tls = qint16(RelayListCodec::NeedTLSOf(item->text(2)));
    QString outBind = RelayListCodec::OutBindOf(item->text(3));
    if (!AskNewForm<IGatewayEditor>(QStringLiteral("fConfig_DefaultSMTPGw124"), [&](IGatewayEditor& d) {
            return d.EditRelay(server, port, tls, outBind);
        }))
        return;
    if (server != item->text() && view->contains(server))
        return Warn(QStringLiteral("The server already exists."));
    const ServerTabRow row =
        ServerTabLists::GatewayRow(server, QString::number(port), tls, outBind.trimmed(), false);
    for (qsizetype c = 0; c < row.texts.size(); ++c)
        item->setText(int(c), row.texts.at(c));
    item->setKey(server);
    w_.MarkModified(kServerTab);
}

void ServerTabPages::FetchHDRTagsNew() {
    QString header;
    if (!AskNewForm<fConfig_HdrTag>(QStringLiteral("fConfig_HdrTag"),
                                    [&](fConfig_HdrTag& d) { return d.HeaderGet(header); }))
        return;
    const bool stop = header.startsWith(QLatin1Char('+'));
    const QString name = (stop ? header.mid(1) : header).toLower();
    if (list(ServerTabLists::HdrTags)->contains(name))
        return Warn(QStringLiteral("The header already exists."));
    AddRow(ServerTabLists::HdrTags, {name, {name, stop ? L("Yes") : L("No")}, {}});
    w_.MarkModified(kServerTab);
}

void ServerTabPages::FetchHDRTagsEdit() {
    ListView* view = list(ServerTabLists::HdrTags);
    ListItem* item = view->selectedItem();
    if (!item || modListView::HasMultipleSelected(*view)) return;
    const QString current = (item->text(1) == QLatin1String("Yes") ? L("+") : QString()) + item->text();
    QString header = current;
    if (!AskNewForm<fConfig_HdrTag>(QStringLiteral("fConfig_HdrTag"),
                                    [&](fConfig_HdrTag& d) { return d.HeaderGet(header); }))
        return;
    if (header == current) return;
    item->setText(1, header.startsWith(QLatin1Char('+')) ? L("Yes") : L("No"));
    w_.MarkModified(kServerTab);
}

void ServerTabPages::SmartDNSHostNew() {
    QString server;
    if (!AskNewForm<fConfig_SmartDNSHost>(QStringLiteral("fConfig_SmartDNSHost"),
                                          [&](fConfig_SmartDNSHost& d) { return d.DNSServerGet(server); }))
        return;
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    const QString name = (colon < 0 ? server : server.left(colon)).toLower();
    const QString protocol = colon < 0 ? QString() : server.mid(colon + 1).toUpper();
    if (list(ServerTabLists::DnsHosts)->contains(name))
        return Warn(QStringLiteral("The DNS Server already exists."));
    AddRow(ServerTabLists::DnsHosts, {name, {name, protocol}, {}});
    w_.MarkModified(kServerTab);
}

void ServerTabPages::SmartDNSHostEdit() {
    ListView* view = list(ServerTabLists::DnsHosts);
    ListItem* item = view->selectedItem();
    if (!item || modListView::HasMultipleSelected(*view)) return;
    const QString current = item->text() + QLatin1Char(':') + item->text(1).toLower();
    QString server = current;
    if (!AskNewForm<fConfig_SmartDNSHost>(QStringLiteral("fConfig_SmartDNSHost"),
                                          [&](fConfig_SmartDNSHost& d) { return d.DNSServerGet(server); }))
        return;
    if (server == current) return;
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    item->setText(1, colon < 0 ? QString() : server.mid(colon + 1).toUpper());
    w_.MarkModified(kServerTab);
}

void ServerTabPages::CustMapsListNew() {
    QString server;
    qint32 action = 0;
    if (!AskNewForm<fConfig_RBL>(QStringLiteral("fConfig_RBL"),
                                 [&](fConfig_RBL& d) { return d.GetRBL(server, action); }))
        return;
    AddRow(ServerTabLists::CustMaps,
           {w_.pNewItemKey(), {server, ServerTabLists::CustMapsAction(action)}, QString::number(action)});
    w_.MarkModified(kServerTab);
}

void ServerTabPages::CustMapsListEdit() {
    ListView* view = list(ServerTabLists::CustMaps);
    ListItem* item = view->selectedItem();
    if (!item || modListView::HasMultipleSelected(*view)) return;
    QString server = item->text();
    qint32 action = ServerTable::WholeNumber(item->tag());
    if (!AskNewForm<fConfig_RBL>(QStringLiteral("fConfig_RBL"),
                                 [&](fConfig_RBL& d) { return d.GetRBL(server, action); }))
        return;
    item->setText(1, ServerTabLists::CustMapsAction(action));
    item->setTag(QString::number(action));
    w_.MarkModified(kServerTab);
}

void ServerTabPages::NotifyTryPatternAdd() {
    const QString answer =
        platform::ui::inputBox(
            QStringLiteral("Enter the delivery attempt a message should be sent on \n"
                           "to the original sender that an error has occured while trying to\n"
                           "send their message."),
            QString(), QStringLiteral("1"))
            .trimmed();
    const double value = ServerTable::LeadingValue(answer);
    if (answer.isEmpty() || value <= 0) return Warn(QStringLiteral("Invalid notification attempt."));
    const QString number = ServerTable::NumberText(value);
    const QString key = QStringLiteral("D:") + number;
    if (lvNotifyTryPattern_->contains(key)) return;
    QList<ServerTabRow> rows = Rows(ServerTabLists::TryPattern);
    rows << ServerTabRow{key, {number}, {}};
    ServerTabLists::SortTryPattern(rows);
    Fill(ServerTabLists::TryPattern, rows);
    w_.MarkModified(kServerTab);
}

void ServerTabPages::NotifyTryPatternMenu(ListItem* row, bool atRow) {
    if (atRow && !row) return;
    mnuNotifyTryPattern_->item(L("mnuNotifyTryPatternSep1"))->setVisible(row != nullptr);
    mnuNotifyTryPattern_->item(L("mnuNotifyTryPatternDel"))->setVisible(row != nullptr);
    QPoint at;
    if (atRow) {
        row->ensureVisible();
        qint32 left = 0, top = 0;
        modGeneral::GetWindowPosition(lvNotifyTryPattern_, left, top);
        const double tpp = platform::ui::twipsPerPixelX();
        at = QPoint(int(std::lround(left + row->left() / tpp + 8)),
                    int(std::lround(top + row->top() / tpp + 8)));
    } else {
        qint32 x = 0, y = 0;
        modGeneral::GetCursorPosition(x, y);
        at = QPoint(x, y);
    }
    mnuNotifyTryPattern_->popup(L("mnuNotifyTryPatternAdd"), at);
}

void ServerTabPages::NotifyTryPatternDel() {
    const QList<ListItem*> selected = lvNotifyTryPattern_->selectedItems();
    if (selected.isEmpty()) return;
    QStringList keys;
    for (ListItem* item : selected)
        keys << item->key();
    for (const QString& key : keys)
        lvNotifyTryPattern_->removeItem(key);
    w_.MarkModified(kServerTab);
}
