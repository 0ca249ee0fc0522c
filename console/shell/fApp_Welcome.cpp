/*
 * Shows local HTML pages in an embedded browser and turns clicks on their links into console
 * commands. ShowPage notes in reference_ which content a page needs; when the load completes,
 * documentComplete uses that to fill in the recent connections and news or the server details. A
 * click never navigates by itself: click() splits the active element's id into a command and
 * arguments, and runCommand acts on it or hands it to the main window through link_. The callbacks
 * in link_ may be empty, so each is tested before use.
 */
#include "fApp_Welcome.h"

#include "console/foundation/IOnlineServices.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/browser/HtmlNode.h"
#include "platform/browser/WebBrowser.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

using platform::browser::htmlEscape;
using platform::browser::HtmlNode;

namespace {

// The part of an address after its last separator, in lower case.
QString pageName(const QString& address) {
    const QString lower = address.toLower();
    // A missing separator gives -1, so the larger index is the last separator of either kind.
    // "C:\html\Default.HTM" becomes "default.htm", and an address without separators is kept
    // whole.
    const qsizetype cut = std::max(lower.lastIndexOf(QLatin1Char('/')), lower.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? lower : lower.mid(cut + 1);
}

// News come from outside: shown as rich text, none of their elements may carry a command.
void StripCommands(HtmlNode& node) {
    // Dropping the id is enough, because click() reads commands from nowhere else. The node passed
    // in keeps its own id, since only its descendants are visited, and the news container can
    // therefore still be found by that id.
    for (const auto& child : node.children()) {
        if (child->kind() != HtmlNode::Kind::Element) continue;
        child->removeAttribute(QStringLiteral("id"));
        StripCommands(*child);
    }
}

// The news page of the online services' cache, as the service served it; empty without one.
QString CachedNews() {
    if (!OnlineServices::NewRecentNews) return {};
    const std::unique_ptr<IRecentNews> news = OnlineServices::NewRecentNews();
    news->Load();
    return news->News();
}

const char* const kMakerSite = "https://www.corvane.example/";

} // namespace

fApp_Welcome::fApp_Welcome(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(ViewWindow::Welcome);
    setWindowTitle(QStringLiteral("Welcome"));
    wbWindow_ = new platform::browser::WebBrowser(this);
    wbWindow_->setObjectName(QStringLiteral("wbWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wbWindow_);
    connect(wbWindow_, &platform::browser::WebBrowser::BeforeNavigate2, this, &fApp_Welcome::beforeNavigate);
    connect(wbWindow_, &platform::browser::WebBrowser::DocumentComplete, this,
            &fApp_Welcome::documentComplete);
    connect(wbWindow_, &platform::browser::WebBrowser::onclick, this, &fApp_Welcome::click);

    // Read once per load: news fetched later show after the next start.
    newsHtml_ = NewsReader ? NewsReader() : CachedNews();
    // Comes last because the load ends in documentComplete, which needs the connections above and
    // newsHtml_ in place.
    ShowPage(QStringLiteral("default"), QStringLiteral("default.htm"));
}

QString fApp_Welcome::HtmlFolder() {
    return QDir(platform::shell::programFolder()).filePath(QStringLiteral("resources/html"));
}

void fApp_Welcome::ShowPage(const QString& reference, const QString& page) {
    // Set before navigating: documentComplete chooses what to write by this value and not by the
    // address that was loaded.
    reference_ = reference;
    wbWindow_->Navigate(QDir(HtmlFolder()).filePath(page));
}

bool fApp_Welcome::connected() const {
    // Without a callback the console counts as not connected, so beforeNavigate lets the default
    // page through and refuses the connected one.
    return link_.Connected && link_.Connected();
}

void fApp_Welcome::beforeNavigate(const QString& address, bool& cancel) {
    // Keeps the page in step with the connection: each of the two pages is refused in the state
    // that belongs to the other. For other names cancel is left as it came in.
    const QString name = pageName(address);
    if (name == QLatin1String("connected.htm"))
        cancel = !connected();
    else if (name == QLatin1String("default.htm"))
        cancel = connected();
}

void fApp_Welcome::documentComplete(const QString&) {
    // Pages with another reference are shown just as they are on disk.
    if (reference_ == QLatin1String("default"))
        writeDefaultPage();
    else if (reference_ == QLatin1String("connected"))
        writeConnectedPage();
    if (link_.SetCurrentWindow) link_.SetCurrentWindow(ViewWindow::Welcome);
}

QString fApp_Welcome::ProfileCommand(const QString& command, const QString& profile) {
    // Percent-encoding hides the colon and comma at which click() splits an id. "Lab, East" gives
    // "phonebook_connect:Lab%2C%20East", which stays a single argument.
    return command + QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(profile));
}

void fApp_Welcome::writeDefaultPage() {
    QString places[3];
    // Without a profile list the three places stay empty, and the page reports an empty history.
    if (const auto& profiles = modStartup::Profiles)
        for (int i = 0; i < 3; ++i)
            places[i] = profiles->GetRecentPlace(i);

    platform::comctl::PopupMenu* menu = link_.MenuBar ? link_.MenuBar() : nullptr;
    // With no menu bar each lookup gives null, so the page is still written and only the menu
    // updates are skipped.
    auto menuItem = [menu](const char* key) { return menu ? menu->item(QString::fromLatin1(key)) : nullptr; };
    QString html;
    // The first place alone decides: if it is empty, the history counts as empty and the other two
    // are not looked at.
    if (!places[0].isEmpty()) {
        html = QStringLiteral("<font face='Arial' size=3>");
        for (int i = 0; i < 3; ++i) {
            if (places[i].isEmpty()) continue;
            // This escaped name is the visible text only. The id is built separately from the raw
            // name, because it has to survive the trip through click() and back.
            const QString name = htmlEscape(places[i]);
            html += QStringLiteral(
                        "<IMG hspace=4 src='images/arrow.gif' align=absMiddle vspace=4><a href='' id='") +
                    htmlEscape(ProfileCommand(QStringLiteral("phonebook_connect"), places[i])) +
                    QStringLiteral("'>") +
                    (i == 0 ? QStringLiteral("<strong>") + name + QStringLiteral("</strong>") : name) +
                    QStringLiteral("</a><br>");
        }
        html += QStringLiteral("</font>");
        for (const char* key : {"mnuWelcome1_Sep1", "mnuWelcome1_ConnectTo"})
            if (auto* item = menuItem(key)) item->setVisible(true);
        const char* recent[] = {"mnuWelcome1_Recent1", "mnuWelcome1_Recent2", "mnuWelcome1_Recent3"};
        for (int i = 0; i < 3; ++i) {
            auto* item = menuItem(recent[i]);
            if (!item) continue;
            // The first entry is known to be filled, so it is only captioned and enabled, while
            // the other two are shown or hidden. Places "Home", "Lab" and an empty one give "&1
            // Home", "&2 Lab" and a hidden third item; the digit after the ampersand is the access
            // key.
            if (i == 0) {
                item->setCaption(QStringLiteral("&1 ") + places[0]);
                item->setEnabled(true);
            } else {
                item->setCaption(QStringLiteral("&%1 ").arg(i + 1) + places[i]);
                item->setVisible(!places[i].isEmpty());
            }
        }
    } else {
        html = QStringLiteral(
            "<font face='Arial' size=2><b>Your recent connections history is empty.</b></font><br><br>");
        for (const char* key : {"mnuWelcome1_Sep1", "mnuWelcome1_ConnectTo"})
            if (auto* item = menuItem(key)) item->setVisible(false);
    }
    if (HtmlNode* connections = wbWindow_->getElementById(QStringLiteral("elem:connections")))
        wbWindow_->setInnerHtml(connections, html);
    // A heading with nothing under it would only look like something failed to load.
    if (HtmlNode* heading = wbWindow_->getElementById(QStringLiteral("elem:newsheading"))) {
        if (newsHtml_.trimmed().isEmpty())
            heading->setAttribute(QStringLiteral("hidden"), QString());
        else
            heading->removeAttribute(QStringLiteral("hidden"));
    }
    if (HtmlNode* news = wbWindow_->getElementById(QStringLiteral("elem:latestnews"))) {
        // The order matters: the news is parsed into the node, its ids are removed, and only then
        // is the browser told to refresh. Refreshing before StripCommands would put elements on
        // screen that still carry ids click() could run.
        news->setInnerHtml(newsHtml_);
        StripCommands(*news);
        wbWindow_->Refresh();
    }
}

void fApp_Welcome::writeConnectedPage() {
    const auto& server = ServerConnection::Current().Server();
    HtmlNode* name = wbWindow_->getElementById(QStringLiteral("elem:severname"));
    // Leaving here also skips the version checks below, so a page without the name element neither
    // warns nor disconnects.
    if (!server || !name) return;
    wbWindow_->setInnerHtml(
        name, QStringLiteral("<font size=5><strong>") + htmlEscape(server->Address()) +
                  QStringLiteral("</strong></font><br>\r\n<font color='#116DFE'><strong>Running "
                                 "Corvane ") +
                  htmlEscape(server->ServerVersion()) + QStringLiteral("</strong></font>\r\n"));
    const qint32 version = server->ServerVersionNumeric();
    const QString site = QString::fromLatin1(kMakerSite);
    // As the message shows, 119 stands for 1.19. Versions 120 to 199 pass without a box, and 200
    // is the first to take the incompatible branch.
    if (version == 119) {
        platform::ui::warning(
            QStringLiteral("UPGRADE NOTICE:  Corvane Server 1.19\r\n\r\nYou appear to be running a "
                           "copy of Corvane Server 1.19.  This version of Corvane has some serious "
                           "known \r\nissues involving memory leaks.  You can solve this issue by "
                           "upgrading to Corvane Server 1.20 or higher.\r\n\r\nYou can download the "
                           "latest version of Corvane at ") +
            site);
    } else if (version > 199) {
        // The console does not stay connected to such a server, so the windows the disconnect
        // closes are not asked about their unsaved changes: the box names them.
        const QString unsaved = modGeneral::UnsavedWindowsNote();
        // Shown before the disconnect, while the windows named in the note are still open.
        platform::ui::warning(
            QStringLiteral("INCOMPATIBLE SERVER:  Corvane Server 2.0 is not supported.\r\n\r\nThis "
                           "version of Tarnwick is not compatibile with your mail server.  You must "
                           "upgrade to a newer \r\nversion of Tarnwick if one is available.  You can "
                           "find an upgrade at Varnholt's website.\r\n\r\nPlease visit ") +
            site + QStringLiteral(" for more information.") +
            (unsaved.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + unsaved));
        // Comes after the warning, so the user has read why the connection ends before it does.
        if (modStartup::MainWindow.Disconnect) modStartup::MainWindow.Disconnect();
    }
}

void fApp_Welcome::click(bool& followLink) {
    followLink = false; // the page's links are commands, never followed
    // The command comes from the element that has the focus, so a click with no active element
    // does nothing.
    const HtmlNode* active = wbWindow_->activeElement();
    if (!active) return;
    const QString id = active->id();
    QString command = id;
    QString argument;
    QString second;
    // An id reads "command:argument,second", with both later parts optional.
    // "link1:servers.htm,default" gives "link1", "servers.htm" and "default". Only the first colon
    // and the first comma after it split; further ones stay in the text that follows.
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        command = id.left(colon);
        const QString rest = id.mid(colon + 1);
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        argument = comma < 0 ? rest : rest.left(comma);
        second = comma < 0 ? QString() : rest.mid(comma + 1);
    }
    // Lower case lets runCommand compare with plain literals, so "Link1" in a page works like
    // "link1". The arguments are lowered as well.
    runCommand(command.trimmed().toLower(), argument.trimmed().toLower(), second.trimmed().toLower());
}

void fApp_Welcome::Execute(const QString& sElement) {
    wbWindow_->Execute(sElement);
}

void fApp_Welcome::runCommand(const QString& command, const QString& argument, const QString& second) {
    // A command that matches none of the branches is ignored without a message.
    if (command == QLatin1String("app_options")) {
        // An options window that is already loaded is brought back and focused, so a second one is
        // not created beside it.
        if (QWidget* options = platform::ui::loadedForm(ShellWindow::Options)) {
            platform::ui::showModeless(options, this);
            options->setFocus();
        } else if (QWidget* created = platform::ui::createForm(ShellWindow::Options)) {
            platform::ui::showModeless(created, this);
        }
    } else if (command == QLatin1String("server_config")) {
        // A link of the connected page that is still on screen must not act on no server.
        if (connected()) modGeneral::ShowServerSettings(this);
    } else if (command == QLatin1String("help_bug")) {
        // The bug report may outlast this window, so the page is reloaded only if the window is
        // still there.
        const platform::ui::FormGuard guard(this);
        modGeneral::ShowBugReport(ViewWindow::Welcome);
        // Keeps the present reference. While connected, beforeNavigate refuses default.htm, so the
        // connected page stays on screen and reference_ still describes it.
        if (guard) ShowPage(reference_, QStringLiteral("default.htm"));
    } else if (command == QLatin1String("link")) {
        // Only web addresses: a page or a news item must not get a local program started.
        const QUrl url(argument);
        if (url.isValid() &&
            (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            modGeneral::ShellOpen(argument);
    } else if (command == QLatin1String("link1")) {
        // Only the program's own pages.
        const QString folder = QFileInfo(HtmlFolder()).canonicalFilePath();
        // The canonical path has ".." and symbolic links resolved, so an argument such as
        // "../../x.htm" is judged by where it really leads. A file that does not exist gives an
        // empty path, which fails the test below.
        const QString target = QFileInfo(QDir(HtmlFolder()).filePath(argument)).canonicalFilePath();
        // The added slash makes the folder name match as a whole: without it, a sibling folder
        // "html2" would pass as a part of "html".
        if (!folder.isEmpty() && target.startsWith(folder + QLatin1Char('/'))) {
            reference_ = second;
            wbWindow_->Navigate(target);
        }
    } else if (command == QLatin1String("phonebook_connect")) {
        // Undoes the encoding from ProfileCommand. The letters were lowered on the way through
        // click(), so "Lab, East" arrives as "lab, east".
        if (link_.RunCommand)
            link_.RunCommand(command,
                             QString::fromUtf8(QByteArray::fromPercentEncoding(argument.toLatin1())));
    } else if (command == QLatin1String("custdom_list") || command == QLatin1String("pop3conn_list") ||
               command == QLatin1String("frozen_list") || command == QLatin1String("domains_list") ||
               command == QLatin1String("search_open") || command == QLatin1String("phonebook_new") ||
               command == QLatin1String("phonebook_open")) {
        // These commands belong to the main window and get their argument as click() split it,
        // with no decoding.
        if (link_.RunCommand) link_.RunCommand(command, argument);
    }
}

void fApp_Welcome::changeEvent(QEvent* e) {
    // The event comes both when the window gains activation and when it loses it; isActiveWindow()
    // keeps only the gain, so leaving this view does not report it as current.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && link_.SetCurrentWindow)
        link_.SetCurrentWindow(ViewWindow::Welcome);
    platform::ui::Form::changeEvent(e);
}
