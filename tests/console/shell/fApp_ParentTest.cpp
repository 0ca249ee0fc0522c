/*
 * Checks the main window's frame: its placement from stored preferences, its parts after loading,
 * and how they move with the splitter, the switches and a resize. A test may store preferences
 * first, then gets the window from load(), still hidden, and shows it where real sizes matter.
 * Positions are compared in twips, widgets in pixels. A refresh timer lays the window out every
 * 100 ms, so tests that must know what caused a layout stop it and either call RefreshTick
 * themselves or expect the change to lay out at once.
 */
#include "ShellFixture.h"

#include "Screenshot.h"
#include "Script.h"

#include "console/foundation/IViewWindow.h"
#include "console/foundation/modStartup.h"
#include "console/shell/fApp_Welcome.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/ReBar.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/Toolbar.h"
#include "platform/ui/Form.h"
#include "platform/ui/MdiHost.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Narrows the converted value to qint32, the element type of the lists and fields it is compared
// with.
qint32 twips(int pixels) {
    return qint32(platform::ui::toTwips(pixels));
}

// The pointer on the splitter, as the mouse reports it: `x` twips right of its left edge.
void splitterMouse(fApp_Parent& w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                   qint32 x) {
    // `x` counts from the splitter's present left edge, and the splitter moves along with the
    // drag. Repeated moves with the same `x` are therefore further steps of that size, not the
    // same position again. The height of 5 pixels is arbitrary within the label.
    const QPointF at(platform::ui::toPixels(x), 5);
    // `button` is the one that caused the event and `held` those down during it, so a move passes
    // NoButton with the held buttons, and a release passes its button with none held.
    QMouseEvent e(type, at, w.lblSplitter()->mapToGlobal(at), button, held, Qt::NoModifier);
    // Delivered synchronously, so the caller can check the result on its next line.
    QApplication::sendEvent(w.lblSplitter(), &e);
}

// Where the navigation bar's parts stand, in twips.
struct NavPlace {
    // In the expected values the bar is 45 twips and the splitter's left edge 75 twips less than
    // the container: 2235 gives 2190 and 2160.
    qint32 container, bar, splitter;
    bool operator==(const NavPlace&) const = default;
};
NavPlace navPlace(const fApp_Parent& w) {
    return {w.ContainerWidth(), w.OfficeBarWidth(), w.SplitterLeft()};
}
// Lets a failed comparison print the three numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const NavPlace& p) {
    return os << "{container " << p.container << ", bar " << p.bar << ", splitter " << p.splitter << "}";
}

class fApp_ParentTest : public ShellFixture {};

// Each case loads a fresh window from its own stored values and checks state, navigation widths
// and icon size.
TEST_F(fApp_ParentTest, PlacementComesFromThePreferences) {
    struct Case {
        const char* name;
        QHash<QString, qint32> stored; // empty: a first run
        bool maximised;
        NavPlace nav;
        int navIcon;
    };
    const QHash<QString, qint32> normal = {
        {"WindowAppState", 0},    {"WindowAppHeight", 6000}, {"WindowAppLeft", 1500}, {"WindowAppTop", 720},
        {"WindowAppWidth", 9000}, {"NavbarWidth", 3000},     {"NavbarIconSize", 48}};
    // A stored width is brought into 2000 to 6000 twips: 1500 becomes 2000 and 7000 becomes 6000.
    // With nothing stored it is 2235. States 1 and 2 both load maximised, 0 does not. An icon size
    // of 48 is taken, while 20 falls back to 32.
    const Case cases[] = {
        {"first run", {}, true, {2235, 2190, 2160}, 32},
        {"stored normal state", normal, false, {3000, 2955, 2925}, 48},
        {"too narrow", {{"NavbarWidth", 1500}, {"WindowAppState", 2}}, true, {2000, 1955, 1925}, 32},
        {"too wide",
         {{"NavbarWidth", 7000}, {"WindowAppState", 1}, {"NavbarIconSize", 20}},
         true,
         {6000, 5955, 5925},
         32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is already set up when the body starts, so each case tears it down and
        // builds it anew. The SetUp of the last case is matched by the TearDown that follows the
        // test.
        TearDown();
        SetUp();
        // Must come before load(), which reads the preferences. The first run stores nothing at
        // all.
        if (!c.stored.isEmpty()) store(c.stored);
        fApp_Parent& w = load();
        EXPECT_FALSE(w.isVisible()) << "loading leaves the window hidden";
        EXPECT_EQ(w.windowTitle(), "Tarnwick");
        EXPECT_EQ(bool(w.windowState() & Qt::WindowMaximized), c.maximised);
        EXPECT_EQ(navPlace(w), c.nav);
        EXPECT_EQ(w.pbContainer()->width(), platform::ui::toPixels(c.nav.container));
        EXPECT_EQ(w.OfficeBarLeft(), 0);
        // 60 twips is the offset of the unthemed look; the next test expects 0 under themes.
        EXPECT_EQ(w.OfficeBarTop(), 60);
        EXPECT_EQ(w.SplitterTop(), 60);
        const auto welcome =
            w.OfficeBar()->Groups()->Item(QString("HELP"))->GroupItems()->Item(QString("HELP.WELCOME"));
        // Stops the test before the icon is dereferenced.
        ASSERT_TRUE(welcome->LargeIcon());
        EXPECT_EQ(welcome->LargeIcon()->image().width(), c.navIcon);
        EXPECT_FALSE(welcome->SmallIcon());
        // A maximised window takes its size from the screen, so the stored rectangle can be
        // compared only in the normal state.
        if (!c.maximised) {
            const QRect r = w.frameGeometry();
            // Height, left, top, width: the frame's outer rectangle, in the order of the expected
            // list.
            EXPECT_EQ((QList<qint32>{twips(r.height()), twips(r.x()), twips(r.y()), twips(r.width())}),
                      (QList<qint32>{6000, 1500, 720, 9000}));
        }
    }
}

TEST_F(fApp_ParentTest, UnderTheThemedLookTheBarAndSplitterStartAtTheTop) {
    // A global flag, set just for the load and put back at once so that later tests do not inherit
    // it. The checks run after the reset, which shows that the window keeps what it worked out
    // while loading.
    modStartup::ThemesActive = true;
    fApp_Parent& w = load();
    modStartup::ThemesActive = false;
    EXPECT_EQ(w.OfficeBarTop(), 0);
    EXPECT_EQ(w.OfficeBarLeft(), 0);
    EXPECT_EQ(w.SplitterTop(), 0);
    EXPECT_EQ(w.OfficeBar()->y(), 0);
    EXPECT_EQ(w.lblSplitter()->y(), 0);
    // The themed look changes the tops only; the widths are those of a first run.
    EXPECT_EQ(navPlace(w), (NavPlace{2235, 2190, 2160}));
}

TEST_F(fApp_ParentTest, TheFrameHoldsItsPartsInTheirStartState) {
    fApp_Parent& w = load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // Status bar: three panels, the first taking the free width.
    platform::comctl::StatusBar* sb = w.statusBar();
    // The panels are indexed from here on, so a wrong count has to end the test.
    ASSERT_EQ(sb->panelCount(), 3);
    EXPECT_EQ(sb->panel(0)->key(), "pnlStatus");
    EXPECT_EQ(sb->panel(0)->text(), "Not Connected.");
    EXPECT_EQ(sb->panel(1)->key(), "pnlSecurity");
    EXPECT_EQ(sb->panel(1)->icon(), sb->imageList()->indexOf("CLEAR"));
    EXPECT_EQ(sb->panel(2)->key(), "pnlVersion");
    EXPECT_EQ(sb->panel(2)->text(), "");
    EXPECT_GE(sb->panel(2)->widget()->width(), 120);
    EXPECT_GT(sb->panel(0)->widget()->width(), sb->panel(2)->widget()->width());

    // The band area: the menu bar's row above the toolbar's, as high as the rebar.
    platform::comctl::ReBar* rb = w.reBar();
    ASSERT_EQ(rb->bandCount(), 2);
    EXPECT_EQ(rb->bandKey(0), "MenuBar");
    EXPECT_EQ(rb->bandChild(0), w.tbMenu());
    EXPECT_EQ(rb->bandKey(1), "Toolbar");
    // Bottom above top means two separate rows, not two bands side by side.
    EXPECT_LT(w.tbMenu()->geometry().bottom(), w.toolbar()->geometry().top());
    EXPECT_EQ(w.pbRebarSupport()->height(), rb->heightPixels());

    // Navigation: the Help group with its three items, the welcome item selected.
    const auto groups = w.OfficeBar()->Groups();
    // Navigation groups count from 1, unlike the status panels and rebar bands, which count from
    // 0.
    ASSERT_EQ(groups->Count(), 1);
    EXPECT_EQ(groups->Item(1)->Key(), "HELP");
    EXPECT_EQ(groups->Item(1)->Caption(), "Tarnwick");
    QStringList items;
    // Joins key, caption and tooltip into one string per item, so a single comparison covers
    // content and order.
    for (const auto& b : groups->Item(1)->GroupItems()->NewEnum())
        items << b->Key() + "=" + b->Caption() + "=" + b->ToolTipText();
    EXPECT_EQ(items, (QStringList{"HELP.WELCOME=Welcome Screen=Welcome Screen",
                                  "HELP.UPDATE=Update Tarnwick=Update Tarnwick",
                                  "HELP.VARNHOLT=Visit Varnholt Website=Visit Varnholt Website"}));
    ASSERT_NE(w.OfficeBar()->SelectedItem(), nullptr);
    EXPECT_EQ(w.OfficeBar()->SelectedItem()->Key(), "HELP.WELCOME");

    // State fields and timers once loading has ended.
    EXPECT_EQ(w.CurrentWindow(), "fApp_Welcome");
    // The history begins with an empty entry, which is why the index of the welcome page is 1 and
    // not 0.
    EXPECT_EQ(w.ViewHistory(), (QStringList{"", "fApp_Welcome"}));
    EXPECT_EQ(w.HistoryIndex(), 1);
    EXPECT_EQ(w.ActionMenuKey(), "mnuActWelcome1");
    EXPECT_FALSE(w.Connected());
    EXPECT_FALSE(w.ShuttingDown());
    EXPECT_TRUE(w.tmrConnection().isActive());
    EXPECT_EQ(w.tmrConnection().interval(), 1000);
    EXPECT_TRUE(w.tmrRefresh().isActive());
    EXPECT_EQ(w.tmrRefresh().interval(), 100);
    ASSERT_NE(w.Welcome(), nullptr);
    // The page is already in the MDI area but not shown.
    EXPECT_TRUE(w.mdiArea()->holds(w.Welcome()));
    EXPECT_FALSE(w.Welcome()->isVisible()) << "the start sequence shows the welcome page";

    // The refresh tick gives the navigation bar the container's height.
    w.mdiArea()->showChild(w.Welcome());
    // Waits for the running timer instead of calling the tick. The 60 twips are the bar's top
    // offset, taken off the container's height.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w.OfficeBar()->height() == w.pbContainer()->height() - platform::ui::toPixels(60); }));
    twtest::saveScreenshot(&w, "fApp_Parent");
}

TEST_F(fApp_ParentTest, TheNavigationBarReachesTheBottomAsSoonAsTheWindowGrows) {
    fApp_Parent& w = load();
    w.tmrRefresh().stop(); // no tick: the bar follows its container by itself
    w.showNormal();
    // Grows and then shrinks, so the bar has to follow in both directions.
    for (const QSize size : {QSize(640, 420), QSize(900, 760), QSize(700, 500)}) {
        w.resize(size);
        // Lets pending resize and layout events arrive before the geometry is read.
        QCoreApplication::processEvents();
        // QRect::bottom() is top + height - 1, so the last row inside the container is its height
        // less one.
        EXPECT_EQ(w.OfficeBar()->geometry().bottom(), w.pbContainer()->height() - 1)
            << size.width() << "x" << size.height();
    }
}

TEST_F(fApp_ParentTest, TheSplitterFollowsTheLeftButtonWithinItsBounds) {
    fApp_Parent& w = load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Taken before any press, as the colour to which the splitter must return on release.
    const QColor idle = w.lblSplitter()->palette().color(QPalette::Window);
    const NavPlace start = navPlace(w);

    // The right button, and a move of no distance, change nothing.
    splitterMouse(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 30);
    // The right button changes the colour as well, but it must not start a drag.
    EXPECT_NE(w.lblSplitter()->palette().color(QPalette::Window), idle) << "pressed: workspace colour";
    splitterMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 300);
    // The left button has to be held alone. A step of 300 twips would stay within the bounds, so
    // the buttons are the only reason nothing moves.
    splitterMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, 300);
    splitterMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, 300);
    EXPECT_EQ(w.lblSplitter()->palette().color(QPalette::Window), idle);
    // This press starts the drag that lasts through the steps below, until the release near the
    // end.
    splitterMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 0);
    splitterMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 0);
    EXPECT_EQ(navPlace(w), start);

    // Steps of 1500 twips: 3735, 5235, then 6735 would pass 6000 and is refused whole.
    for (int step = 0; step < 3; ++step)
        splitterMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 1500);
    // A step past the limit is dropped, not shortened, so the width stays at 5235 instead of
    // stopping at 6000. A stored width that is too large is cut to 6000 instead.
    EXPECT_EQ(navPlace(w), (NavPlace{5235, 5190, 5160}));
    EXPECT_EQ(w.SplitterContainerWidth(), 5235);
    EXPECT_EQ(w.pbContainer()->width(), platform::ui::toPixels(5235));
    // The pointer moves whole pixels: down to the last one at 2000 twips or more (2010 at 15
    // twips to the pixel), where one more pixel is refused.
    const qint32 tpp = platform::ui::twipsPerPixelX();
    // Integer division gives the whole pixels that fit: at 15 twips, 3235 / 15 is 215, and 5235 -
    // 215 * 15 is 2010.
    const qint32 least = 5235 - tpp * ((5235 - 2000) / tpp);
    splitterMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, least - 5235);
    EXPECT_EQ(navPlace(w), (NavPlace{least, least - 45, least - 75}));
    // One pixel less would be 1995 at 15 twips, below 2000, so this step too is refused whole.
    splitterMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, -tpp);
    EXPECT_EQ(navPlace(w), (NavPlace{least, least - 45, least - 75}));
    splitterMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 0);
    EXPECT_EQ(w.lblSplitter()->palette().color(QPalette::Window), idle);
    EXPECT_EQ(config_->NavbarWidth(), 2235) << "dragging stores nothing";
}

TEST_F(fApp_ParentTest, TheSwitchesStoreTheirPreferenceAndTheStatusBarRelayoutsAtOnce) {
    fApp_Parent& w = load();
    w.resize(800, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Brings the layout up to date first, so the heights taken next are a settled baseline.
    w.RefreshTick();
    const int barHeight = w.OfficeBar()->height();
    const int statusHeight = w.statusBar()->height();
    ASSERT_GT(statusHeight, 0);
    w.tmrRefresh().stop(); // only the switch may lay the window out

    w.ApplyStatusBar(false);
    EXPECT_FALSE(config_->ShowStatusBar());
    EXPECT_FALSE(w.statusBar()->isVisible());
    // The navigation bar gains exactly the height that the status bar gives up.
    EXPECT_EQ(w.OfficeBar()->height(), barHeight + statusHeight);
    // The recorded size is that of the outer frame. With the timer stopped, only the switch itself
    // can have run this layout.
    EXPECT_EQ(w.LastLayoutHeight(), twips(w.frameGeometry().height()));
    EXPECT_EQ(w.LastLayoutWidth(), twips(w.frameGeometry().width()));
    w.ApplyStatusBar(true);
    EXPECT_EQ(w.OfficeBar()->height(), barHeight);

    w.ApplyNavigationBar(false);
    EXPECT_FALSE(config_->NavbarVisible());
    EXPECT_FALSE(w.pbContainer()->isVisible());
    w.ApplyNavigationBar(true);
    EXPECT_TRUE(w.pbContainer()->isVisible());

    // The description bar: stored, and passed to every loaded view.
    struct fTest_View : platform::ui::Form, IViewWindow {
        bool shown = true;
        void setDescriptionBar(bool visible) override { shown = visible; }
    };
    w.ApplyDescriptionBar(false);
    EXPECT_FALSE(config_->ShowDescriptionBar());
    // Constructed after the first call, and never handed to the window: the later calls have to
    // find it among the loaded views. `shown` starts true, so only a delivered false can clear it.
    fTest_View view;
    w.ApplyDescriptionBar(true);
    w.ApplyDescriptionBar(false);
    EXPECT_FALSE(view.shown);
    EXPECT_FALSE(config_->ShowDescriptionBar());

    // The rebar's height change: the band area follows and the window is laid out at once.
    const int bandArea = w.pbRebarSupport()->height();
    const int barBefore = w.OfficeBar()->height();
    // Hiding the toolbar lowers the rebar, and with the timer stopped that change alone has to
    // trigger the layout.
    w.toolbar()->hide();
    EXPECT_EQ(w.pbRebarSupport()->height(), w.reBar()->heightPixels());
    EXPECT_LT(w.pbRebarSupport()->height(), bandArea);
    // What the band area loses, the navigation bar gains: if the area shrank by 24 pixels, the bar
    // would grow by 24.
    EXPECT_EQ(w.OfficeBar()->height(), barBefore + bandArea - w.pbRebarSupport()->height());
    w.toolbar()->show();
    EXPECT_EQ(w.pbRebarSupport()->height(), bandArea);

    // A wider window than 16 bits of twips can hold is laid out once, not on every tick.
    w.showNormal();
    // At 15 twips to the pixel this is 2184 + 100 = 2284 pixels, or 34260 twips, past the 16-bit
    // limit of 32767.
    w.resize(32767 / platform::ui::twipsPerPixelX() + 100, 600);
    w.RefreshTick();
    // The recorded width must equal the real one in full. A cut-off value would differ from the
    // frame at each tick and cause another layout every time.
    EXPECT_EQ(w.LastLayoutWidth(), twips(w.frameGeometry().width()));
    EXPECT_GT(w.LastLayoutWidth(), 32767);
}

TEST_F(fApp_ParentTest, TheRefreshTickLaysOutWithoutRunningWhatWaitsInTheQueue) {
    fApp_Parent& w = load();
    w.tmrRefresh().stop(); // each layout below is this test's own tick
    w.mdiArea()->showChild(w.Welcome());
    w.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.RefreshTick();
    const struct {
        const char* change;
        std::function<void()> make;
        const char* picture;
    } changes[] = {
        {"a resize", [&] { w.resize(w.width() + 120, w.height() + 90); }, "fApp_Parent.resized"},
        {"a maximise", [&] { w.showMaximized(); }, "fApp_Parent.maximised"},
        {"a restore", [&] { w.showNormal(); }, "fApp_Parent.restored"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        const QSize before = w.frameGeometry().size();
        c.make();
        // The window system may apply the change later, so the test waits until the frame has
        // really changed size.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().size() != before; }));
        // Empties the queue, so that the probe posted next is waiting there when the tick runs.
        QCoreApplication::processEvents();
        // A command that came in meanwhile (a click, Explore, a close) waits in the queue.
        bool ran = false;
        // A queued call runs only when events are processed. If RefreshTick processed events
        // itself, `ran` would be true as soon as it returned.
        QMetaObject::invokeMethod(
            &w, [&ran] { ran = true; }, Qt::QueuedConnection);
        w.RefreshTick();
        EXPECT_FALSE(ran) << "the tick ran what waited in the queue";
        EXPECT_EQ(w.LastLayoutHeight(), twips(w.frameGeometry().height()));
        EXPECT_EQ(w.LastLayoutWidth(), twips(w.frameGeometry().width()));
        // The layout has to be complete when the tick returns, although the queue was left alone.
        EXPECT_EQ(w.OfficeBar()->height(),
                  w.pbContainer()->height() - platform::ui::toPixels(w.OfficeBarTop()));
        EXPECT_EQ(w.lblSplitter()->height(), w.height() - platform::ui::toPixels(w.SplitterTop()));
        EXPECT_EQ(w.reBar()->width(), w.pbRebarSupport()->width());
        // Shows that the probe was only held back, not lost. It also has to run before `ran` goes
        // out of scope at the end of this pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran; })) << "it runs from the event loop";
        twtest::saveScreenshot(&w, c.picture);
    }
}

TEST_F(fApp_ParentTest, StatusBarTextIsTheFirstPanelAlone) {
    fApp_Parent& w = load();
    platform::comctl::StatusBar* sb = w.statusBar();
    // Gives the other two panels known texts, so that a write reaching beyond the first panel
    // would show.
    sb->panel(1)->setText("Extended Security enabled.");
    sb->panel(2)->setText("1.25");
    // The empty text is included because clearing the status has to work like any other text and
    // must not bring back a default.
    for (const QString& text : {QString("Retrieving Domain List..."), QString()}) {
        w.setStatusBarText(text);
        EXPECT_EQ(w.StatusBarText(), text);
        EXPECT_EQ(sb->panel(0)->text(), text);
        EXPECT_EQ(sb->panel(1)->text(), "Extended Security enabled.");
        EXPECT_EQ(sb->panel(2)->text(), "1.25");
    }
}

TEST_F(fApp_ParentTest, WithoutPreferencesNothingIsBuilt) {
    // Built directly, since load() supplies preferences. The status bar object exists from
    // construction on, but it gets its panels only in a successful Load.
    fApp_Parent w;
    EXPECT_FALSE(w.Load(nullptr));
    EXPECT_EQ(w.MenuBar(), nullptr);
    EXPECT_EQ(w.statusBar()->panelCount(), 0);
    // A refused load must not leave the layout timer running on a window without its parts.
    EXPECT_FALSE(w.tmrRefresh().isActive());
}

} // namespace

namespace {

TEST_F(fApp_ParentTest, TheNavigationBarCarriesItsStoredDesignAndTheHelpItems) {
    fApp_Parent& w = load();
    ctxOutlookBar* bar = w.OfficeBar();
    const auto help = bar->Groups()->Item(QString("HELP"));
    EXPECT_EQ(help->IconsType(), 1) << "large icons, as the design stores";
    EXPECT_EQ(bar->SelectedGroup(), help);

    // Selecting an item, and a server group that comes and goes, leave the Help group in place.
    help->GroupItems()->Item(QString("HELP.UPDATE"))->setSelected(true);
    ASSERT_NE(bar->SelectedItem(), nullptr);
    EXPECT_EQ(bar->SelectedItem()->Key(), "HELP.UPDATE");
    bar->Groups()->Add("mail.example.com", nullptr, nullptr, QString("mail.example.com"));
    // The server group is selected before it is removed, so the bar has to choose another, and
    // Help is the only group left.
    bar->Groups()->Item(QString("mail.example.com"))->setSelected(true);
    bar->Groups()->Remove(QString("mail.example.com"));
    EXPECT_EQ(bar->SelectedGroup(), help);
}

} // namespace
