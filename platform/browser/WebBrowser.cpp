/*
 * Loads a local HTML file into a document tree and shows that tree through a QTextBrowser.
 * Navigate only notes the address and queues the load; finishLoad reads the file, rebuilds the
 * tree and calls render, which writes it out filtered and numbers the links. A click returns as
 * such a number, which links_ turns back into a node for click(). links_ and active_ borrow nodes
 * that document_ owns, so freeing nodes means resetting active_ and rendering again.
 */
#include "WebBrowser.h"

#include "platform/codepage/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace platform::browser {
namespace {

// Shown links point here, so a click names the element instead of an address.
const QString LinkScheme = QStringLiteral("tw-element");

// A page is UTF-8 when it reads as UTF-8; any other page (a message body written by a mail
// program, say) is in the ANSI code page, as a browser reads a page that names no character set.
QByteArray asUtf8(const QByteArray& bytes) {
    // The decoder runs only when its result is turned into a QString, so hasError() must be asked
    // after that. Stateless makes a sequence cut off at the end count as an error. A lone byte
    // 0xE9 before a space fails here, and fromAnsi turns it into U+00E9.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return bytes;
    return platform::codepage::fromAnsi(bytes).toUtf8();
}

bool isDropped(const QString& tag) {
    static const QStringList dropped = {"script", "iframe", "frame", "object", "embed", "applet", "noscript"};
    return dropped.contains(tag);
}

} // namespace

// The rich-text view: resources come only from files in the page's folder.
class PageView : public QTextBrowser {
public:
    explicit PageView(QWidget* parent) : QTextBrowser(parent) {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        // NoContextMenu hands the event on to the parent widget, so the viewport, this view and
        // the WebBrowser around it each set it.
        setContextMenuPolicy(Qt::NoContextMenu);
        viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    }

    QString folder;      // canonical, without a trailing separator; empty: nothing may load
    bool strict = false; // nothing may load at all

    QVariant loadResource(int type, const QUrl& name) override {
        if (strict || folder.isEmpty() || !name.isLocalFile()) return {};
        // The canonical path has symbolic links and ".." resolved, so a link leading out of the
        // folder fails the prefix test; it is empty for a missing file. The added slash keeps
        // "/a/page2/x.png" from matching the folder "/a/page".
        const QString path = QFileInfo(name.toLocalFile()).canonicalFilePath();
        if (path.isEmpty() || !path.startsWith(folder + QLatin1Char('/'))) return {};
        return QTextBrowser::loadResource(type, name);
    }
};

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent), view_(new PageView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(view_, &QTextBrowser::anchorClicked, this, &WebBrowser::linkClicked);
}

QString WebBrowser::EngineVersion() {
    const QVersionNumber v = QLibraryInfo::version();
    return QStringLiteral("%1.%2.%3.0").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

WebBrowser::~WebBrowser() = default;

QTextBrowser* WebBrowser::view() const {
    return view_;
}

// A cancelled call returns before the counter moves, so a load already queued still goes ahead.
// Two calls in a row queue generations 1 and 2; the first timer finds 2 and does nothing, which
// leaves one DocumentComplete.
void WebBrowser::Navigate(const QString& address) {
    bool cancel = false;
    emit BeforeNavigate2(address, cancel);
    if (cancel) return;
    pending_ = address;
    busy_ = true;
    const int generation = ++loadGeneration_;
    // Loading finishes from the event loop, as a real page would; a later Navigate wins.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == loadGeneration_) finishLoad();
    });
}

void WebBrowser::finishLoad() {
    location_ = pending_;
    QString path;
    const QUrl url(location_);
    // An address with another scheme, such as "about:blank", leaves path empty and ends as an
    // empty page.
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty() || QDir::isAbsolutePath(location_))
        path = location_;

    QByteArray bytes;
    // Cleared before the read, so a page that fails to open does not inherit the previous page's
    // folder for its images.
    folder_.clear();
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
            folder_ = QFileInfo(path).absoluteDir().canonicalPath();
        }
    }
    // This frees the old tree, so active_ and, through render(), links_ are renewed before any
    // handler hears of the new page.
    document_ = HtmlNode::parseDocument(asUtf8(bytes));
    active_ = nullptr;
    render();
    // Cleared before the signal: a handler may call Navigate, and its busy_ = true must not be
    // overwritten.
    busy_ = false;
    emit DocumentComplete(location_);
}

void WebBrowser::setStrict(bool strict) {
    strict_ = strict;
    view_->strict = strict;
}

void WebBrowser::render() {
    links_.clear();
    view_->folder = folder_;
    view_->strict = strict_;
    const HtmlNode::WriteFilter filter = [this](const HtmlNode& element,
                                                QList<QPair<QString, QString>>& attributes) {
        // Answering false skips the whole subtree, so links inside it get no number.
        if (isDropped(element.tag()) || element.hasAttribute(QStringLiteral("hidden"))) return false;
        attributes.removeIf([](const auto& a) { return a.first.startsWith(QLatin1String("on")); });
        if (element.tag() == QLatin1String("a")) {
            // The shown link carries its index in links_ instead of its address: the third one
            // written gets "tw-element:2". The node keeps its real href, which click() reads
            // later.
            attributes.removeIf([](const auto& a) { return a.first == QLatin1String("href"); });
            attributes.append(
                {QStringLiteral("href"), LinkScheme + QLatin1Char(':') + QString::number(links_.size())});
            links_.push_back(const_cast<HtmlNode*>(&element));
        }
        return true;
    };
    // Without the trailing slash, relative names would resolve against the parent folder.
    if (!folder_.isEmpty()) view_->document()->setBaseUrl(QUrl::fromLocalFile(folder_ + QLatin1Char('/')));
    view_->setHtml(document_ ? document_->outerHtml(filter) : QString());
}

HtmlNode* WebBrowser::getElementById(const QString& id) const {
    return document_ ? document_->findById(id) : nullptr;
}

// Looks for the element among the ancestors of active_, and drops active_ if it is found there;
// the element itself may stay active, since only its children go. render() must follow, because
// links_ may still point at the replaced nodes.
void WebBrowser::setInnerHtml(HtmlNode* element, const QString& html) {
    if (!element) return;
    // The active element may be among the children being replaced.
    for (HtmlNode* n = active_; n; n = n->parent())
        if (n->parent() == element) {
            active_ = nullptr;
            break;
        }
    element->setInnerHtml(html);
    render();
}

QString WebBrowser::plainText() const {
    return view_->toPlainText();
}

// With no id on the way up, the clicked element itself becomes active. For a link inside an
// element with an id, that outer element is active, but the href still comes from the link.
void WebBrowser::click(HtmlNode* element) {
    if (strict_) return;
    HtmlNode* target = element;
    while (target && !target->hasAttribute(QStringLiteral("id")))
        target = target->parent();
    active_ = target ? target : element;
    // Taken first: a handler may rewrite or replace the page, and the element with it.
    const QString href = element ? element->attribute(QStringLiteral("href")).trimmed() : QString();
    // If a handler starts another navigation the counter moves, and the link's own target is
    // dropped in favour of the handler's.
    const int generation = loadGeneration_;
    bool follow = false;
    emit onclick(follow);
    if (!follow || generation != loadGeneration_) return;
    if (!href.isEmpty() && !href.startsWith(QLatin1Char('#'))) Navigate(resolve(href));
}

// The element lives on the stack, so active_ must let go of it before returning. The QPointer
// comes first in the test because a handler may delete the browser, and active_ with it. The
// earlier active element is not restored.
void WebBrowser::Execute(const QString& id) {
    HtmlNode element(HtmlNode::Kind::Element);
    element.setTag(QStringLiteral("a"));
    element.setAttribute(QStringLiteral("id"), id);
    active_ = &element;
    const QPointer<WebBrowser> self(this);
    bool follow = false;
    emit onclick(follow);
    if (self && active_ == &element) active_ = nullptr;
}

// For "tw-element:2" the path is "2"; a path that is no number, or an index beyond the links last
// rendered, is ignored.
void WebBrowser::linkClicked(const QUrl& url) {
    if (strict_ || url.scheme() != LinkScheme) return;
    bool ok = false;
    const qsizetype index = url.path().toLongLong(&ok);
    if (ok && index >= 0 && index < qsizetype(links_.size())) click(links_[size_t(index)]);
}

// With folder_ "/pages/help", "../index.htm" becomes "/pages/index.htm", a plain path that
// Navigate accepts. A fragment on a relative link is lost in toLocalFile().
QString WebBrowser::resolve(const QString& href) const {
    const QUrl url(href);
    if (!url.isRelative() || folder_.isEmpty()) return href;
    return QUrl::fromLocalFile(folder_ + QLatin1Char('/')).resolved(url).toLocalFile();
}

} // namespace platform::browser
