#pragma once

#include "HtmlNode.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QTextBrowser;
class QUrl;

namespace platform::browser {

class PageView;

// The web browser control the console shows its local pages in. It loads pages from local files
// only, keeps them as a document tree the program reads and writes by element id, and shows them
// as rich text. An element with the hidden attribute is left out of what shows. Scripts never
// run (script elements and event attributes are not shown), nothing is fetched from the
// network, images load only from the page's own folder, and there is no context menu.
//
// A click on a link makes the element it lies in (the link or the nearest enclosing element with
// an id) the active element and raises onclick; only a handler that answers true lets the browser
// follow the link, through the same navigation as Navigate.
class WebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // The version of the engine that shows the pages (the Qt libraries the program runs on), as
    // major.minor.patch.0.
    static QString EngineVersion();

    // Starts loading a page: a local path or a file: address. BeforeNavigate2 is raised first and
    // may cancel; otherwise the browser is Busy until DocumentComplete, which follows from the
    // event loop. A missing or unreadable file, or an address that is not local, still completes,
    // with an empty page, so nobody waiting for the page waits for ever.
    void Navigate(const QString& address);
    bool Busy() const { return busy_; }
    // The address of the page shown (or being loaded).
    QString LocationURL() const { return location_; }

    // The page's elements; nullptr when there is no such element or no page.
    HtmlNode* getElementById(const QString& id) const;
    HtmlNode* documentRoot() const { return document_.get(); }
    // The element of the last click, or the one set here; nullptr when none.
    HtmlNode* activeElement() const { return active_; }
    void setActiveElement(HtmlNode* element) { active_ = element; }

    // Replaces an element's content with HTML and shows the page again.
    void setInnerHtml(HtmlNode* element, const QString& html);
    // Shows the page again after its tree was changed directly.
    void Refresh() { render(); }

    // What a click on an element does: it becomes the active element and onclick is raised.
    void click(HtmlNode* element);
    // Raises onclick as a click on an element with this id would, whether the page has one or
    // not: the program's own way to run a page's command. A free-standing element with the id is
    // the active element while the handlers run, and no longer afterwards (unless they made
    // another one active); no link is followed.
    void Execute(const QString& id);

    // Strict mode for pages nobody here wrote (mail from outside): nothing at all is loaded for
    // the page, not even from its own folder, and a click on a link neither raises onclick nor
    // goes anywhere. Scripts never run and there is no context menu in either mode.
    void setStrict(bool strict);
    bool strict() const { return strict_; }

    // The text the page shows, and the widget showing it (for tests: positions of links).
    QString plainText() const;
    QTextBrowser* view() const;

signals:
    void BeforeNavigate2(const QString& address, bool& cancel);
    void DocumentComplete(const QString& address);
    // followLink starts false: the browser carries out a click only when a handler asks for it.
    void onclick(bool& followLink);

private:
    void finishLoad();
    void render();
    void linkClicked(const QUrl& url);
    QString resolve(const QString& href) const;

    PageView* view_;
    std::unique_ptr<HtmlNode> document_;
    HtmlNode* active_ = nullptr;
    // Elements of the links as last shown, by the index the shown link carries.
    std::vector<HtmlNode*> links_;
    QString location_;
    QString pending_;
    QString folder_;
    bool busy_ = false;
    bool strict_ = false;
    int loadGeneration_ = 0;
};

} // namespace platform::browser
