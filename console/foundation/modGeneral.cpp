#include "modGeneral.h"
#include "ServerConnection.h"

#include "AskNewForm.h"
#include "IBugReport.h"
#include "IEMailList.h"
#include "IUnsavedChanges.h"
#include "IUpdateWizard.h"
#include "IViewWindow.h"
#include "LossNote.h"
#include "UnsentUploads.h"
#include "controlclient/shared/modCVComm.h"
#include "fApp_Icons.h"
#include "modStartup.h"
#include "platform/numbers/DottedNumbers.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/DesktopPrograms.h"
#include "platform/shell/Shell.h"
#include "platform/shell/ShellOpen.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PictureBox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <bit>

namespace modGeneral {

namespace {

bool isLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isIn(QChar c, QStringView extra) {
    return isLetterOrDigit(c) || extra.contains(c);
}

bool allIn(QStringView text, QStringView extra) {
    for (QChar c : text)
        if (!isIn(c, extra)) return false;
    return true;
}

// Spaces only: tabs are part of the text.
QString trimSpaces(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

// What one pass over a name finds: whether every character is a name's (letters, digits and
// ".-_", with wildcards also "?*"), and whether it has a dot and two dots together. Every mailbox
// and domain of an import file is checked here, so the name is read once.
struct NameScan {
    bool nameChars = true;
    bool dot = false;
    bool doubleDot = false;
};

NameScan ScanName(QStringView text, bool allowWildcards) {
    NameScan scan;
    char16_t previous = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'.') {
            scan.dot = true;
            scan.doubleDot = scan.doubleDot || previous == u'.';
        } else if (!isLetterOrDigit(ch) && c != u'-' && c != u'_' &&
                   !(allowWildcards && (c == u'?' || c == u'*'))) {
            scan.nameChars = false;
            break;
        }
        previous = c;
    }
    return scan;
}

// Called with a text that is not empty.
bool HasValidEnds(QStringView text) {
    const auto bad = [](QChar c) { return c == u'.' || c == u'@' || c == u'-'; };
    return !bad(text.front()) && !bad(text.back());
}

bool IsDigitsAndDots(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.')) return false;
    return true;
}

// An "@" is never a name's character, so neither part can hold one.
bool isValidUserPart(QStringView trimmed, bool allowWildcards) {
    return ScanName(trimmed, allowWildcards).nameChars && HasValidEnds(trimmed);
}

bool isValidDomainPart(QStringView trimmed, bool allowWildcards) {
    const NameScan scan = ScanName(trimmed, allowWildcards);
    return scan.nameChars && HasValidEnds(trimmed) && (allowWildcards || scan.dot) && !scan.doubleDot;
}

} // namespace

bool IsValidUserName(QString& text, bool allowWildcards) {
    const QString trimmed = trimSpaces(text);
    if (trimmed.isEmpty()) return false;
    text = trimmed;
    return isValidUserPart(trimmed, allowWildcards);
}

bool IsValidDomainName(const QString& text, bool allowWildcards) {
    const QString trimmed = trimSpaces(text);
    return !trimmed.isEmpty() && isValidDomainPart(trimmed, allowWildcards);
}

bool FitsDns(const QString& text) {
    constexpr qsizetype longestLabel = 63;
    constexpr qsizetype longestName = 253;
    const QString trimmed = trimSpaces(text);
    if (trimmed.size() > longestName) return false;
    for (const QStringView label : QStringView(trimmed).split(u'.'))
        if (label.size() > longestLabel) return false;
    return true;
}

bool IsValidEmailAddress(const QString& text, bool allowWildcards) {
    const QString trimmed = trimSpaces(text);
    if (trimmed.isEmpty() || !HasValidEnds(trimmed)) return false;
    const qsizetype at = trimmed.indexOf(u'@');
    if (at < 0) return false;
    // The parts are checked as they stand: a space before or after the "@" is inside the
    // address, and an address with a space in it is no address.
    const QStringView local = QStringView(trimmed).left(at);
    const QStringView domain = QStringView(trimmed).mid(at + 1);
    return !local.isEmpty() && !domain.isEmpty() && isValidUserPart(local, allowWildcards) &&
           isValidDomainPart(domain, allowWildcards);
}

bool IsValidHostName(QString& text) {
    const QString trimmed = trimSpaces(text);
    if (trimmed.isEmpty()) return false;
    text = trimmed;
    if (!isValidUserPart(trimmed, false)) return false;
    return !IsDigitsAndDots(trimmed) || IsValidIPAddress(trimmed);
}

bool IsValidIPAddress(const QString& text) {
    return DottedAddress(text, LeadingZeros::Refused).has_value();
}

bool IsValidAddressMask(const QString& text) {
    return !text.isEmpty() && allIn(text, u"@*_-.");
}

bool IsValidUrlText(const QString& text) {
    return !text.isEmpty() && allIn(text, u"?&_-%+=/.");
}

bool IsPlainText(const QString& text, bool allowSpace, bool allowQuote) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool printable = u >= 33 && u <= 126 && u != 34;
        if (!printable && !(allowSpace && u == u' ') && !(allowQuote && u == u'"')) return false;
    }
    return true;
}

// --- Shared functions ----------------------------------------------------------------------

QString ToListKey(const QString& text) {
    return cvcomm121::modCVComm::ToKeyForm(text);
}

QString ToListKey(QStringView text, QStringView tail) {
    return cvcomm121::modCVComm::ToKeyForm(text, tail);
}

QString FromListKey(const QString& key) {
    return cvcomm121::modCVComm::FromKeyForm(key);
}

QString PrefixToMask(qint32 prefix) {
    if (prefix < 1 || prefix > 32) return {};
    const quint32 mask = prefix == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(mask >> 24)
        .arg((mask >> 16) & 0xFF)
        .arg((mask >> 8) & 0xFF)
        .arg(mask & 0xFF);
}

qint32 MaskToPrefix(const QString& mask) {
    // Only the exact text PrefixToMask gives: four decimal parts without leading zeros, read
    // without building the 32 texts (the spam lists ask this of every row).
    const std::optional<quint32> value = DottedAddress(mask, LeadingZeros::Refused);
    if (!value || *value == 0) return 0;
    const quint32 hostBits = ~*value;
    if ((hostBits & (hostBits + 1)) != 0) return 0;
    return qint32(std::popcount(*value));
}

void GetCursorPosition(qint32& x, qint32& y) {
    const QPoint at = QCursor::pos();
    x = at.x();
    y = at.y();
}

void GetWindowPosition(const QWidget* window, qint32& left, qint32& top) {
    if (!window) return;
    // A top-level window's frame is outside it; a control's outer rectangle is its own.
    const QPoint at =
        window->isWindow() ? window->frameGeometry().topLeft() : window->mapToGlobal(QPoint(0, 0));
    left = at.x();
    top = at.y();
}

bool EditEmailList(QString& sList, const QString& sPrompt, qint32 eListType) {
    return AskNewForm<IEMailList>(IEMailList::WindowName, [&](IEMailList& editor) {
        return editor.EditList(sList, sPrompt, eListType);
    });
}

void ShowBugReport(const QString& sModule) {
    AskNewForm<IBugReport>(IBugReport::WindowName,
                           [&](IBugReport& wizard) { return wizard.ReportError(sModule); });
}

bool ShellOpen(const QString& target) {
    if (platform::shell::shellOpen(target)) return true;
    // Nothing would show on screen otherwise.
    const QUrl url = QUrl::fromUserInput(target);
    QString text;
    if (url.isLocalFile()) {
        const platform::shell::FileType type = platform::shell::fileTypeOf(url.toLocalFile());
        text = QStringLiteral(
                   "Could not open file.  No program is set up to open files of the type \"%1\" (%2).")
                   .arg(type.description, type.name);
    } else {
        text = QStringLiteral("Could not open the web page.  No program is set up to show web pages.") +
               QStringLiteral("\r\n\r\n") + target;
    }
    platform::ui::warning(text);
    return false;
}

QString GetTempFolder() {
    return platform::shell::tempFolder();
}

namespace {

// Temporary names begin with the program's name.
QString tempPrefix() {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return program.isEmpty() ? QStringLiteral("tmp") : program;
}

} // namespace

QString GetTempFileName() {
    return platform::shell::createTempFile(tempPrefix());
}

QString CreateTempFolder(QString* error) {
    return platform::shell::createTempFolder(tempPrefix(), error);
}

void HideAllForms() {
    platform::ui::hideAllForms();
}

void UnloadAllForms() {
    platform::ui::unloadAllForms();
}

qint32 IconIndex(const QString& key) {
    return fApp_Icons::instance().imlA24().indexOf(key);
}

void DrawIcon(const QString& key, qint32 size, platform::ui::PictureBox& box) {
    box.setBorderStyle(0);
    box.setAutoRedraw(true);
    box.cls();
    const platform::comctl::ImageList* list = fApp_Icons::instance().list(size, modStartup::AlphaIcons);
    if (!list) return;
    QPainter painter(&box.image());
    list->draw(painter, list->indexOf(key), QPoint(0, 0));
    painter.end();
    box.update();
}

void CancelServerWait() {
    const auto server = ServerConnection::Current().Server();
    if (!server || !ServerConnection::Current().IsBusy()) return;
    ServerConnection::Current().setWaitEndedByUser(true);
    server->CancelConnect();
}

void ConnectionEnded(const QString& warning) {
    // Already under way: its warning is up, or the disconnect runs.
    if (ServerConnection::Current().IsEnding()) return;
    ServerConnection::Current().setState(ConnectionState::Ending);
    // What the work under way was sending is kept before any box says that it is.
    UnsentUploads::KeepUnderWay();
    // The save or run under way says in the same box what became of its calls, and the box
    // names the windows whose unsaved changes the disconnect will close: an end nobody chose
    // cannot ask about them. An end the administrator chose (Cancel in the waiting window)
    // warns of no loss, but of such windows all the same.
    const QString unsaved = UnsavedWindowsNote();
    const QString paragraph = unsaved.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + unsaved;
    if (!warning.isEmpty() && !ServerConnection::Current().WaitEndedByUser())
        platform::ui::warning(LossNote::With(warning) + paragraph);
    else if (!unsaved.isEmpty())
        platform::ui::warning(QStringLiteral("The connection to the server has ended.") + paragraph);
    if (modStartup::MainWindow.Disconnect) modStartup::MainWindow.Disconnect();
    // Without a main window to disconnect (or once it has gone) nothing else ends it.
    if (ServerConnection::Current().State() == ConnectionState::Ending)
        ServerConnection::Current().setState(ConnectionState::NotConnected);
}

bool IsFormLoaded(const QWidget* window) {
    return platform::ui::isFormLoaded(window);
}

bool BelongsToConnection(const QWidget* form, const QWidget* mainWindow) {
    static const QStringList outliving = {ViewWindow::Welcome,
                                          ViewWindow::Update,
                                          IUpdateWizard::WindowName,
                                          IBugReport::WindowName,
                                          ShellWindow::About,
                                          ShellWindow::Options,
                                          ShellWindow::PhonebookConnect,
                                          ShellWindow::PhonebookNew,
                                          ShellWindow::FirstStart,
                                          ShellWindow::Splash};
    const auto outlives = [](const QWidget* w) { return outliving.contains(w->objectName()); };
    if (form == mainWindow || outlives(form)) return false;
    // A window opened from one of those (the text viewer of the about box) stays with it.
    const QWidget* opener = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    return !(opener && opener != mainWindow && outlives(opener));
}

QString UnsavedWindowsNote() {
    QStringList captions;
    for (QWidget* form : platform::ui::forms()) {
        if (!platform::ui::isFormLoaded(form) || !BelongsToConnection(form, nullptr)) continue;
        const auto* unsaved = dynamic_cast<const IUnsavedChanges*>(form);
        if (unsaved && unsaved->HoldsUnsavedChanges()) captions << form->windowTitle();
    }
    if (captions.isEmpty()) return {};
    return (captions.size() == 1
                ? QStringLiteral("Closed with the connection, without saving its changes: ")
                : QStringLiteral("Closed with the connection, without saving their changes: ")) +
           captions.join(QStringLiteral(", ")) + QLatin1Char('.');
}

bool IsUserAdmin() {
    return platform::registry::canWrite(platform::registry::Root::LocalMachine);
}

bool IsViewWindow(const QObject* window) {
    return dynamic_cast<const IViewWindow*>(window) != nullptr;
}

QString Unquote(const QString& text) {
    return cvcomm121::modCVComm::StripQuotes(text);
}

void ShowServerSettings(QWidget* owner) {
    for (const QLatin1String name : {SettingsWindow::Main, SettingsWindow::Main123, SettingsWindow::Main124,
                                     SettingsWindow::Main125, SettingsWindow::Chooser}) {
        if (QWidget* open = platform::ui::loadedForm(name)) {
            platform::ui::showModeless(open, owner);
            open->setFocus();
            return;
        }
    }
    if (modStartup::AccessSecurity && modStartup::AccessSecurity->ServerConfiguration() == 1) return;

    const qint32 version = ServerConnection::Current().Server()
                               ? ServerConnection::Current().Server()->ServerVersionNumeric()
                               : 0;
    QString name;
    if (version >= 119 && version <= 122)
        name = SettingsWindow::Main;
    else if (version == 123)
        name = SettingsWindow::Main123;
    else if (version == 124)
        name = SettingsWindow::Main124;
    else if (version == 125)
        name = SettingsWindow::Main125;
    else
        name = SettingsWindow::Chooser;
    if (QWidget* editor = platform::ui::createForm(name)) platform::ui::showModeless(editor, owner);
}

void UpdateSecurityPanel() {
    QString text;
    QString icon;
    // Also during the login, before the console counts as connected: the socket says.
    const bool connected = ServerConnection::Current().Server() &&
                           ServerConnection::Current().Server()->PortStatus() == cvcomm121::PortConnected;
    if (connected) {
        const qint32 mode = modStartup::AccessSecurity ? modStartup::AccessSecurity->CurrentMode()
                                                       : qint32(Security::NotConfigured);
        switch (mode) {
        case Security::Unlocked:
            text = QStringLiteral("Extended Security disabled.");
            icon = QStringLiteral("SECURITYOFF");
            break;
        case Security::Locked:
            text = QStringLiteral("Extended Security enabled.");
            icon = QStringLiteral("SECURITYON");
            break;
        case Security::NotConfigured:
            text = QStringLiteral("Extended Security not configured.");
            icon = QStringLiteral("SECURITYNOCONFIG");
            break;
        default:
            return; // a mode nobody knows leaves the panel as it is
        }
    }
    if (modStartup::MainWindow.SetSecurityPanel)
        modStartup::MainWindow.SetSecurityPanel(icon.isEmpty() ? -1 : IconIndex(icon), text);
}

} // namespace modGeneral
