#include "platform/ui/Forms.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/MousePointer.h"

#include "Script.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class fTest_One : public Form {
public:
    explicit fTest_One(QWidget* parent = nullptr) : Form(parent) { setObjectName("fTest_One"); }
    std::function<void()> onHide;

protected:
    void hideEvent(QHideEvent* e) override {
        Form::hideEvent(e);
        if (onHide) std::exchange(onHide, nullptr)();
    }
};

class fTest_Two : public Form {
public:
    fTest_Two() { setObjectName("fTest_Two"); }
};

// A dialog with a text box and OK and Cancel buttons that remember which was pressed.
class fTest_Dialog : public Form {
public:
    fTest_Dialog() {
        setObjectName("fTest_Dialog");
        txt = new QLineEdit(this);
        ok = new QPushButton("&OK", this);
        cancel = new QPushButton("&Cancel", this);
        ok->move(0, 30);
        cancel->move(80, 30);
        connect(ok, &QPushButton::clicked, this, [this] {
            ++okClicks;
            hide();
        });
        connect(cancel, &QPushButton::clicked, this, [this] {
            ++cancelClicks;
            hide();
        });
    }
    QLineEdit* txt;
    QPushButton* ok;
    QPushButton* cancel;
    int okClicks = 0;
    int cancelClicks = 0;
};

class FormsTest : public ::testing::Test {
protected:
    void TearDown() override {
        unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(FormsTest, LoadedFormsStayInLoadOrderUntilUnloaded) {
    auto* one = new fTest_One;
    auto* two = new fTest_Two;
    QWidget main;
    registerForm(&main);
    EXPECT_EQ(forms(), (QList<QWidget*>{one, two, &main}));
    EXPECT_EQ(findForm<fTest_Two>(), two);
    EXPECT_TRUE(isFormLoaded(one));

    QPointer<fTest_One> gone(one);
    unload(one);
    EXPECT_FALSE(isFormLoaded(one)); // at once, before it is deleted
    EXPECT_EQ(findForm<fTest_One>(), nullptr);
    unload(one); // twice is harmless
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    // A form that goes with its parent leaves the list by itself.
    auto* child = new fTest_One(two);
    EXPECT_TRUE(isFormLoaded(child));
    delete two;
    EXPECT_EQ(forms(), QList<QWidget*>{&main});
}

TEST_F(FormsTest, UnloadAllTakesFormsLoadedDuringAPassInTheNextOne) {
    auto* one = new fTest_One;
    auto* two = new fTest_Two;
    one->show();
    two->show();
    QPointer<fTest_Two> late;
    one->onHide = [&] { late = new fTest_Two; };
    setMousePointer(MousePointer::Hourglass);
    unloadAllForms();
    EXPECT_TRUE(forms().isEmpty());
    EXPECT_FALSE(late.isNull()); // it was loaded, then unloaded by the second pass
    EXPECT_FALSE(isFormLoaded(late));
    EXPECT_EQ(mousePointer(), MousePointer::Default);
}

TEST_F(FormsTest, HideAllHidesButKeepsFormsLoaded) {
    auto* one = new fTest_One;
    auto* two = new fTest_Two;
    one->show();
    two->show();
    hideAllForms();
    EXPECT_FALSE(one->isVisible());
    EXPECT_FALSE(two->isVisible());
    EXPECT_EQ(forms().size(), 2);
}

TEST_F(FormsTest, ModalShowEndsWhenTheFormHidesOrGoes) {
    uiseam::Script ui;
    auto* dlg = new fTest_Dialog;
    ui.modal("fTest_Dialog", [](QWidget* w) {
        EXPECT_TRUE(isShownModal(w));
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        static_cast<fTest_Dialog*>(w)->txt->setText("typed");
        static_cast<fTest_Dialog*>(w)->ok->click();
    });
    dlg->showModal();
    EXPECT_EQ(dlg->okClicks, 1);
    EXPECT_EQ(dlg->txt->text(), "typed");
    EXPECT_TRUE(isFormLoaded(dlg)); // the caller reads it, then unloads it
    EXPECT_FALSE(isShownModal(dlg));
    EXPECT_EQ(dlg->windowModality(), Qt::NonModal);

    // Unloading it from inside ends the show as well.
    ui.modal("fTest_Dialog", [](QWidget* w) { unload(w); });
    QPointer<fTest_Dialog> guard(dlg);
    dlg->showModal();
    EXPECT_FALSE(isFormLoaded(guard));

    // A form that hides itself while it is being shown does not block.
    auto* quick = new fTest_One;
    quick->onHide = [] {};
    QTimer::singleShot(0, quick, [quick] { quick->hide(); });
    ui.modal("fTest_One"); // runs on its own
    quick->showModal();
    EXPECT_FALSE(quick->isVisible());
}

TEST_F(FormsTest, AModalFormNobodyExpectedFailsTheTestInsteadOfHanging) {
    auto* dlg = new fTest_Dialog;
    EXPECT_NONFATAL_FAILURE(dlg->showModal(), "Unexpected modal form \"fTest_Dialog\"");
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(FormsTest, EnterAndEscapePressOnlyTheButtonsTheFormChose) {
    auto* dlg = new fTest_Dialog;
    dlg->show();
    // Neither key does anything until the form names its buttons.
    QTest::keyClick(dlg->txt, Qt::Key_Return);
    QTest::keyClick(dlg->txt, Qt::Key_Escape);
    EXPECT_EQ(dlg->okClicks + dlg->cancelClicks, 0);
    EXPECT_TRUE(dlg->isVisible());

    dlg->setDefaultButton(dlg->ok);
    dlg->setCancelButton(dlg->cancel);
    QTest::keyClick(dlg->txt, Qt::Key_Return);
    EXPECT_EQ(dlg->okClicks, 1);
    dlg->show();
    QTest::keyClick(dlg->txt, Qt::Key_Escape);
    EXPECT_EQ(dlg->cancelClicks, 1);

    // A disabled default button is not pressed.
    dlg->show();
    dlg->ok->setEnabled(false);
    QTest::keyClick(dlg->txt, Qt::Key_Enter);
    EXPECT_EQ(dlg->okClicks, 1);
}

TEST_F(FormsTest, ClosingAModalFormHidesItAndAModelessOneUnloads) {
    uiseam::Script ui;
    auto* dlg = new fTest_Dialog;
    ui.modal("fTest_Dialog", [](QWidget* w) { w->close(); });
    dlg->showModal();
    EXPECT_TRUE(isFormLoaded(dlg));
    EXPECT_FALSE(dlg->isVisible());

    dlg->show();
    dlg->close();
    EXPECT_FALSE(isFormLoaded(dlg));
}

// The main window tells a user's close from the program's own: each close carries its reason,
// and a close without one counts as the program's.
TEST(CloseReasonTest, EachCloseCarriesItsReason) {
    class Recorder : public QWidget {
    public:
        QList<CloseReason> seen;

    protected:
        void closeEvent(QCloseEvent* e) override {
            seen << closeReason(this, *e);
            e->ignore();
        }
    };
    Recorder w;
    closeWindow(&w, CloseReason::User);
    closeWindow(&w, CloseReason::Session);
    w.close();
    closeWindow(&w, CloseReason::Program);
    EXPECT_EQ(w.seen, (QList<CloseReason>{CloseReason::User, CloseReason::Session, CloseReason::Program,
                                          CloseReason::Program}));
}

TEST_F(FormsTest, AFormIsADialogWithoutMinimiseOrMaximiseAndShowsOnTheScreen) {
    auto* form = new fTest_One;
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "the window manager must not add its own buttons";
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(area.width(), 300);
    ASSERT_GT(area.height(), 200);
    const int right = area.width(), bottom = area.height();
    const auto showAt = [&](QPoint place, QSize size) {
        form->hide();
        form->resize(size);
        form->move(area.topLeft() + place);
        form->show();
        QTest::qWait(1);
        EXPECT_EQ(form->size(), size) << "the form keeps its size";
        return form->frameGeometry();
    };
    // On the screen: stays where it was put.
    EXPECT_EQ(showAt({20, 30}, {300, 200}).topLeft(), area.topLeft() + QPoint(20, 30));
    // The bottom below the screen, the right beside it: moved up or left just so far.
    QRect shown = showAt({40, bottom - 50}, {300, 200});
    EXPECT_EQ(shown.left(), area.left() + 40);
    EXPECT_EQ(shown.bottom(), area.bottom());
    shown = showAt({right - 10, 30}, {300, 200});
    EXPECT_EQ(shown.right(), area.right());
    EXPECT_EQ(shown.top(), area.top() + 30);
    // Above and left of it, or larger than it: the top left corner, title bar and all.
    EXPECT_EQ(showAt({-500, -400}, {300, 200}).topLeft(), area.topLeft());
    EXPECT_EQ(showAt({50, 60}, {right + 100, bottom + 100}).topLeft(), area.topLeft());
}

// The catalogue of windows walks the factory's names: a registered name is listed (sorted), an
// emptied one is gone, and a name is listed once however often it is registered.
TEST(FormFactoryTest, ListsTheRegisteredNamesSorted) {
    const QStringList before = registeredFormNames();
    registerFormCreator(QStringLiteral("fTest_Zulu"), [] { return new fTest_One; });
    registerFormCreator(QStringLiteral("fTest_Alpha"), [] { return new fTest_One; });
    registerFormCreator(QStringLiteral("fTest_Alpha"), [] { return new fTest_One; });
    QStringList want = before + QStringList{QStringLiteral("fTest_Alpha"), QStringLiteral("fTest_Zulu")};
    want.sort();
    EXPECT_EQ(registeredFormNames(), want);
    registerFormCreator(QStringLiteral("fTest_Zulu"), {});
    registerFormCreator(QStringLiteral("fTest_Alpha"), {});
    EXPECT_EQ(registeredFormNames(), before);
}

// A dialog laid out by a layout: its size comes from what the layout asks for.
class fTest_Laid : public Form {
public:
    fTest_Laid() {
        setObjectName("fTest_Laid");
        auto* layout = new QVBoxLayout(this);
        label = new QLabel("A line of text", this);
        layout->addWidget(label);
        layout->addWidget(new QLineEdit(this));
    }
    QLabel* label;
};

TEST_F(FormsTest, ADialogKeepsItsLaidOutSizeUnlessItIsSizable) {
    for (const bool sizable : {false, true}) {
        SCOPED_TRACE(sizable ? "sizable" : "fixed");
        auto* form = new fTest_Laid;
        form->setSizable(sizable);
        QFont big = form->font();
        big.setPointSize(big.pointSize() * 3); // the fonts are set before the form shows
        form->setFont(big);
        form->label->setText("A longer line of text that the font makes wider still");
        form->show();
        QTest::qWait(1);
        const QSize shown = form->size();
        EXPECT_GE(shown.width(), form->sizeHint().width()) << "the laid-out size, after the font";
        EXPECT_GE(shown.height(), form->sizeHint().height());
        if (sizable) {
            EXPECT_NE(form->minimumSize(), form->maximumSize());
            form->resize(shown + QSize(40, 30));
            EXPECT_EQ(form->size(), shown + QSize(40, 30)) << "the user may resize it";
        } else {
            EXPECT_EQ(form->minimumSize(), shown) << "no resize grip: the window manager gets one size";
            EXPECT_EQ(form->maximumSize(), shown);
            form->resize(shown + QSize(40, 30));
            EXPECT_EQ(form->size(), shown) << "held while it shows";
            // Hidden, it can be given another size and keeps that one when shown again.
            form->hide();
            form->resize(shown + QSize(60, 20));
            form->show();
            QTest::qWait(1);
            EXPECT_EQ(form->size(), shown + QSize(60, 20));
            EXPECT_EQ(form->maximumSize(), shown + QSize(60, 20));
        }
        unloadAllForms();
    }
}

TEST_F(FormsTest, AFormInsideAnotherWindowIsNotHeld) {
    QWidget host;
    auto* form = new fTest_Laid;
    form->setParent(&host, Qt::Widget);
    host.show();
    form->show();
    QTest::qWait(1);
    EXPECT_NE(form->minimumSize(), form->maximumSize());
}

// A modeless window stays above the window it was opened from, as owned windows do on the
// desktop; one opened from an owned window belongs to that one's owner.
TEST_F(FormsTest, AModelessFormIsOwnedByTheWindowItWasOpenedFrom) {
    QWidget main;
    main.setObjectName("main");
    auto* inside = new QLineEdit(&main);
    main.show();
    QPointer<fTest_One> preferences = new fTest_One;
    showModeless(preferences, &main);
    QPointer<fTest_Two> other = new fTest_Two;

    struct Case {
        const char* name;
        QWidget* opener;
        QWidget* owner; // expected; nullptr: stands alone
    };
    const Case cases[] = {
        {"from the main window", &main, &main},
        {"from a control inside it", inside, &main},
        {"from an owned window", preferences, &main},
        {"from no window", nullptr, nullptr},
        {"from itself", other, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other->hide();
        showModeless(other, c.opener);
        ASSERT_TRUE(other->windowHandle());
        EXPECT_TRUE(other->isVisible());
        EXPECT_EQ(other->windowHandle()->transientParent(), c.owner ? c.owner->windowHandle() : nullptr);
        EXPECT_EQ(ownerOf(other), c.owner);
        EXPECT_EQ(other->parentWidget(), nullptr) << "owned on the desktop's side only";
    }
    EXPECT_EQ(preferences->windowHandle()->transientParent(), main.windowHandle());

    // Shown again while up, it keeps its owner and comes to the front.
    other->hide();
    showModeless(other, &main);
    main.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &main);
    showModeless(other, preferences);
    QApplication::processEvents();
    EXPECT_EQ(ownerOf(other), &main);
    EXPECT_EQ(QApplication::activeWindow(), other.data());

    // A window that its owner owns in turn never becomes that owner's owner.
    preferences->hide();
    showModeless(preferences, other);
    EXPECT_EQ(ownerOf(preferences), &main);
    other->hide();
    showModeless(other, nullptr);
    preferences->hide();
    showModeless(preferences, other);
    other->hide();
    showModeless(other, preferences);
    EXPECT_EQ(ownerOf(other), nullptr) << "no loop of owners";
    EXPECT_EQ(ownerOf(preferences), other.data());

    // Unloading the owner leaves the window it owned loaded and on screen.
    unload(other);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other.isNull());
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(isFormLoaded(preferences));
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_EQ(ownerOf(preferences), nullptr);
}
