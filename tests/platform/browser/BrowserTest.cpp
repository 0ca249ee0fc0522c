/*
 * Drives a WebBrowser widget against pages written into a temporary folder, and checks what it
 * shows, loads, reports and follows. The fixture holds the folder, a standard page and the
 * browser; a test first calls load, which waits for DocumentComplete, and then works on the node
 * tree, the view or the signals. Handlers answer through reference arguments: BeforeNavigate2 may
 * cancel a navigation, and onclick may ask for a link to be followed. Where nothing must happen,
 * the tests spin the event loop for a moment before checking, since navigation finishes
 * asynchronously.
 */
#include "platform/browser/WebBrowser.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

using platform::browser::HtmlNode;
using platform::browser::WebBrowser;

namespace {

// Replaces any earlier content of the file; the QFile destructor closes it, so the bytes are on
// disk when the call returns. A failed ASSERT leaves only this helper, not the test that called
// it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Loads a page and waits for it, as the start-up waits for the welcome page.
void load(WebBrowser& browser, const QString& path) {
    // The spy must exist before Navigate so that the signal cannot be missed. Busy is checked
    // straight after the call, which holds Navigate to returning before the page is complete.
    QSignalSpy complete(&browser, &WebBrowser::DocumentComplete);
    browser.Navigate(path);
    ASSERT_TRUE(browser.Busy());
    ASSERT_TRUE(complete.wait(2000));
    ASSERT_FALSE(browser.Busy());
}

// The point of the view where the given text is shown.
QPoint pointOf(QTextBrowser* view, const QString& text) {
    // find returns a cursor that selects the text. Moving it one character past the start puts the
    // caret inside the word, between the O and the n of "One", so a click there cannot land on the
    // border with the neighbouring text.
    QTextCursor cursor = view->document()->find(text);
    EXPECT_FALSE(cursor.isNull()) << text.toStdString();
    cursor.setPosition(cursor.selectionStart() + 1);
    return view->cursorRect(cursor).center();
}

// Gives each test a new folder, page and browser. The browser is declared last, so it is destroyed
// before the folder with its files is removed.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        page_ = dir_.filePath("page.htm");
        // Each part serves a test: a paragraph to rewrite, a link whose text sits in a nested
        // element without an id, a plain link, a script, and a link with an onclick attribute but
        // no id.
        writeFile(page_, "<html><body><p id='elem:list'>old</p>"
                         "<a href='' id='phonebook_connect:one'><strong>One</strong></a> "
                         "<a href='' id='plain'>Plain</a>"
                         "<script>document.write('SCRIPTED')</script>"
                         "<a href='' onclick='alert(1)'>Bare</a></body></html>");
        // The view needs a size and must be shown, because the click tests look up text positions
        // in its layout and send mouse events there.
        browser_.resize(400, 300);
        browser_.show();
    }

    QTemporaryDir dir_;
    QString page_;
    WebBrowser browser_;
};

} // namespace

TEST_F(Browser, GuardCancelsAndAMissingPageStillCompletes) {
    load(browser_, page_);
    // The handler reads cancelNext by reference, so changing the variable later switches the guard
    // from refusing to allowing without a new connection.
    bool cancelNext = true;
    QStringList asked;
    QObject::connect(&browser_, &WebBrowser::BeforeNavigate2, [&](const QString& address, bool& cancel) {
        asked << address;
        cancel = cancelNext;
    });
    QSignalSpy complete(&browser_, &WebBrowser::DocumentComplete);
    browser_.Navigate(dir_.filePath("other.htm"));
    // A refused navigation ends inside Navigate: the browser is not busy, no completion follows,
    // and the address and the node tree are still those of the first page.
    EXPECT_FALSE(browser_.Busy());
    QTest::qWait(20);
    EXPECT_EQ(complete.count(), 0);
    EXPECT_EQ(browser_.LocationURL(), page_);
    EXPECT_NE(browser_.getElementById("elem:list"), nullptr);

    cancelNext = false;
    load(browser_, dir_.filePath("missing.htm"));
    // Two questions, for other.htm and missing.htm; the first load came before the handler was
    // connected. The missing page replaces the old one with an empty document, so code waiting for
    // DocumentComplete is not left hanging.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(browser_.getElementById("elem:list"), nullptr);
    EXPECT_TRUE(browser_.plainText().trimmed().isEmpty());
}

TEST_F(Browser, InnerHtmlIsWrittenReadBackAndShown) {
    load(browser_, page_);
    HtmlNode* list = browser_.getElementById("elem:list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->innerHtml(), "old");

    // The markup is parsed into nodes and written back from them, so reading it gives a normal
    // form: IMG becomes img, and hspace=4 gets double quotes. The entity stays escaped in the HTML
    // but shows as a plain ampersand.
    browser_.setInnerHtml(list, "<IMG hspace=4 src='images/arrow.gif'><b>Fish &amp; chips</b><br>");
    EXPECT_EQ(list->innerHtml(), "<img hspace=\"4\" src=\"images/arrow.gif\"><b>Fish &amp; chips</b><br>");
    EXPECT_TRUE(browser_.plainText().contains("Fish & chips"));
    EXPECT_FALSE(browser_.plainText().contains("old"));

    // Text escaped before it is written shows as typed.
    browser_.setInnerHtml(list, platform::browser::htmlEscape("<b>it's \"x\"</b>"));
    EXPECT_TRUE(browser_.plainText().contains("<b>it's \"x\"</b>"));
    // One child means that the escaped tags were parsed as a single text node and created no b
    // element.
    EXPECT_EQ(list->children().size(), 1u);
}

TEST_F(Browser, AnElementMarkedHiddenIsNotShownUntilTheMarkGoes) {
    load(browser_, page_);
    HtmlNode* list = browser_.getElementById("elem:list");
    ASSERT_NE(list, nullptr);
    list->setAttribute("hidden", QString());
    // Refresh shows the node tree as it now stands. It must not read the file again: that would
    // lose the mark, and the list pointer is still used after it.
    browser_.Refresh();
    EXPECT_FALSE(browser_.plainText().contains("old"));
    EXPECT_TRUE(browser_.plainText().contains("Plain"));
    list->removeAttribute("hidden");
    browser_.Refresh();
    EXPECT_TRUE(browser_.plainText().contains("old"));
}

// The program runs a page's command by its id: the handlers see an element with that id active,
// whether the page has one or not, and nothing is left active or followed afterwards.
TEST_F(Browser, ExecuteRunsACommandAsAClickOnAnElementWithItsId) {
    // The page has no element called app_options, yet the handler must find an active element with
    // that id. The handler also sets follow, which for a click would follow the link; here the
    // navigation count has to stay at zero.
    load(browser_, page_);
    QStringList clicked;
    QObject::connect(&browser_, &WebBrowser::onclick, [&](bool& follow) {
        HtmlNode* active = browser_.activeElement();
        clicked << (active ? active->id() : "<none>");
        follow = true;
    });
    int navigations = 0;
    QObject::connect(&browser_, &WebBrowser::BeforeNavigate2, [&](const QString&, bool&) { ++navigations; });
    browser_.Execute("app_options");
    browser_.Execute("phonebook_connect:one");
    EXPECT_EQ(clicked, (QStringList{"app_options", "phonebook_connect:one"}));
    EXPECT_EQ(browser_.activeElement(), nullptr);
    QTest::qWait(20);
    EXPECT_EQ(navigations, 0);

    // A handler that makes another element active keeps it so.
    HtmlNode* plain = browser_.getElementById("plain");
    // The first handler stays connected and runs before this one. Execute clears the active
    // element afterwards only if the handlers left it alone, so plain survives here while the
    // earlier commands ended with null.
    QObject::connect(&browser_, &WebBrowser::onclick, [&](bool&) { browser_.setActiveElement(plain); });
    browser_.Execute("x");
    EXPECT_EQ(browser_.activeElement(), plain);
}

TEST_F(Browser, AClickReportsTheElementWithAnIdAndFollowsNothingByDefault) {
    load(browser_, page_);
    QStringList clicked;
    QObject::connect(&browser_, &WebBrowser::onclick, [&](bool&) {
        HtmlNode* active = browser_.activeElement();
        clicked << (active ? active->id() : "<none>");
    });
    int navigations = 0;
    QObject::connect(&browser_, &WebBrowser::BeforeNavigate2, [&](const QString&, bool&) { ++navigations; });

    // This click lands on the strong element, which has no id, and the report names the link
    // around it.
    QTest::mouseClick(browser_.view()->viewport(), Qt::LeftButton, {}, pointOf(browser_.view(), "One"));
    QTest::mouseClick(browser_.view()->viewport(), Qt::LeftButton, {}, pointOf(browser_.view(), "Plain"));
    QTest::mouseClick(browser_.view()->viewport(), Qt::LeftButton, {}, pointOf(browser_.view(), "Bare"));
    EXPECT_EQ(clicked, (QStringList{"phonebook_connect:one", "plain", ""}));
    QTest::qWait(20);
    EXPECT_EQ(navigations, 0);
    EXPECT_EQ(browser_.LocationURL(), page_);

    // A handler that asks for it gets the link followed, through the guard.
    QObject::connect(&browser_, &WebBrowser::onclick, [](bool& follow) { follow = true; });
    writeFile(dir_.filePath("next.htm"), "<p id='next'>next</p>");
    HtmlNode* plain = browser_.getElementById("plain");
    // The new href is set on the node alone, with no Refresh, so click has to read the target from
    // the tree. The relative address next.htm is resolved against the folder of the current page.
    plain->setAttribute("href", "next.htm");
    QSignalSpy complete(&browser_, &WebBrowser::DocumentComplete);
    browser_.click(plain);
    ASSERT_TRUE(complete.wait(2000));
    EXPECT_EQ(navigations, 1);
    EXPECT_NE(browser_.getElementById("next"), nullptr);
}

TEST_F(Browser, ScriptsNeverShowOrRunAndThereIsNoContextMenu) {
    load(browser_, page_);
    EXPECT_FALSE(browser_.plainText().contains("SCRIPTED"));
    // The onclick attribute of the Bare link must not reach the HTML handed to the view.
    EXPECT_FALSE(browser_.view()->toHtml().contains("alert"));
    EXPECT_EQ(browser_.view()->viewport()->contextMenuPolicy(), Qt::NoContextMenu);
    // The script stays in the document tree, as written; it is only never shown or run.
    EXPECT_TRUE(browser_.documentRoot()->outerHtml().contains("<script>document.write('SCRIPTED')</script>"));
}

TEST_F(Browser, ImagesLoadOnlyFromThePagesFolder) {
    // A listener on the loopback address stands for a remote host. Any attempt to fetch x.png
    // would leave a pending connection, so the test needs no network to see one.
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    QDir(dir_.path()).mkdir("images");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir_.filePath("images/dot.png")));
    QTemporaryDir outside;
    // The picture really exists outside the page's folder, so the failure to load it below comes
    // from its place and not from a missing file.
    ASSERT_TRUE(picture.save(outside.filePath("secret.png")));
    writeFile(page_, QStringLiteral("<img src='images/dot.png'><img src='http://127.0.0.1:%1/x.png'>")
                         .arg(remote.serverPort())
                         .toUtf8());
    load(browser_, page_);
    QTest::qWait(50);
    EXPECT_FALSE(remote.hasPendingConnections());

    // Asking the view directly shows the decision for each address, whether or not the page refers
    // to it.
    QTextBrowser* view = browser_.view();
    EXPECT_TRUE(
        view->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(dir_.filePath("images/dot.png")))
            .isValid());
    EXPECT_FALSE(
        view->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(outside.filePath("secret.png")))
            .isValid());
    EXPECT_FALSE(
        view->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(dir_.filePath("../x.png")))
            .isValid());
}

TEST_F(Browser, AStrictPageLoadsNothingAndItsLinksGoNowhere) {
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir_.filePath("dot.png")));
    writeFile(dir_.filePath("next.htm"), "<p id='next'>next</p>");
    // The single arg call fills both %1 marks with the port, so the style sheet and the picture
    // would each reach the listener if they were requested.
    writeFile(page_,
              QStringLiteral("<html><head><link rel='stylesheet' href='http://127.0.0.1:%1/s.css'></head>"
                             "<body><img src='dot.png'><img src='http://127.0.0.1:%1/x.png'>"
                             "<a href='next.htm' id='go'>Go</a></body></html>")
                  .arg(remote.serverPort())
                  .toUtf8());
    // Set before the page is loaded, so the mode already holds while its resources are looked up.
    browser_.setStrict(true);
    int clicks = 0;
    QObject::connect(&browser_, &WebBrowser::onclick, [&](bool& follow) {
        ++clicks;
        follow = true;
    });
    load(browser_, page_);
    QTest::qWait(50);
    EXPECT_FALSE(remote.hasPendingConnections());
    ASSERT_TRUE(browser_.plainText().contains("Go")) << browser_.plainText().toStdString();
    // Not even a picture beside the page loads.
    EXPECT_FALSE(
        browser_.view()
            ->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(dir_.filePath("dot.png")))
            .isValid());

    QTest::mouseClick(browser_.view()->viewport(), Qt::LeftButton, {}, pointOf(browser_.view(), "Go"));
    // The mouse and the direct call are both tried. In strict mode onclick is not even raised, so
    // a handler that sets follow gets no chance to leave the page.
    browser_.click(browser_.getElementById("go"));
    QTest::qWait(20);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(browser_.LocationURL(), page_);
    EXPECT_EQ(browser_.getElementById("next"), nullptr);
    EXPECT_EQ(browser_.view()->viewport()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(Browser, APageThatIsNotUtf8ReadsInTheAnsiCodePage) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString shown;
    };
    // The first page is valid UTF-8, where E2 82 AC is the euro sign. In the second, the byte 80
    // cannot start a UTF-8 character, so the page is read in the code page instead: 80 gives the
    // euro sign, 93 and 94 the curly quotes, and E9 the accented e.
    const Case cases[] = {
        {"utf8", QByteArray("<p>\xE2\x82\xAC 5 \xE2\x80\x9Cquoted\xE2\x80\x9D</p>"),
         QStringLiteral("\u20AC 5 \u201Cquoted\u201D")},
        {"ansi", QByteArray("<p>\x80 5 \x93quoted\x94 \xE9t\xE9</p>"),
         QStringLiteral("\u20AC 5 \u201Cquoted\u201D \u00E9t\u00E9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromLatin1(c.name) + ".htm");
        writeFile(path, c.bytes);
        load(browser_, path);
        EXPECT_EQ(browser_.plainText().trimmed(), c.shown);
    }
}
