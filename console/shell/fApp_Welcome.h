#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <functional>

namespace platform::browser {
class WebBrowser;
}
namespace platform::comctl {
class PopupMenu;
}

// The welcome page: the view the main window shows first and whenever no server view is in
// front. It shows one of two local pages of the program's html folder, "default.htm" while no
// server is connected (recent connections, news) and "connected.htm" while one is (the server's
// address and version), writes their changing parts after each page has loaded and runs the
// command in the id of whatever element is clicked instead of following links.
//
// Everything written into a page is escaped: server texts and profile names show as typed and
// can plant no markup and no command.
class fApp_Welcome : public platform::ui::Form {
    Q_OBJECT
public:
    // What the page needs of the main window; a member left empty is skipped (Connected: false).
    struct MainWindowLink {
        std::function<bool()> Connected;
        std::function<void(const QString& window)> SetCurrentWindow;
        std::function<platform::comctl::PopupMenu*()> MenuBar;
        // Commands that open a server view or the connect dialog ("domains_list",
        // "phonebook_connect", ...): the main window carries them out with the argument.
        std::function<void(const QString& command, const QString& argument)> RunCommand;
    };

    explicit fApp_Welcome(QWidget* parent = nullptr);

    // Reads the news as HTML when a welcome page loads, in place of the online services' news
    // cache (tests).
    static inline std::function<QString()> NewsReader;

    void setLink(MainWindowLink link) { link_ = std::move(link); }

    platform::browser::WebBrowser* wbWindow() const { return wbWindow_; }
    QString Reference() const { return reference_; }
    QString NewsHtml() const { return newsHtml_; }

    // Loads a page of the program's html folder ("default.htm", "connected.htm") after setting
    // Reference to the name the page is written for.
    void ShowPage(const QString& reference, const QString& page);

    // Runs a command string as if an element with that id had been clicked.
    void Execute(const QString& sElement);

    // The id text of a command with a profile name as its argument: the name encoded so that
    // quotes, ":" and "," come back unchanged from the click.
    static QString ProfileCommand(const QString& command, const QString& profile);

    // The folder the pages are loaded from: resources/html beside the program.
    static QString HtmlFolder();

protected:
    void changeEvent(QEvent* e) override;

private:
    void beforeNavigate(const QString& address, bool& cancel);
    void documentComplete(const QString& address);
    void writeDefaultPage();
    void writeConnectedPage();
    void click(bool& followLink);
    void runCommand(const QString& command, const QString& argument, const QString& second);
    bool connected() const;

    MainWindowLink link_;
    platform::browser::WebBrowser* wbWindow_;
    QString reference_;
    QString newsHtml_;
};
