// The console's shared functions beside the validators.
#include "ConnectedConsole.h"
#include "console/foundation/IBugReport.h"
#include "console/foundation/IEMailList.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/PictureBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

using namespace modGeneral;

namespace {

// Access security in a chosen mode and configuration level.
class ChosenSecurity : public Security {
public:
    // Sets the inherited fields directly, so a test can put any mode in place without a server,
    // even one outside 0 to 2.
    ChosenSecurity(qint32 mode, qint32 level) {
        mode_ = mode;
        serverConfiguration_ = level;
    }
};

} // namespace

// A name is wrapped in braces when it begins or ends with a digit or begins with an opening brace;
// a digit in the middle, as in "a1b", needs none. The empty name stays empty.
TEST(SharedFunctions, ListKeys) {
    const std::pair<const char*, const char*> toKey[] = {
        {"", ""},           {"abc", "abc"},     {"a1b", "a1b"}, {"123", "{123}"},   {"1abc", "{1abc}"},
        {"abc1", "{abc1}"}, {"12.5", "{12.5}"}, {"{x", "{{x}"}, {"a.com", "a.com"},
    };
    for (const auto& [name, key] : toKey) {
        EXPECT_EQ(ToListKey(QString::fromLatin1(name)), QString::fromLatin1(key)) << name;
        // The way back must return the exact name. FromListKey takes off one outer pair only, so
        // "{{x}" gives "{x" again.
        EXPECT_EQ(FromListKey(ToListKey(QString::fromLatin1(name))), QString::fromLatin1(name)) << name;
    }
    // Braces count only as a pair around the key: "abc}" and "{abc" come back unchanged. A lone
    // "{" is no pair either, while "{}" is one around nothing and gives the empty name.
    const std::pair<const char*, const char*> fromKey[] = {
        {"{123}", "123"}, {"abc", "abc"}, {"abc}", "abc}"}, {"{abc", "{abc"},
        {"", ""},         {"{", "{"},     {"{}", ""},
    };
    for (const auto& [key, name] : fromKey)
        EXPECT_EQ(FromListKey(QString::fromLatin1(key)), QString::fromLatin1(name)) << key;
}

// A prefix from 1 to 32 sets that many leading bits: 17 fills two octets and one bit of the third,
// which gives 255.255.128.0. Anything outside that range, 0 included, gives an empty text.
TEST(SharedFunctions, SubnetMasks) {
    const std::pair<int, const char*> rows[] = {
        {1, "128.0.0.0"},
        {8, "255.0.0.0"},
        {9, "255.128.0.0"},
        {17, "255.255.128.0"},
        {24, "255.255.255.0"},
        {30, "255.255.255.252"},
        {32, "255.255.255.255"},
        {0, ""},
        {33, ""},
        {-1, ""},
    };
    for (const auto& [prefix, mask] : rows)
        EXPECT_EQ(PrefixToMask(prefix), QString::fromLatin1(mask)) << prefix;
    // The loop starts at 1 because prefix 0 has no mask text to convert back.
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(MaskToPrefix(PrefixToMask(n)), n);
    // The text must match a mask exactly: a space at either end, a doubled zero or a missing octet
    // makes it no mask. The answer is then 0, which no accepted prefix uses, so callers can tell
    // the two apart.
    for (const char* notAMask :
         {"255.255.128.0 ", " 255.255.128.0", "255.255.128.00", "255.255.128", "0.0.0.0", ""})
        EXPECT_EQ(MaskToPrefix(QString::fromLatin1(notAMask)), 0) << '"' << notAMask << '"';
}

// Spaces outside the quotes go, those inside stay, as in " a b ". A quote at one end is removed
// without a partner at the other. Three quotes leave nothing, so taking a single one from each end
// would not be enough.
TEST(SharedFunctions, Unquote) {
    const std::pair<const char*, const char*> cases[] = {
        {"  \"abc\"  ", "abc"}, {"\"", ""},     {"\"\"", ""}, {"\"a", "a"},   {"a\"", "a"},
        {"\" a b \"", " a b "}, {"abc", "abc"}, {"   ", ""},  {"\"\"\"", ""}, {"x", "x"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Unquote(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// GetTempFileName creates the file as well as naming it. The caller therefore owns a real file on
// disk and has to remove it.
TEST(SharedFunctions, TempFilesAreNewEmptyAndPrivate) {
    const QString folder = GetTempFolder();
    // The folder carries its trailing slash, so a file name can be appended directly; the
    // comparison below adds one to absolutePath(), which has none.
    EXPECT_TRUE(folder.endsWith(u'/'));
    const QString first = GetTempFileName();
    const QString second = GetTempFileName();
    // An empty name means failure; stopping here keeps the checks below from running on a path
    // that names no file.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.size(), 0);
        EXPECT_EQ(info.absolutePath() + u'/', folder);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("tes"))) << path.toStdString();
        // Masks out the group and other bits and expects none of them set. The owner's bits are
        // not part of the check.
        EXPECT_EQ(info.permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
        QFile::remove(path);
    }
}

// Works as the file version does, but the execute bits are tested too, because on a folder they
// decide who may enter it.
TEST(SharedFunctions, TempFoldersAreNewEmptyAndOnlyTheUsersToEnter) {
    const QString folder = GetTempFolder();
    QString error;
    const QString first = CreateTempFolder(&error);
    // The error argument may be left out.
    const QString second = CreateTempFolder();
    ASSERT_FALSE(first.isEmpty()) << error.toStdString();
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.isDir());
        EXPECT_TRUE(QDir(path).isEmpty());
        EXPECT_EQ(info.absolutePath() + u'/', folder);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("tes"))) << path.toStdString();
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
        // rmdir removes only an empty folder, so this cleans up and confirms again that nothing
        // was put inside.
        EXPECT_TRUE(QDir().rmdir(path));
    }
    // Where no folder can be made (a file stands where the folder for them should be), nothing,
    // and the reason.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Kept so that the variable can be put back for the tests that follow in the same process. A
    // null array means it was not set at all, which differs from set but empty, hence the two ways
    // of restoring it below.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // The path now leads to a plain file, so no folder can be created beneath it, whatever rights
    // the user has.
    qputenv("TMPDIR", QFile::encodeName(blocker.fileName()));
    EXPECT_TRUE(CreateTempFolder(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

// The answer follows from whether the machine store can be written at its present path, not from
// the user's name or group.
TEST(SharedFunctions, TheUserAdministersWhatHeMayWriteTheMachineStoreOf) {
    QTemporaryDir dir;
    using platform::registry::Root;
    // The "etc" folder does not exist yet. A store that could still be created there counts as
    // writable.
    platform::registry::setStoreFile(Root::LocalMachine,
                                     dir.filePath(QStringLiteral("etc/machine.registry")));
    EXPECT_TRUE(IsUserAdmin());
    // A file where the store's folder should be: nobody, root included, can make the store.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::registry::setStoreFile(Root::LocalMachine,
                                     dir.filePath(QStringLiteral("blocked/etc/machine.registry")));
    EXPECT_FALSE(IsUserAdmin());
    // Takes the store off the temporary path, which is deleted when dir goes out of scope.
    platform::registry::setStoreFile(Root::LocalMachine, QString());
}

// A view window is known by the interface it implements beside QWidget; a plain widget and a null
// pointer both answer false.
TEST(SharedFunctions, ViewWindows) {
    class View : public QWidget, public IViewWindow {};
    View view;
    QWidget plain;
    EXPECT_TRUE(IsViewWindow(&view));
    EXPECT_FALSE(IsViewWindow(&plain));
    EXPECT_FALSE(IsViewWindow(nullptr));
}

// A child's own position is relative to its parent, so the parent's has to be added: 40 + 7 = 47
// and 50 + 9 = 59.
TEST(SharedFunctions, WindowPositionsAreOnTheScreen) {
    QWidget window;
    window.move(40, 50);
    QWidget* list = new QWidget(&window);
    list->move(7, 9);
    const std::tuple<const QWidget*, int, int> cases[] = {{&window, 40, 50}, {list, 47, 59}};
    for (const auto& [w, x, y] : cases) {
        // Neither start value is an expected result, so both outputs must really be written.
        qint32 left = -1, top = -1;
        GetWindowPosition(w, left, top);
        EXPECT_EQ(QPoint(left, top), QPoint(x, y));
    }
}

// --- Icons ---------------------------------------------------------------------------------------

TEST(IconStore, EveryKeyHasItsOwnPictureAndOneIndexInAllEightLists) {
    fApp_Icons& store = fApp_Icons::instance();
    // The order matters: the four plain lists come first and the four 32-bit ones after them, so l
    // >= 4 below selects the kind, and sizes runs in parallel.
    platform::comctl::ImageList* lists[] = {&store.imlS16(), &store.imlS24(), &store.imlS32(),
                                            &store.imlS48(), &store.imlA16(), &store.imlA24(),
                                            &store.imlA32(), &store.imlA48()};
    const int sizes[] = {16, 24, 32, 48, 16, 24, 32, 48};
    const QStringList& keys = fApp_Icons::Keys();
    // Must hold before first() and last() are called, as both need a list that is not empty.
    ASSERT_EQ(keys.size(), 50);
    EXPECT_EQ(keys.first(), "ARROWBACK");
    EXPECT_EQ(keys.last(), "CORVANE");
    for (int l = 0; l < 8; ++l) {
        EXPECT_EQ(lists[l]->count(), 50) << l;
        EXPECT_EQ(lists[l]->iconSize(), sizes[l]) << l;
        EXPECT_EQ(store.list(sizes[l], l >= 4), lists[l]) << l;
        for (int i = 0; i < keys.size(); ++i) {
            // A key's position in Keys() is its index in each list. That is why IconIndex needs
            // only the key, and an index found once can be used at whatever size is drawn.
            EXPECT_EQ(lists[l]->indexOf(keys[i]), i) << keys[i].toStdString() << " list " << l;
            EXPECT_EQ(lists[l]->pixmap(i).size(), QSize(sizes[l], sizes[l]));
        }
    }
    for (const QString& key : keys)
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/%1.png").arg(key))) << key.toStdString();
    EXPECT_EQ(IconIndex(QStringLiteral("POP3CONNECTOR")), keys.indexOf(QStringLiteral("POP3CONNECTOR")));
    // An unknown key gives -1, and a size without a list gives a null pointer, so callers have to
    // check both.
    EXPECT_EQ(IconIndex(QStringLiteral("NOSUCHICON")), -1);
    EXPECT_EQ(store.list(20, true), nullptr);
    // The plain lists hold no transparency; the 32-bit ones keep it around the picture.
    EXPECT_FALSE(store.imlS32().pixmap(0).hasAlphaChannel());
    // The corner pixel lies outside the picture, so it must be fully transparent.
    EXPECT_EQ(store.imlA32().pixmap(0).toImage().pixelColor(0, 0).alpha(), 0);
}

class DrawIconTest : public ConsoleState {};

TEST_F(DrawIconTest, ClearsTheBoxAndDrawsAtTheTopLeftFromTheChosenLists) {
    platform::ui::PictureBox box;
    box.resize(60, 60);
    box.setBackColor(Qt::green);
    const QRgb back = QColor(Qt::green).rgb();
    // Counts the pixels in a rectangle that differ from the back colour. QRect's right() and
    // bottom() are the last pixels inside it, hence the inclusive loops.
    const auto drawnIn = [&](QRect r) {
        int drawn = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                drawn += box.image().pixel(x, y) != back;
        return drawn;
    };
    // Fills the box with another colour first; otherwise a count of zero could not show that
    // DrawIcon cleared it.
    QPainter(&box.image()).fillRect(0, 0, 60, 60, Qt::red);

    DrawIcon(QStringLiteral("MAILBOX"), 20, box);
    EXPECT_EQ(drawnIn(QRect(0, 0, 60, 60)), 0) << "an odd size leaves the box cleared";
    EXPECT_EQ(box.borderStyle(), 0);
    EXPECT_TRUE(box.autoRedraw());

    for (const int size : {16, 24, 32, 48}) {
        DrawIcon(QStringLiteral("MAILBOX"), size, box);
        EXPECT_GT(drawnIn(QRect(0, 0, size, size)), 0) << size;
        // The two strips right of and below the icon's square must stay clear. For size 48 they
        // are 12 by 60 and 48 by 12 pixels, which together with the square cover the whole box
        // without overlapping.
        EXPECT_EQ(drawnIn(QRect(size, 0, 60 - size, 60)) + drawnIn(QRect(0, size, size, 60 - size)), 0)
            << size;
    }
    // The 32-bit lists leave the box's colour around the picture; the others fill the square.
    modStartup::AlphaIcons = true;
    DrawIcon(QStringLiteral("MAILBOX"), 48, box);
    EXPECT_EQ(box.image().pixel(0, 0), back);
    modStartup::AlphaIcons = false;
    DrawIcon(QStringLiteral("MAILBOX"), 48, box);
    EXPECT_NE(box.image().pixel(0, 0), back);
    // An unknown icon still clears the box, so the picture from the call before does not stay
    // behind.
    DrawIcon(QStringLiteral("NOSUCHICON"), 48, box);
    EXPECT_EQ(drawnIn(QRect(0, 0, 60, 60)), 0);
}

// --- The busy test and the status bar --------------------------------------------------------------

class BusyTest : public ConsoleState {};

// ShowWork sets the busy state and the text together, and ShowIdle ends it with "Connected.". The
// state is held apart from the text, so the same words can be on show while busy or idle.
TEST_F(BusyTest, BusyFromTheWorkUntilIdleWhateverTheStatusBarShows) {
    using C = ServerConnection;
    EXPECT_FALSE(C::Current().IsBusy());
    C::Current().ShowWork(QStringLiteral("Retrieving Domain List..."));
    EXPECT_TRUE(C::Current().IsBusy());
    EXPECT_EQ(statusText, "Retrieving Domain List...");
    // A work that goes on under another text, as the steps of a batch do.
    C::Current().ShowWork(QStringLiteral("Connected."));
    EXPECT_TRUE(C::Current().IsBusy());
    C::Current().ShowIdle();
    EXPECT_FALSE(C::Current().IsBusy());
    EXPECT_EQ(statusText, "Connected.");
    // What the status bar shows does not make the console busy or idle.
    modStartup::setStatusBarText(QStringLiteral("connected."));
    EXPECT_FALSE(C::Current().IsBusy());
    C::Current().ShowWork(QStringLiteral("Adding Domain..."));
    modStartup::setStatusBarText(QStringLiteral("Connected."));
    EXPECT_TRUE(C::Current().IsBusy());
    // Without a main window the text is kept by the application state.
    modStartup::MainWindow = {};
    // The work and idle calls must keep working without a window, so the text is read back through
    // StatusBarText() from here on.
    C::Current().ShowWork(QStringLiteral("Adding Domain..."));
    EXPECT_EQ(modStartup::StatusBarText(), "Adding Domain...");
    C::Current().ShowIdle();
    EXPECT_FALSE(C::Current().IsBusy());
    EXPECT_EQ(modStartup::StatusBarText(), "Connected.");
}

class SecurityPanel : public ConnectedConsole {};

TEST_F(SecurityPanel, ShowsTheModeWhileConnected) {
    struct Case {
        qint32 mode;
        const char* text;
        const char* icon;
    };
    const Case cases[] = {
        {0, "Extended Security disabled.", "SECURITYOFF"},
        {1, "Extended Security enabled.", "SECURITYON"},
        {2, "Extended Security not configured.", "SECURITYNOCONFIG"},
    };
    for (const Case& c : cases) {
        // The panel reads the mode from this shared object, so replacing it is enough to change
        // what the next update shows.
        modStartup::AccessSecurity = std::make_shared<ChosenSecurity>(c.mode, 0);
        UpdateSecurityPanel();
        EXPECT_EQ(panelText, QLatin1String(c.text)) << c.mode;
        EXPECT_EQ(panelIcon, IconIndex(QLatin1String(c.icon))) << c.mode;
        // If the icon were missing, both sides of the comparison above could be -1 and still
        // agree; this rules that out.
        EXPECT_GE(panelIcon, 0);
    }
    // Counting the calls tells a panel left alone from one set again to the same text and icon.
    const int calls = panelCalls;
    modStartup::AccessSecurity = std::make_shared<ChosenSecurity>(7, 0);
    UpdateSecurityPanel();
    EXPECT_EQ(panelCalls, calls) << "an unknown mode leaves the panel alone";

    // Mode 1 would show the enabled text while connected, so the empty text and the icon -1 can
    // come only from the lost connection.
    ServerConnection::Current().Server()->Disconnect();
    modStartup::AccessSecurity = std::make_shared<ChosenSecurity>(1, 0);
    UpdateSecurityPanel();
    EXPECT_EQ(panelText, "");
    EXPECT_EQ(panelIcon, -1);
}

// --- Windows of other subsystems --------------------------------------------------------------------

class OtherWindows : public ConnectedConsole {
protected:
    // Each editor name gets a creator that notes the name and returns a bare widget, so a test can
    // see which window was asked for without the real editors.
    void SetUp() override {
        ConnectedConsole::SetUp();
        for (const QString& name : editors) {
            // The name is captured by value because the loop variable ends before the creator
            // runs. The captured this ties the creator to the fixture, so it must not stay
            // registered after the test.
            platform::ui::registerFormCreator(name, [this, name] {
                created << name;
                return new QWidget;
            });
        }
    }
    // Undoes SetUp in reverse: the creators go first, then the windows still open, and the base's
    // state last.
    void TearDown() override {
        for (const QString& name : editors)
            platform::ui::registerFormCreator(name, {});
        platform::ui::unloadAllForms();
        ConnectedConsole::TearDown();
    }
    // The edition is set before connecting, so that the new connection is made under it.
    void ConnectAs(const char* edition) {
        server.setEdition(QLatin1String(edition));
        ASSERT_NO_FATAL_FAILURE(Connect());
    }

    const QStringList editors = {"fConfig_Main", "fConfig_Main123", "fConfig_Main124", "fConfig_Main125",
                                 "fConfig_Chooser"};
    // Names of the windows created so far, in order; tests clear it before the call they want to
    // observe.
    QStringList created;
};

// Editions 1.19 to 1.22 share one editor, and 1.23, 1.24 and 1.25 have one each. On either side of
// that range, as with 1.18 and 1.26, the chooser opens instead.
TEST_F(OtherWindows, TheServerSettingsEditorFitsTheServersVersion) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.18", "fConfig_Chooser"}, {"1.19", "fConfig_Main"},    {"1.22", "fConfig_Main"},
        {"1.23", "fConfig_Main123"}, {"1.24", "fConfig_Main124"}, {"1.25", "fConfig_Main125"},
        {"1.26", "fConfig_Chooser"},
    };
    for (const auto& [edition, window] : cases) {
        ConnectAs(edition);
        created.clear();
        ShowServerSettings();
        EXPECT_EQ(created, QStringList{QLatin1String(window)}) << edition;
        QWidget* open = platform::ui::loadedForm(QLatin1String(window));
        ASSERT_NE(open, nullptr) << edition;
        EXPECT_TRUE(open->isVisible());
        // The window must be gone before the next round, since an editor still open would keep
        // ShowServerSettings from creating another.
        platform::ui::unload(open);
    }
}

// An editor that is already open wins over the one that fits the edition: with Main125 open, a
// 1.23 server does not get fConfig_Main123.
TEST_F(OtherWindows, AnOpenEditorIsFocusedAndLevelOneOpensNothing) {
    QWidget* open = platform::ui::createForm(SettingsWindow::Main125);
    open->show();
    // Opening the window above went through the recording creator, so its name has to be dropped
    // first.
    created.clear();
    for (const char* edition : {"1.23", "1.25"}) {
        ConnectAs(edition);
        ShowServerSettings();
        EXPECT_TRUE(created.isEmpty()) << edition;
        EXPECT_TRUE(open->isVisible());
    }
    platform::ui::unload(open);

    // Only the level differs from the security set further down, so it is level 1 that blocks the
    // window here.
    modStartup::AccessSecurity = std::make_shared<ChosenSecurity>(2, 1);
    ShowServerSettings();
    EXPECT_TRUE(created.isEmpty());
    EXPECT_TRUE(platform::ui::forms().isEmpty());

    // A window nobody registered is not opened.
    modStartup::AccessSecurity = std::make_shared<ChosenSecurity>(2, 0);
    // The last connection was to edition 1.25, so this is the very editor that would be chosen.
    platform::ui::registerFormCreator(SettingsWindow::Main125, {});
    ShowServerSettings();
    EXPECT_TRUE(platform::ui::forms().isEmpty());
}

TEST_F(OtherWindows, TheListEditorAndTheBugReportAreNewEachTimeAndGoAfterwards) {
    struct Editor : QWidget, IEMailList {
        bool EditList(QString& sList, const QString& sPrompt, int eListType) override {
            // Builds the answer from all three arguments, so one comparison shows that each
            // arrived and that the changed list came back.
            sList = sPrompt + u':' + QString::number(eListType) + u':' + sList;
            return true;
        }
    };
    // Writes to a list outside itself, because the window is already gone when the test looks at
    // the result.
    struct Wizard : QWidget, IBugReport {
        explicit Wizard(QStringList& log) : log_(log) {}
        bool ReportError(const QString& sModule) override {
            log_ << sModule;
            return true;
        }
        QStringList& log_;
    };
    QStringList reported;
    int editors = 0;
    // The creator holds references to locals of this test, and TearDown clears only the fixture's
    // own names, so it has to be unregistered before the test ends.
    platform::ui::registerFormCreator(IEMailList::WindowName, [&] {
        ++editors;
        return new Editor;
    });
    platform::ui::registerFormCreator(IBugReport::WindowName, [&] { return new Wizard(reported); });

    QString list = QStringLiteral("a@b.c");
    EXPECT_TRUE(EditEmailList(list, QStringLiteral("Forward to"), 1));
    EXPECT_EQ(list, "Forward to:1:a@b.c");
    EXPECT_TRUE(EditEmailList(list, QStringLiteral("p"), 0));
    // Two calls made two editors: the window is not kept for reuse.
    EXPECT_EQ(editors, 2);
    ShowBugReport(QStringLiteral("Entire Application"));
    EXPECT_EQ(reported, QStringList{QStringLiteral("Entire Application")});
    EXPECT_TRUE(platform::ui::forms().isEmpty());

    platform::ui::registerFormCreator(IEMailList::WindowName, {});
    platform::ui::registerFormCreator(IBugReport::WindowName, {});
    list = QStringLiteral("x@y.z");
    // Without a registered editor the call reports false, as for a cancelled edit, and leaves the
    // caller's list as it was.
    EXPECT_FALSE(EditEmailList(list, QStringLiteral("p"), 0));
    EXPECT_EQ(list, "x@y.z");
}
