/*
 * Builds the controls of the server.tab pages and keeps track of them by name. The constructor
 * fills the pages one after another: page() prepares a body's layout, small makers such as Check()
 * and Number() create and register a control, and row() or a grid places it. The edition and, for
 * two pages, the presence of a body decide which controls exist, so a lookup by name can come back
 * empty. A last pass joins labels to their boxes, which needs the pages complete. Qt's parent
 * ownership holds the widgets; the hashes only point at them.
 */
#include "ServerTabLayout.h"

#include "ServerBoxRule.h"
#include "ServerMessageBox.h"
#include "SettingsPages.h"
#include "console/foundation/ctxIPAddress.h"
#include "fConfig_Main125.h"
#include "platform/widgets/ctxUpDown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// A caption's place here becomes its button's index in Options(). The last caption of either list
// is completed on its row by a number box and the label "Seconds".
const QStringList kDropCodeOptions = {"Disconnect immediatly.", "Allow SMTP usage only with authentication.",
                                      "Delay user between SMTP commands."};
const QStringList kRdnsOptions = {"Return 'Server use forbidden.' and disconnect on failure.",
                                  "Delay user between SMTP commands."};

} // namespace

// The constructor tests the result for null before it builds the restrictions and TLS pages.
// page() uses the body at once, so every other page it is asked for must exist in the edition.
QWidget* ServerTabLayout::Body(const QString& page) const {
    for (int i = 0; i < SettingsPages::PanelCount; ++i)
        if (SettingsPages::OfPanel(i).key == page) return w_.pageBody(i);
    return nullptr;
}

// The parent owns the new box and checks_ only points at it. Names must be unique within a kind,
// since a second insert under the same name would replace the first and leave that control
// unreachable by name.
QCheckBox* ServerTabLayout::Check(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    checks_.insert(name, box);
    return box;
}

QLabel* ServerTabLayout::Label(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    labels_.insert(name, label);
    return label;
}

// A maxTyped of 0 means no limit, as the rule tests the length only for values above 0. The rule
// is a child of the box and goes with it.
QLineEdit* ServerTabLayout::Text(QWidget* parent, const QString& name, int maxTyped, bool noQuote) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setValidator(
        new ServerBoxRule(box, noQuote ? ServerBoxRule::Kind::NoQuote : ServerBoxRule::Kind::Text, maxTyped));
    texts_.insert(name, box);
    return box;
}

// Returns the row that holds box and spin button, not the box itself. Callers place the row, and
// reach the box through texts_ under the given name.
QWidget* ServerTabLayout::Number(QWidget* parent, const QString& name) {
    auto* row = new QWidget(parent);
    // Box and spin button stay together whatever room the row is given.
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* box = new QLineEdit(row);
    box->setObjectName(name);
    // The depth box is recognised by its name: two digits and 40 pixels wide. Other number boxes
    // get 0, so no limit on typed digits, and 80 pixels.
    const bool depth = name == QLatin1String("txtSSLMaxCertsDepth");
    box->setValidator(new ServerBoxRule(box, ServerBoxRule::Kind::Digits, depth ? 2 : 0));
    box->setFixedWidth(depth ? 40 : 80);
    texts_.insert(name, box);
    auto* spin = new ctxUpDown(row);
    // mid(3) drops the "txt" prefix, so txtMaxMTAOPs gets a spin button named updMaxMTAOPs. The
    // hash below still files it under txtMaxMTAOPs, so box and button share one key.
    spin->setObjectName(QStringLiteral("upd") + name.mid(3));
    spin->setFixedSize(16, box->sizeHint().height());
    upDowns_.insert(name, spin);
    layout->addWidget(box);
    layout->addWidget(spin);
    return row;
}

QComboBox* ServerTabLayout::Combo(QWidget* parent, const QString& name, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combos_.insert(name, combo);
    return combo;
}

ServerMessageBox* ServerTabLayout::Message(QWidget* parent, const QString& name, bool takesEnter) {
    auto* message = new ServerMessageBox(name, takesEnter, parent);
    messages_.insert(name, message);
    return message;
}

// Makes the buttons but places none; the caller takes them from options_ and puts them into rows.
// The QButtonGroup lets one button at a time be on, whatever layouts they end up in.
void ServerTabLayout::Options(QWidget* parent, const QString& group, const QStringList& captions) {
    auto* buttons = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions.at(i), parent);
        // The number in the name, the group id and the place in the list are the same i: the
        // second RDNS option is optSMTPRDNSCheck(1), has id 1 and is found by at(1).
        option->setObjectName(QStringLiteral("%1(%2)").arg(group).arg(i));
        buttons->addButton(option, i);
        options_[group] << option;
    }
}

// The stem names three controls: SMTPMinDiskSpace gives lblSMTPMinDiskSpace, txtSMTPMinDiskSpace
// and lblSMTPMinDiskSpaceKB. The switch has its name passed whole because it does not always
// follow the stem, as chkSmtpMinDiskSpace shows.
void ServerTabLayout::Minimum(QVBoxLayout* layout, const QString& checkName, const QString& caption,
                              const QString& stem, const QString& labelCaption) {
    // The layout must already be attached to a body, as page() does before handing it out; a loose
    // layout has no parent widget to create the controls in.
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

ServerTabLayout::ServerTabLayout(const fConfig_Main125& w, ServerTabEdition edition)
    : w_(w), edition_(edition) {
    // Prepares a page and returns its body, the parent for new controls, with a fresh column
    // layout for them. A body is expected to have a box layout or none, since a widget takes only
    // one layout.
    auto page = [this](const char* key) {
        QWidget* body = Body(L(key));
        auto* layout = new QVBoxLayout;
        layout->setSpacing(4);
        if (auto* shared = qobject_cast<QBoxLayout*>(body->layout())) {
            // The page's list is there already: the controls go above it.
            shared->setContentsMargins(6, 6, 6, 6);
            shared->setSpacing(4);
            // The shared layout already has the margin of 6; a second one here would indent the
            // controls against the list.
            layout->setContentsMargins(0, 0, 0, 0);
            shared->insertLayout(0, layout);
        } else {
            layout->setContentsMargins(6, 6, 6, 6);
            body->setLayout(layout);
        }
        return std::make_pair(body, layout);
    };
    // Puts widgets side by side, with the stretch at the end pushing them to the left. A braced
    // list is evaluated left to right, so controls made inside the call are created in the order
    // shown, which is also Qt's default tab order.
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
            // txtHeloDomain becomes lblHeloDomain. The buddy is set here directly, so the pass at
            // the end skips these labels.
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
        // An entry's position is its index, so one inserted in the middle would shift those after
        // it. A freshly filled combo box stands at index 0, here the entry marked as default.
        layout->addWidget(Combo(
            body, L("cmbReceivedHdrType"),
            {L("Show the Client IP address only. (Default)"), L("Show the Client and Server IP addresses."),
             L("Do not show the Client or Server IP addresses."),
             L("Show the Client IP address only. (Hide Client IP if authenticated)"),
             L("Show the Client and Server IP addresses. (Hide the Client IP if authenticated)")}));
        layout->addStretch();
    }
    {
        // This column ends without a stretch, so spare height is left to whatever sits below it in
        // the body.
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
        // The buttons have to exist before the rows below ask for at(0) and at(1); until then
        // options_ has only an empty list for the group.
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
        // The index goes into the name, so a permission's place in the list fixes its control
        // name, and chkDefaultSMTPPerms(5) exists only in the newer editions. The grid fills
        // downwards, three to a column: index 4 lands in row 1, column 1.
        for (int i = 0; i < int(perms.size()); ++i)
            grid->addWidget(Check(body, QStringLiteral("chkDefaultSMTPPerms(%1)").arg(i), perms.at(i)), i % 3,
                            i / 3);
        layout->addLayout(grid);
        // The outbound connection: 1.25 has the encryption and the outbound address, 1.24 the
        // encryption alone, the older editions neither.
        ipSmtpGwConfig_ = new ctxIPAddress(body);
        // The address box is made in every edition, so ipSmtpGwConfig() is not null once the
        // constructor is done; it is shown only where the row below takes it in.
        ipSmtpGwConfig_->setObjectName(L("ipSmtpGwConfig"));
        ipSmtpGwConfig_->setFixedSize(140, 22);
        if (edition_ == ServerTabEdition::Main125) {
            row(layout,
                {Label(body, L("lblSmtpGwConfig"), L("Use encrypted connection with remote servers:")),
                 Combo(body, L("cmbSmtpGwConfig"), {L("Never"), L("Use if available"), L("Always")})});
            row(layout,
                {Check(body, L("chkSmtpGwConfig"), L("Restrict the outbound IP address:")), ipSmtpGwConfig_});
        } else {
            // Without this the box would appear in the corner of the page, as it is a child of the
            // body but in no layout.
            ipSmtpGwConfig_->hide();
        }
        // Same caption and choices as in 1.25, but the list is named cmbSmtpTLS here, so a lookup
        // has to use the name that goes with the edition.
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
        // In the other editions combos() has no cmbPOP3LogPasswd, and value() for that name
        // returns null.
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
        // The flag says whether the box takes line breaks; only the first message does.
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
        // The box name alone makes Number() apply the two-digit limit, so a rename here has to be
        // made there too.
        row(layout, {Label(body, L("lblSSLMaxCertsDepth"),
                           L("The maximum certificate chain depth for verification:")),
                     Number(body, L("txtSSLMaxCertsDepth"))});
        if (edition_ == ServerTabEdition::Main125) {
            layout->addWidget(Check(body, L("chkSmtpNoTLSAuths"),
                                    L("Restrict authentication types when using a non-encrypted channel.")));
            // Two labels flank one box, told apart by (0) and (1). Neither name leads to a box in
            // the last pass, which is no loss as neither caption has an access key.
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
            // Taken from texts_ and not from box, because for the port box is the row around the
            // edit field, and the access key should reach the field itself.
            label->setBuddy(texts_.value(name));
            grid->addWidget(label, line, 0);
            // Left alignment keeps a box at its own width instead of filling the column, hence the
            // minimum width set below for all but the fixed port box.
            grid->addWidget(box, line, 1, Qt::AlignLeft);
            if (name != QLatin1String("txtDynDNSSetupPort")) texts_.value(name)->setMinimumWidth(220);
            ++line;
        }
        layout->addLayout(grid);
        layout->addStretch();
    }
    // A label's access key leads to the box or list of its own name.
    for (QLabel* label : std::as_const(labels_)) {
        // QLabel shows a literal ampersand while it has no buddy, so captions with one need a box.
        // Labels joined above are left as they are.
        if (label->buddy() || !label->text().contains(QLatin1Char('&'))) continue;
        const QString stem = label->objectName().mid(3);
        // lblSMTPMinDiskSpace leads to txtSMTPMinDiskSpace. A name with no match in texts_ leaves
        // the label as it was, and since each label is settled alone, the hash's order does not
        // matter.
        if (QLineEdit* box = texts_.value(QStringLiteral("txt") + stem)) label->setBuddy(box);
    }
}
