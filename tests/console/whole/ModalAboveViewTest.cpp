// The view on screen stays the main window's current view while a window opens above it and
// closes again: every view of the main window, with every other view loaded behind it, under each
// window that can open above it (the about box, the bug report wizard, the update wizard, a row's
// property window and a message box). Closing it gives the main window back the activation, which
// every view still loaded behind the one shown sees too; afterwards the current window, the
// Actions menu, the Go menu's mark, the toolbar, the View menu and the navigation bar's selection
// must be those of the view shown, exactly as they were before it opened.
#include "RefreshFixture.h"

#include "Screenshot.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/IBugReport.h"
#include "console/foundation/IUpdateWizard.h"
#include "console/foundation/modGeneral.h"
#include "console/frozen/fFroz_MessageInfo.h"
#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/online/OnlineForms.h"
#include "console/online/fBugReport_Wizard.h"
#include "console/online/fUpdate_Main.h"
#include "console/online/fUpdate_View.h"
#include "console/properties/fUser_InfoStd.h"
#include "console/shell/ParentViews.h"
#include "console/shell/fApp_About.h"
#include "platform/browser/HtmlNode.h"
#include "platform/browser/WebBrowser.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/ui/MdiHost.h"
#include "tests/support/fakeweb/FakeWebService.h"

#include <QMap>
#include <QTest>
#include <QToolButton>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using uiseam::Answer;
using uiseam::text;
using namespace refreshtest;

namespace {

// What the main window shows of its current view, all of which a window opened and closed above
// the view must leave as it was.
struct Front {
    QString current;
    QString inFront;       // the view the child area shows
    QStringList actions;   // the Actions titles on the menu bar
    QStringList goMarked;  // the Go menu's marked view entries
    QStringList viewItems; // the View menu's style entries shown
    QString navItem;       // the navigation bar's selected item
    QMap<QString, bool> toolbar;

    bool operator==(const Front&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Front& f) {
    QStringList buttons;
    for (auto it = f.toolbar.begin(); it != f.toolbar.end(); ++it)
        buttons << it.key() + (it.value() ? QStringLiteral(" on") : QStringLiteral(" off"));
    return out << "current " << f.current.toStdString() << ", in front " << f.inFront.toStdString()
               << ", actions [" << f.actions.join(QLatin1Char(' ')).toStdString() << "], go marked ["
               << f.goMarked.join(QLatin1Char(' ')).toStdString() << "], view items ["
               << f.viewItems.join(QLatin1Char(' ')).toStdString() << "], navigation "
               << f.navItem.toStdString() << ", toolbar [" << buttons.join(QStringLiteral(", ")).toStdString()
               << "]";
}

// A view of the main window: its key and window, its Actions menu and Go entry, and the row its
// property window opens on, with that window's name and cancelling button.
struct ViewRow {
    const char* key;
    QLatin1String window;
    const char* actionMenu;
    const char* goEntry;
    const char* row; // nullptr: a page without rows
    const char* properties;
    QPushButton* (*closeProperties)(QWidget*);
};

template <class Window> QPushButton* Cancel(QWidget* w) {
    return static_cast<Window*>(w)->cmdCancel();
}
QPushButton* CloseMessage(QWidget* w) {
    return static_cast<fFroz_MessageInfo*>(w)->cmdClose();
}

// clang-format off
const ViewRow kViewRows[] = {
    {"WELCOME", ViewWindow::Welcome, "mnuActWelcome2", "mnuWindow_ViewWelcome", nullptr, nullptr, nullptr},
    {"UPDATE", ViewWindow::Update, "mnuActUpdate", "mnuWindow_ViewUpdate", nullptr, nullptr, nullptr},
    {"DOMAINS", ViewWindow::Domains, "mnuActDomain", "mnuWindow_ViewDomains", "example.com",
     "fDomain_Properties", Cancel<fDomain_Properties>},
    {"MAILBOXES", ViewWindow::Mailboxes, "mnuActMbx", "mnuWindow_ViewMailboxes", "joe", "fUser_InfoStd",
     Cancel<fUser_InfoStd>},
    {"CUSTOMDOMAINS", ViewWindow::CustomDomains, "mnuActCDomain", "mnuWindow_ViewCDomains", "lists.example.com",
     "fCustDomain_Info", Cancel<fCustDomain_Info>},
    {"MAILBOXSEARCH", ViewWindow::MailboxSearch, "mnuActSearch", "mnuWindow_ViewSearch", "joe", "fUser_InfoStd",
     Cancel<fUser_InfoStd>},
    {"POP3CONN", ViewWindow::Pop3Connectors, "mnuActPOP3Conn", "mnuWindow_ViewPOP3Conn", "pop.isp.example",
     "fPop3Conn_Info", Cancel<fPop3Conn_Info>},
    {"FROZENLIST", ViewWindow::FrozenList, "mnuActFrozen", "mnuWindow_ViewFrozen", "frozen01.tmp",
     "fFroz_MessageInfo", CloseMessage},
};
// clang-format on

class ModalAboveViewTest : public RefreshFixture {
public:
    using RefreshFixture::Button;
    using RefreshFixture::Menu;

    void SetUp() override {
        savedHost_ = modStartup::ServiceHost;
        modStartup::ServiceHost = web.host();
        savedAdmin_ = modStartup::UserIsAdmin;
        savedTick_ = fUpdate_Main::TickInterval;
        fUpdate_Main::TickInterval = 5;
        RefreshFixture::SetUp();
        // The update wizard opens for an administrator of this workstation only.
        modStartup::UserIsAdmin = true;
    }
    void TearDown() override {
        RefreshFixture::TearDown();
        fUpdate_Main::TickInterval = savedTick_;
        modStartup::UserIsAdmin = savedAdmin_;
        modStartup::ServiceHost = savedHost_;
    }
    void RegisterViews() override {
        RefreshFixture::RegisterViews();
        OnlineForms::Register();
    }

    // Every view loaded, then `shown` brought to the front, a row of it selected, and the main
    // window active as the administrator works in it.
    void ShowWithAllLoadedBehind(const ViewRow& shown) {
        OpenMailboxes();
        SearchExampleCom();
        ShowView("CUSTOMDOMAINS");
        ShowView("POP3CONN");
        ShowView("FROZENLIST");
        ShowView("UPDATE");
        ShowView("WELCOME");
        ShowView(shown.key);
        ASSERT_EQ(window->mdiArea()->activeChild(), Form(shown.window));
        if (shown.row) Select(shown.window, QString::fromLatin1(shown.row));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        Steady();
    }

    // The refresh tick sets the toolbar by the selection: it runs before the main window is read.
    static void Steady() {
        QTest::qWait(3 * 100);
        Settle();
    }

    Front Read() const {
        Front f;
        f.current = window->CurrentWindow();
        if (QWidget* child = window->mdiArea()->activeChild()) f.inFront = child->objectName();
        for (const QString& key : ParentViews::ActionMenuKeys())
            if (const auto* title = window->tbMenu()->title(key); title && title->isVisible())
                f.actions << key;
        for (const ParentViews::GoEntry& go : ParentViews::GoEntries())
            if (Menu(go.key.toLatin1().constData())->isMarked()) f.goMarked << go.key;
        for (const char* key : {"mnuView_Large", "mnuView_Small", "mnuView_List", "mnuView_Detail"})
            if (Menu(key)->isVisible()) f.viewItems << QString::fromLatin1(key);
        if (const auto item = window->OfficeBar()->SelectedItem()) f.navItem = item->Key();
        for (const char* key : {"PROPERTIES", "EXPORTLIST", "REFRESH"})
            f.toolbar.insert(QString::fromLatin1(key), Button(key)->isEnabled());
        return f;
    }

    twtest::FakeWebService web;

private:
    QString savedHost_;
    bool savedAdmin_ = false;
    int savedTick_ = 1000;
};

// A window that opens above the view shown and is closed again, as the administrator does.
struct Above {
    const char* name;
    // Whether it opens above that view at all.
    std::function<bool(const ViewRow&)> opensAbove;
    std::function<void(ModalAboveViewTest&, const ViewRow&)> openAndClose;
};

bool Always(const ViewRow&) {
    return true;
}

// The property window of the selected row, opened by the toolbar's Properties and closed by its
// cancelling button.
void Properties(ModalAboveViewTest& f, const ViewRow& view) {
    bool opened = false;
    f.ui.modal(text(QString::fromLatin1(view.properties)), [&](QWidget* w) {
        opened = true;
        twtest::PumpPasses(3);
        view.closeProperties(w)->click();
    });
    f.Button("PROPERTIES")->widget()->click();
    EXPECT_TRUE(opened) << view.properties;
}

const Above kAbove[] = {
    {"the about box", Always,
     [](ModalAboveViewTest& f, const ViewRow&) {
         f.Menu("mnuHelp_About")->click();
         ModalAboveViewTest::Settle();
         auto* about = dynamic_cast<fApp_About*>(f.Form(ShellWindow::About));
         ASSERT_NE(about, nullptr);
         ASSERT_TRUE(QTest::qWaitForWindowActive(about));
         QTest::mouseClick(about->cmdClose(), Qt::LeftButton);
     }},
    {"the bug report wizard", Always,
     [](ModalAboveViewTest& f, const ViewRow&) {
         f.ui.modal(text(IBugReport::WindowName), [](QWidget* w) {
             twtest::PumpPasses(3);
             static_cast<fBugReport_Wizard*>(w)->cmdCancel()->click();
         });
         f.Menu("mnuHelp_BugReport")->click();
     }},
    {"the update wizard", [](const ViewRow& view) { return view.window == ViewWindow::Update; },
     [](ModalAboveViewTest& f, const ViewRow&) {
         // The check cannot read the version file: the wizard ends on its last frame, and Finish.
         f.web.setRoute(twtest::FakeWebService::UpdatePath, twtest::WebRoute{404, {}});
         bool finished = false;
         f.ui.modal(text(IUpdateWizard::WindowName), [&](QWidget* w) {
             auto* wizard = static_cast<fUpdate_Main*>(w);
             wizard->cmdNext()->click(); // Check for updates
             finished = wizard->cmdNext()->text() == QLatin1String("&Finish");
             (finished ? wizard->cmdNext() : wizard->cmdCancel())->click();
         });
         // The page's link "Check for updates now...".
         auto* page = dynamic_cast<fUpdate_View*>(f.Form(ViewWindow::Update));
         ASSERT_NE(page, nullptr);
         platform::browser::HtmlNode* link = page->wbWindow()->getElementById(QStringLiteral("update_open"));
         ASSERT_NE(link, nullptr);
         page->wbWindow()->click(link);
         EXPECT_TRUE(finished);
     }},
    {"the property window", [](const ViewRow& view) { return view.row != nullptr; }, Properties},
    {"a message box", Always,
     [](ModalAboveViewTest& f, const ViewRow&) {
         f.ui.message(text(QStringLiteral("Are you sure you want to disconnect from the server?")),
                      Answer::No)
             .onScreen([](QWidget* box) { EXPECT_TRUE(QTest::qWaitForWindowActive(box)); });
         f.Menu("mnuFile_Disconnect")->click();
     }},
};

struct Case {
    const ViewRow* view;
    const Above* above;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const ViewRow& view : kViewRows)
        for (const Above& above : kAbove)
            if (above.opensAbove(view)) cases.push_back({&view, &above});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.view->key) + "_" + info.param.above->name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class ModalAboveView : public ModalAboveViewTest, public testing::WithParamInterface<Case> {};

TEST_P(ModalAboveView, LeavesTheViewShownCurrentWithItsMenusAndToolbar) {
    const ViewRow& view = *GetParam().view;
    ShowWithAllLoadedBehind(view);
    if (HasFatalFailure()) return;

    const Front before = Read();
    // The view shown is the current one, with its own Actions menu, Go mark and toolbar.
    ASSERT_EQ(before.current, QString(view.window));
    ASSERT_EQ(before.inFront, QString(view.window));
    ASSERT_EQ(before.actions, QStringList{QString::fromLatin1(view.actionMenu)});
    ASSERT_EQ(before.goMarked, QStringList{QString::fromLatin1(view.goEntry)});
    ASSERT_EQ(before.toolbar.value(QStringLiteral("REFRESH")), view.row != nullptr);

    GetParam().above->openAndClose(*this, view);
    EXPECT_TRUE(ui.done());
    // The desktop gives the activation back to the main window once the window above it has gone.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Steady();
    EXPECT_EQ(Read(), before) << "after " << GetParam().above->name;
    if (GetParam().above == &kAbove[0])
        twtest::saveScreenshot(window,
                               QStringLiteral("fApp_Parent.afterAbout.") + QString::fromLatin1(view.key));
}

INSTANTIATE_TEST_SUITE_P(EveryView, ModalAboveView, testing::ValuesIn(AllCases()), CaseName);

} // namespace
