/*
 * Moves the variables of server.tab onto the settings window's controls and turns the controls
 * back into table rows. On load, ServerTabTable::Read fills a ServerTabValues and Show puts it on
 * the controls; on save, Values collects them again and ServerTabTable::Rows gets the result
 * together with the lines and written forms kept from the last load. Connect wires the user's
 * edits to handlers that mark the file modified, guarded by showing_ and the window's loading
 * state so that filling the controls does not count as an edit. Govern and ShowDynDns enable
 * dependent controls both after a load and after a click. The list commands ask in a dialog first
 * and touch the list once the answer has been accepted.
 */
#include "ServerTabPages.h"

#include "IGatewayEditor.h"
#include "IOlderGatewayEditor.h"
#include "ServerBoxRule.h"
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
#include "console/foundation/modStartup.h"
#include "fConfig_HdrTag.h"
#include "fConfig_Main125.h"
#include "fConfig_RBL.h"
#include "fConfig_SmartDNSHost.h"
#include "platform/comctl/ListView.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/widgets/ctxUpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <cmath>
#include <tuple>
#include <utility>

using platform::comctl::ListItem;
using platform::comctl::ListView;

using namespace SettingsPageKit;

namespace {

// Used both to register the file's handlers and to mark it modified, so the two always name the
// same file.
const QString kServerTab = QStringLiteral("server.tab");
const QString kPartName = QStringLiteral("server.tab pages");

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// A switch that governs other controls, and the default its number box gets when switched on
// while empty or 0.
struct Governed {
    // The names are looked up in the layout or the window at run time, so a misspelt one is
    // silently skipped. An empty numberBox or defaultText means that switching on fills in
    // nothing.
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
    // The table covers all editions at once; ApplyGoverned leaves out the entries whose switch the
    // current layout does not have.
    return governed;
}

// A governed box: enabled on the window background colour, or disabled on button face.
void ShowGoverned(QWidget* box, bool locked) {
    box->setEnabled(!locked);
    QPalette p = box->palette();
    // The colours come from the application's palette, not from the box itself: once locked, the
    // box's own Base is the button colour and could not give the window colour back.
    const QPalette standard = QApplication::palette(box);
    p.setColor(QPalette::Base, standard.color(QPalette::Active, locked ? QPalette::Button : QPalette::Base));
    box->setPalette(p);
}

const char* const kGatewayInList = "The server already exists in the list.";
const char* const kGatewayTaken = "The server already exists.";

// The dialogs of the list commands.
bool AskGateway(QString& server, qint32& port, qint16& tls, QString& outBind) {
    return AskNewForm<IGatewayEditor>(IGatewayEditor::WindowName, [&](IGatewayEditor& d) {
        return d.EditRelay(server, port, tls, outBind);
    });
}

// The editions up to 1.23 know a gateway by server and port only.
bool AskOlderGateway(QString& server, qint32& port) {
    return AskNewForm<IOlderGatewayEditor>(IOlderGatewayEditor::WindowName,
                                           [&](IOlderGatewayEditor& d) { return d.EditRelay(server, port); });
}

bool AskHeaderTag(QString& header) {
    return AskNewForm<fConfig_HdrTag>(fConfig_HdrTag::WindowName,
                                      [&](fConfig_HdrTag& d) { return d.HeaderGet(header); });
}

bool AskDnsHost(QString& server) {
    return AskNewForm<fConfig_SmartDNSHost>(fConfig_SmartDNSHost::WindowName,
                                            [&](fConfig_SmartDNSHost& d) { return d.DNSServerGet(server); });
}

bool AskRbl(QString& server, qint32& action) {
    return AskNewForm<fConfig_RBL>(fConfig_RBL::WindowName,
                                   [&](fConfig_RBL& d) { return d.GetRBL(server, action); });
}

// A gateway row's port as its dialog takes it.
qint32 GatewayPort(const ListItem& row) {
    // Column 1 holds the port as text, as GatewayRow and the edit commands write it.
    return ServerTable::WholeNumber(row.text(1));
}

} // namespace

// Gives the bounds of a number box, or null for a box without any; Box_LostFocus and UpDown_Change
// then do nothing. The pointer stays valid because the list it points into is static.
const ServerTabPages::NumberBox* ServerTabPages::NumberBoxOf(const QString& box) {
    for (const NumberBox& b : NumberBoxes())
        if (b.box == box) return &b;
    return nullptr;
}

// Each row holds the box name, the lowest and highest number allowed, and the text a spin click
// puts in when the box holds no number. Both bounds are themselves allowed. The certificate depth
// is the one box that accepts 0.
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
    // The handlers look the part up at each call instead of keeping a pointer, so a window without
    // these pages is simply passed over: nothing is read, and no rows are given.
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
        // Without the pages there is nothing to check, so validation passes.
        return !part || w.pConfigValidate_Server(part->Boxes());
    };
    SettingsFiles::Register(kServerTab, h);
}

// The signals are connected before the designed values are shown. Show raises showing_ while it
// works, so these first values do not mark the file modified.
ServerTabPages::ServerTabPages(fConfig_Main125& w) : w_(w), edition_(w.Edition()), layout_(w, edition_) {
    Connect();
    SetListCommands();
    Show(ServerTabValues::Designed(edition_));
}

ServerTabPages::~ServerTabPages() = default;

// Switches the two check boxes on from version 121 upwards and off below it. Their ticks and the
// error count box beside them are left as they are.
void ServerTabPages::ApplyServerVersion(qint32 serverVersion) {
    const bool known = serverVersion >= 121;
    check(L("chkSMTPMaxErrors"))->setEnabled(known);
    check(L("chkNoSenderBounce"))->setEnabled(known);
}

// --- Controls ------------------------------------------------------------------------------------

void ServerTabPages::Connect() {
    const ServerTabLayout& c = layout_;
    for (auto it = c.checks().cbegin(); it != c.checks().cend(); ++it) {
        const QString name = it.key();
        // A click is the user's: toggled would also come from the reader.
        connect(it.value(), &QCheckBox::clicked, this, [this, name] { Switch_Click(name); });
    }
    // These signals come from the reader's setText as well as from typing; Mark tells the two
    // apart.
    for (QLineEdit* box : c.texts())
        connect(box, &QLineEdit::textChanged, this, &ServerTabPages::Box_Change);
    for (QPlainTextEdit* message : c.messages())
        connect(message, &QPlainTextEdit::textChanged, this, &ServerTabPages::Box_Change);
    for (auto it = c.upDowns().cbegin(); it != c.upDowns().cend(); ++it) {
        const QString name = it.key();
        // A number box is put into its bounds when it loses the focus.
        c.texts().value(name)->installEventFilter(this);
        connect(it.value(), &ctxUpDown::Change, this, [this, name](int step) { UpDown_Change(name, step); });
    }
    for (QComboBox* combo : c.combos())
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Mark(); });
    for (auto it = c.options().cbegin(); it != c.options().cend(); ++it) {
        const QString group = it.key();
        // The drop-code group answers the reader's choice too; the other one only the user's.
        const bool alsoSet = group == QLatin1String("optSMTPIpMapDropCode");
        for (int i = 0; i < it.value().size(); ++i) {
            QRadioButton* option = it.value().at(i);
            if (alsoSet)
                connect(option, &QRadioButton::toggled, this, [this, group, i](bool on) {
                    // Changing the choice toggles two buttons, one off and one on; acting on the
                    // one turned on handles the change once.
                    if (on) Option_Click(group, i);
                });
            else
                connect(option, &QRadioButton::clicked, this, [this, group, i] { Option_Click(group, i); });
        }
    }
    connect(c.ipSmtpGwConfig(), &ctxIPAddress::Change, this, [this] { Mark(); });
}

// Gives null for an unknown group and for an index outside it. Show relies on this for -1, which
// Values stores when no button of a group is checked.
QRadioButton* ServerTabPages::option(const QString& group, int index) const {
    return layout_.options().value(group).value(index);
}

// Maps a list view's name to its page by dropping the "lv": "lvFetchHDRTags" asks for page
// "FetchHDRTags". Any other name gives null, which is how Govern tells a list from an ordinary
// control.
SettingsListPage* ServerTabPages::page(const QString& list) const {
    const auto* pages = w_.Part<SettingsListPages>();
    return pages && list.startsWith(QLatin1String("lv")) ? pages->Page(list.mid(2)) : nullptr;
}

// Null when the list has no page, so callers must test it or have tested the page before.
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
        // A list without a page gets no commands; the remaining ones are still set up.
        if (!listPage) continue;
        SettingsListPage::Commands c;
        c.newEntry = [this, onNew] { (this->*onNew)(); };
        // The attempt list has no edit function, so its editEntry stays unset.
        if (onEdit) c.editEntry = [this, onEdit] { (this->*onEdit)(); };
        listPage->setCommands(c);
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

// Appends the row at the end of the view. The list must exist: nothing is tested here, so callers
// check the page or the list first. Column 0 goes in with the item, and the loop therefore starts
// at column 1.
void ServerTabPages::AddRow(const QString& name, const ServerTabRow& row) {
    ListItem* item = list(name)->addItem(row.key, row.texts.value(0));
    for (qsizetype c = 1; c < row.texts.size(); ++c)
        item->setText(int(c), row.texts.at(c));
    item->setTag(row.tag);
}

void ServerTabPages::Fill(const QString& name, const QList<ServerTabRow>& rows) {
    // The old rows go first, so a second load replaces the list instead of adding to it.
    list(name)->clear();
    for (const ServerTabRow& row : rows)
        AddRow(name, row);
}

// Takes a snapshot of the controls in the form Show accepts, so that loading and saving share one
// type.
ServerTabValues ServerTabPages::Values() const {
    ServerTabValues v;
    for (auto it = layout_.texts().cbegin(); it != layout_.texts().cend(); ++it)
        v.texts.insert(it.key(), it.value()->text());
    for (auto it = layout_.messages().cbegin(); it != layout_.messages().cend(); ++it)
        v.texts.insert(it.key(), it.value()->Text());
    for (auto it = layout_.checks().cbegin(); it != layout_.checks().cend(); ++it)
        v.checks.insert(it.key(), it.value()->isChecked());
    for (auto it = layout_.combos().cbegin(); it != layout_.combos().cend(); ++it)
        v.combos.insert(it.key(), it.value()->currentIndex());
    for (auto it = layout_.options().cbegin(); it != layout_.options().cend(); ++it) {
        // Stays -1 when no button of the group is checked, so that this differs from the first
        // button being chosen.
        int selected = -1;
        for (int i = 0; i < it.value().size(); ++i)
            if (it.value().at(i)->isChecked()) selected = i;
        v.options.insert(it.key(), selected);
    }
    v.ipSmtpGwConfig = layout_.ipSmtpGwConfig()->IPAddress();
    // A list without a view cannot be read back, so the rows last handed to Show stand in for it;
    // otherwise such a variable would look emptied when the rows are written.
    for (const QString& name : {ServerTabLists::Gateways, ServerTabLists::TryPattern, ServerTabLists::HdrTags,
                                ServerTabLists::DnsHosts, ServerTabLists::CustMaps})
        v.lists.insert(name, list(name) ? Rows(name) : shownLists_.value(name));
    return v;
}

// Puts the values on the controls, skipping names this layout does not have. showing_ is raised
// for the whole run and then set back to its former state instead of to false, so an outer caller
// that had raised it keeps its protection.
void ServerTabPages::Show(const ServerTabValues& v) {
    const bool wasShowing = std::exchange(showing_, true);
    // Texts go in before the options: choosing the drop-code delay runs Option_Click, which tests
    // the seconds box and must find the value just read there, not the one of the previous load.
    for (auto it = v.texts.cbegin(); it != v.texts.cend(); ++it) {
        if (QLineEdit* box = layout_.texts().value(it.key()))
            ServerBoxRule::setText(box, it.value());
        else if (QPlainTextEdit* message = layout_.messages().value(it.key()))
            message->setPlainText(it.value());
    }
    // setChecked does not emit clicked, so Switch_Click stays out of this; ApplyGoverned brings
    // the dependent controls into line at the end.
    for (auto it = v.checks.cbegin(); it != v.checks.cend(); ++it)
        if (QCheckBox* box = layout_.checks().value(it.key())) box->setChecked(it.value());
    for (auto it = v.combos.cbegin(); it != v.combos.cend(); ++it)
        if (QComboBox* combo = layout_.combos().value(it.key())) combo->setCurrentIndex(it.value());
    // An index of -1 finds no button, so the group keeps the choice it had.
    for (auto it = v.options.cbegin(); it != v.options.cend(); ++it)
        if (QRadioButton* selected = option(it.key(), it.value())) selected->setChecked(true);
    // An empty address leaves the control as it is.
    if (!v.ipSmtpGwConfig.isEmpty()) layout_.ipSmtpGwConfig()->setIPAddress(v.ipSmtpGwConfig);
    for (auto it = v.lists.cbegin(); it != v.lists.cend(); ++it) {
        // Kept before looking for a view, because Values falls back on it when there is none.
        shownLists_.insert(it.key(), it.value());
        if (list(it.key())) Fill(it.key(), it.value());
    }
    ApplyGoverned();
    showing_ = wasShowing;
}

// Collects what the window's validation of server.tab needs, as plain values.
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
    // A null check box means that the edition lacks this setting; the related fields then keep the
    // state a new ServerBoxes has.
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
        // ShowDynDns disables the second password box when the setting is off or the console is
        // unlocked; this passes that state on to the validation.
        b.DynDNSSetupVerifyEnabled = text(L("txtDynDNSSetupVerify"))->isEnabled();
    }
    return b;
}

// Reads the table into the controls and records what they would write back. The order matters:
// Read must finish before Show, and asRead_ has to be taken after Show.
void ServerTabPages::pConfigLoad_Server(ServerTable& table) {
    ServerTabValues values = ServerTabValues::Designed(edition_);
    ServerTabContext context;
    // Lets the reader obtain row keys from the window, the same source CustMapsListNew uses.
    context.newKey = [this] { return w_.pNewItemKey(); };
    // Having no AccessSecurity object counts as unlocked, just as mode 0 does; ShowDynDns applies
    // the same test.
    context.unlocked = !modStartup::AccessSecurity || modStartup::AccessSecurity->CurrentMode() == 0;
    lines_ = ServerTabTable::Read(table, values, context, edition_);
    Show(values);
    // Taken from the controls, so what they make of a value (a long text cut) is no change.
    asRead_ = ServerTabTable::WrittenOf(Values(), edition_);
    // A corrected variable loses its entry in asRead_, so the value now shown is not taken for the
    // one that was read.
    for (const ServerTabTable::Line& line : std::as_const(lines_))
        if (line.corrected) asRead_.remove(line.variable);
    // Goes straight to the window because Mark would stay silent while it is loading, and a
    // correction has to count as a change.
    if (context.corrected) w_.MarkModified(kServerTab);
}

// Depends on lines_ and asRead_ from the last load, so that the rows can be compared with what was
// read.
QList<ServerTable::Row> ServerTabPages::pConfigUpdate_Server() {
    return ServerTabTable::Rows(Values(), lines_, asRead_, edition_);
}

// --- Switches and boxes --------------------------------------------------------------------------

void ServerTabPages::Mark() {
    // Both guards are needed: showing_ covers Show, including the call in the constructor, while
    // IsLoading covers the window's own loading.
    if (!showing_ && !w_.IsLoading()) w_.MarkModified(kServerTab);
}

// Enables or disables the controls that hang on one switch and, when it is on, gives an empty or
// zero number box its default. The switch must exist in the layout. Callers that pass empty
// strings for the last two arguments get the enabling alone.
void ServerTabPages::Govern(const QString& checkName, const QStringList& controls, const QString& numberBox,
                            const QString& defaultText) {
    const bool on = layout_.checks().value(checkName)->isChecked();
    for (const QString& name : controls) {
        if (SettingsListPage* listPage = page(name)) {
            // A list name covers the whole page, so the page does the switching and the search for
            // a single control is skipped.
            listPage->setListEnabled(on);
            continue;
        }
        QWidget* control = w_.findChild<QWidget*>(name);
        // Editions differ in their controls, so a name that is not found is passed over.
        if (!control) continue;
        if (qobject_cast<QLineEdit*>(control))
            ShowGoverned(control, !on);
        else
            control->setEnabled(on);
    }
    if (on && !numberBox.isEmpty() && !defaultText.isEmpty()) {
        QLineEdit* box = text(numberBox);
        // A usable number is kept: ticking chkSMTPMaxErrors turns "0" or an empty box into "4" but
        // leaves "12" alone.
        if (box->text().isEmpty() || ServerTable::LeadingValue(box->text()) == 0) box->setText(defaultText);
    }
}

// Sets the enabled state of dependent controls from the current choices, without filling in
// defaults, so that a 0 read from the file is still shown as 0 by this step.
void ServerTabPages::ApplyGoverned() {
    for (const Governed& g : GovernedControls())
        if (layout_.checks().contains(L(g.check))) Govern(L(g.check), g.controls, QString(), QString());
    ShowDynDns(false);
    const bool rdns = check(L("chkSMTPRDNSCheck"))->isChecked();
    for (QRadioButton* option : layout_.options().value(L("optSMTPRDNSCheck")))
        option->setEnabled(rdns);
    // The seconds box needs both the switch on and the second button chosen; either one alone
    // leaves it locked.
    const bool rdnsDelay = rdns && option(L("optSMTPRDNSCheck"), 1)->isChecked();
    ShowGoverned(text(L("txtSMTPRDNSCheck")), !rdnsDelay);
    layout_.labels().value(L("lblSMTPRDNSCheck"))->setEnabled(rdnsDelay);
    // The group is missing in some editions, and its third button is the one that uses the
    // seconds.
    if (QRadioButton* delay = option(L("optSMTPIpMapDropCode"), 2)) {
        const bool dropDelay = delay->isChecked();
        ShowGoverned(text(L("txtSMTPIpMapDropCodeSeconds")), !dropDelay);
        layout_.labels().value(L("lblSMTPIpMapDropCodeSeconds"))->setEnabled(dropDelay);
    }
}

// Handles a user's click on any switch: marks the file, then updates what depends on that switch.
// Unlike ApplyGoverned it passes the defaults on, because the user has just turned the setting on.
void ServerTabPages::Switch_Click(const QString& name) {
    if (w_.IsLoading()) return;
    w_.MarkModified(kServerTab);
    for (const Governed& g : GovernedControls())
        if (name == QLatin1String(g.check)) Govern(name, g.controls, L(g.numberBox), L(g.defaultText));
    if (name == QLatin1String("chkDynDNSSetup")) ShowDynDns(true);
    if (name == QLatin1String("chkSMTPRDNSCheck")) {
        const bool on = check(name)->isChecked();
        for (QRadioButton* o : layout_.options().value(L("optSMTPRDNSCheck")))
            o->setEnabled(on);
        // Switching off passes index 0, which locks the seconds box. Switching on with the second
        // button chosen passes 1, which unlocks it and fills in "5" if needed. Switching on with
        // the first button chosen needs nothing, as the seconds stay locked.
        if (!on || option(L("optSMTPRDNSCheck"), 1)->isChecked())
            Option_Click(L("optSMTPRDNSCheck"), on ? 1 : 0);
    }
}

// Brings the dynamic DNS boxes and labels into line with their switch and the access mode. clicked
// is true for a user's click and false after a load; the default port is filled in only for a
// click.
void ServerTabPages::ShowDynDns(bool clicked) {
    QCheckBox* box = check(L("chkDynDNSSetup"));
    if (!box) return;
    const bool on = box->isChecked();
    const QStringList stems = {L("DynDNSSetupServer"),   L("DynDNSSetupPort"),     L("DynDNSSetupURL"),
                               L("DynDNSSetupUsername"), L("DynDNSSetupPassword"), L("DynDNSSetupVerify")};
    for (const QString& stem : stems) {
        ShowGoverned(text(QStringLiteral("txt") + stem), !on);
        layout_.labels().value(QStringLiteral("lbl") + stem)->setEnabled(on);
    }
    const bool unlocked = !modStartup::AccessSecurity || modStartup::AccessSecurity->CurrentMode() == 0;
    // Locked, the password shows as stars and must be typed twice; unlocked it is shown once.
    const QLineEdit::EchoMode echo = unlocked ? QLineEdit::Normal : QLineEdit::Password;
    text(L("txtDynDNSSetupPassword"))->setEchoMode(echo);
    text(L("txtDynDNSSetupVerify"))->setEchoMode(echo);
    // Has to follow the loop, which has just enabled the second password box along with the
    // others; unlocked, the password is readable and needs no repeat.
    if (on && unlocked) {
        ShowGoverned(text(L("txtDynDNSSetupVerify")), true);
        layout_.labels().value(L("lblDynDNSSetupVerify"))->setEnabled(false);
    }
    QLineEdit* port = text(L("txtDynDNSSetupPort"));
    if (clicked && on && (port->text().isEmpty() || ServerTable::LeadingValue(port->text()) == 0))
        port->setText(L("80"));
}

// Serves both groups that have a "delay" choice: the third button (index 2) for the drop code and
// the second (index 1) for the reverse DNS check. That choice unlocks the group's seconds box.
void ServerTabPages::Option_Click(const QString& group, int index) {
    const bool dropCode = group == QLatin1String("optSMTPIpMapDropCode");
    // 1.19 to 1.22 have no drop-code group.
    if (!option(group, index)) return;
    // The drop-code group sets its seconds box also while the file is read.
    if (!dropCode && w_.IsLoading()) return;
    const QString box = dropCode ? L("txtSMTPIpMapDropCodeSeconds") : L("txtSMTPRDNSCheck");
    const QString label = dropCode ? L("lblSMTPIpMapDropCodeSeconds") : L("lblSMTPRDNSCheck");
    const bool delay = index == (dropCode ? 2 : 1);
    // This group answers clicks only, so it can mark the file directly. The drop-code group also
    // answers a load and therefore goes through Mark at the end.
    if (!dropCode) w_.MarkModified(kServerTab);
    ShowGoverned(text(box), !delay);
    layout_.labels().value(label)->setEnabled(delay);
    // An empty or zero delay becomes 5 seconds; any other number stays, and the bounds are applied
    // when the box loses the focus.
    if (delay && (text(box)->text().isEmpty() || ServerTable::LeadingValue(text(box)->text()) == 0))
        text(box)->setText(L("5"));
    if (dropCode) Mark();
}

void ServerTabPages::Box_Change() {
    Mark();
}

// Reduces the text to its number and then puts it into the bounds: in txtMaxMTAOPs, whose range is
// 1 to 255, "300" becomes "255" and "0" becomes "1". Boxes without bounds are left alone.
void ServerTabPages::Box_LostFocus(const QString& name) {
    QLineEdit* box = text(name);
    const NumberBox* spec = NumberBoxOf(name);
    if (!box || !spec) return;
    double value = ServerTable::LeadingValue(box->text());
    const QString plain = ServerTable::NumberText(value);
    // Rewritten only when the text differs, since setText would also move the cursor and drop the
    // selection.
    if (box->text() != plain) {
        box->setText(plain);
        box->setCursorPosition(int(plain.size()));
        box->deselect();
    }
    // Compared as double, so a number too large for an integer is still caught and replaced by the
    // upper bound.
    if (value < spec->low)
        box->setText(QString::number(spec->low));
    else if (value > spec->high)
        box->setText(QString::number(spec->high));
}

// Moves a number box by one step and wraps round at its bounds: with a range of 1 to 60, a step up
// from 60 gives 1 and a step down from 1 gives 60.
void ServerTabPages::UpDown_Change(const QString& name, int step) {
    QLineEdit* box = text(name);
    const NumberBox* spec = NumberBoxOf(name);
    if (!box || !spec) return;
    // The depth and the dynamic DNS port spin also while disabled.
    if (name != QLatin1String("txtSSLMaxCertsDepth") && name != QLatin1String("txtDynDNSSetupPort") &&
        !box->isEnabled())
        return;
    // Text that is not a whole value is replaced by the box's default, and the step itself is
    // dropped.
    if (!WholeValue(box->text(), NumberAmidBlanks)) {
        box->setText(spec->spinDefault);
        return;
    }
    // nearbyint rounds a half to the even number by default, so 2.5 counts as 2 and a step up
    // gives 3, while 3.5 counts as 4 and gives 5.
    double n = std::nearbyint(ServerTable::LeadingValue(box->text())) + step;
    // A number beyond a bound is not pulled back to it but wraps as well: 500 in a box limited to
    // 255, stepped down, is 499 and so becomes the lower bound. Afterwards the number always fits
    // the cast below.
    if (n < spec->low)
        n = spec->high;
    else if (n > spec->high)
        n = spec->low;
    box->setText(QString::number(qint64(n)));
}

// Sees a number box's loss of focus before the box does and corrects its text; the event is then
// passed on as usual. The box's object name is the key to its bounds.
bool ServerTabPages::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // The check may show a box, during which a lost connection unloads the window.
            const platform::ui::FilterGuard guard(this, watched);
            Box_LostFocus(box->objectName());
            // Once the guard has turned false, neither this object nor the box may be touched, so
            // the function leaves without calling the base class.
            if (!guard) return guard.stopDelivery(event);
        }
    }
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
    // The variables are filled by the dialog; the list is untouched until both this and the
    // duplicate test have passed.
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
    // Holds the selected row across the dialog. The row is read through selected() before asking,
    // and afterwards only the item that Ask returns is used; null there ends the command.
    RowEdit edit(*gateways);
    if (!edit.selected()) return;
    QString server = edit.selected()->text();
    qint32 port = GatewayPort(*edit.selected());
    // Columns 2 and 3 show display texts, so the codec turns them back into the values the dialog
    // edits.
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
    // The key follows the server name, otherwise later duplicate tests would still compare against
    // the old one.
    item->setKey(server);
    gateways->MarkModified();
}

// The editions up to 1.23 know a gateway by server and port only.
void ServerTabPages::OlderGatewayNew(SettingsListPage& gateways) {
    QString server;
    qint32 port = 0;
    if (!Asked(&w_, [&] { return AskOlderGateway(server, port); })) return;
    if (!KeyFree(gateways, server, kGatewayInList)) return;
    // The TLS and outgoing address arguments are placeholders here: this form of the list stores
    // host and port only.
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
    // Outside the name test, because the port may change while the server stays the same.
    item->setText(1, QString::number(port));
    gateways.MarkModified();
}

void ServerTabPages::FetchHDRTagsNew() {
    SettingsListPage* tags = page(ServerTabLists::HdrTags);
    if (!tags) return;
    QString header;
    if (!Asked(&w_, [&] { return AskHeaderTag(header); })) return;
    // A leading "+" marks a stop tag: "+Subject" becomes the name "subject" with "Yes" in column
    // 1. The key leaves the plus out, so the same tag cannot be listed once with it and once
    // without.
    const bool stop = header.startsWith(QLatin1Char('+'));
    const QString name = (stop ? header.mid(1) : header).toLower();
    if (!KeyFree(*tags, name, "The header already exists.")) return;
    AddRow(ServerTabLists::HdrTags, {name, {name, stop ? L("Yes") : L("No")}, {}});
    tags->MarkModified();
}

void ServerTabPages::FetchHDRTagsEdit() {
    RowEdit edit(page(ServerTabLists::HdrTags));
    if (!edit.selected()) return;
    // Rebuilds the "+name" form the dialog works with; the same text also serves to recognise an
    // unchanged answer.
    const QString current =
        (edit.selected()->text(1) == QLatin1String("Yes") ? L("+") : QString()) + edit.selected()->text();
    QString header = current;
    ListItem* item = edit.Ask(&w_, [&] { return AskHeaderTag(header); });
    if (!item || header == current) return;
    // Only the stop column is taken from the answer; name and key of the row stay as they are.
    item->setText(1, header.startsWith(QLatin1Char('+')) ? L("Yes") : L("No"));
    edit.page().MarkModified();
}

void ServerTabPages::SmartDNSHostNew() {
    SettingsListPage* hosts = page(ServerTabLists::DnsHosts);
    if (!hosts) return;
    QString server;
    if (!Asked(&w_, [&] { return AskDnsHost(server); })) return;
    // Splits the answer at the first colon: "NS1:tcp" gives the name and key "ns1" and the
    // protocol "TCP". Without a colon the protocol stays empty.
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
    // The column shows the protocol in capitals, while the dialog is given it in lower case.
    const QString current = edit.selected()->text() + QLatin1Char(':') + edit.selected()->text(1).toLower();
    QString server = current;
    ListItem* item = edit.Ask(&w_, [&] { return AskDnsHost(server); });
    if (!item || server == current) return;
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    // Only the protocol is written back, so the row keeps its name and its key.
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
    // Read from the tag, since the column text is made for display; the two are rewritten together
    // below.
    qint32 action = ServerTable::WholeNumber(edit.selected()->tag());
    ListItem* item = edit.Ask(&w_, [&] { return AskRbl(server, action); });
    if (!item) return;
    item->setText(1, ServerTabLists::CustMapsAction(action));
    item->setTag(QString::number(action));
    edit.page().MarkModified();
}

// Asks for an attempt number and inserts it in numeric order. An answer that is empty, zero or
// negative gets a warning.
void ServerTabPages::NotifyTryPatternAdd() {
    SettingsListPage* attempts = page(ServerTabLists::TryPattern);
    if (!attempts) return;
    QString answer;
    // A cancelled box answers nothing, which is refused below as any other bad answer.
    const bool stands = Asked(&w_, [&] {
        answer = platform::ui::inputBox(
                     QStringLiteral("Enter the delivery attempt a message should be sent on \n"
                                    "to the original sender that an error has occured while trying to\n"
                                    "send their message."),
                     QString(), QStringLiteral("1"))
                     .trimmed();
        return true;
    });
    if (!stands) return;
    const double value = ServerTable::LeadingValue(answer);
    if (answer.isEmpty() || value <= 0) return Warn(QStringLiteral("Invalid notification attempt."));
    // The number is written out again from its value so that different spellings of it lead to one
    // "D:" key.
    const QString number = ServerTable::NumberText(value);
    const QString key = QStringLiteral("D:") + number;
    // An attempt already listed is ignored without a message, and the file is not marked.
    if (attempts->KeyTaken(key)) return;
    // AddRow can only append, so the rows are copied out, sorted and filled in again: adding 2 to
    // 1 and 10 gives 1, 2, 10.
    QList<ServerTabRow> rows = Rows(ServerTabLists::TryPattern);
    rows << ServerTabRow{key, {number}, {}};
    ServerTabLists::SortTryPattern(rows);
    Fill(ServerTabLists::TryPattern, rows);
    attempts->list()->update();
    attempts->MarkModified();
}
