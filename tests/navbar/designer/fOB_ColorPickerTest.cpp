/*
 * Drives the colour picker both as a plain window and through Init, which shows it modally and
 * returns whether a colour was confirmed. Clicks, typed numbers and spinner steps change one
 * current colour; the hue, saturation and brightness triple is held beside it and can differ from
 * what the colour alone would give. Typed values wait for the keyboard timer, whose handler the
 * tests call by hand. In the modal tests a callback acts on the form and has to close it.
 */
#include "navbar/designer/fOB_ColorPicker.h"
#include "Screenshot.h"
#include "Script.h"
#include "platform/ui/OleColor.h"
#include "platform/widgets/ctxUpDown.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ColorModels;

namespace {

class PickerTest : public ::testing::Test {
protected:
    template <class T = QWidget> T* child(QWidget* form, const char* name) {
        T* w = form->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    template <class T = QWidget> T* child(const char* name) { return child<T>(&picker, name); }
    QString text(const char* name) { return child<QLineEdit>(name)->text(); }
    // Runs Init with `drive` acting inside the modal showing.
    bool init(qint32 colour, qint32& result, std::function<void(QWidget*)> drive) {
        // The script needs the callback before Init runs, because Init does not return until the
        // form closes.
        ui.modal(uiseam::text(QStringLiteral("fOB_ColorPicker")), std::move(drive));
        return picker.Init(colour, result);
    }
    void type(const char* name, const QString& t) {
        QLineEdit* box = child<QLineEdit>(name);
        box->setFocus();
        box->setText(t);
    }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    // QTest takes the point (0, 0) for "the centre", so mouse events go out by hand.
    static void mouse(QWidget* w, QEvent::Type type, QPoint at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    uiseam::Script ui;
    fOB_ColorPicker picker;
};

} // namespace

TEST_F(PickerTest, EveryControlHasItsNameTextAndPlace) {
    EXPECT_EQ(picker.windowTitle(), "Color Picker");
    EXPECT_EQ(picker.size(), QSize(493, 290));
    const std::pair<const char*, const char*> texts[] = {{"chkWebSafe", "Web colors only"},
                                                         {"chkAccel", "Accelerate display"},
                                                         {"cmdOk", "OK"},
                                                         {"cmdCancel", "Cancel"},
                                                         {"optHue", "&H"},
                                                         {"optSat", "&S"},
                                                         {"optBri", "&B"},
                                                         {"optRed", "&R"},
                                                         {"optGreen", "&G"},
                                                         {"optBlue", "&B"}};
    for (auto [name, want] : texts)
        EXPECT_EQ(child<QAbstractButton>(name)->text(), want) << name;
    EXPECT_EQ(child<QGroupBox>("fraColors")->title(), "Reference");
    EXPECT_EQ(child<QGroupBox>("fraNumeric")->title(), "Components");
    // The designed size gives a 234 x 252 field and a bar beside it.
    EXPECT_EQ(child("imgRect")->geometry(), QRect(12, 12, 234, 252));
    EXPECT_EQ(child("imgBar")->geometry(), QRect(256, 12, 26, 252));
    EXPECT_EQ(child("fraColors")->pos(), QPoint(302, 5));
    EXPECT_EQ(child("fraNumeric")->pos(), QPoint(302, 71));
    EXPECT_EQ(child("cmdOk")->pos(), QPoint(410, 10));
    EXPECT_EQ(child("cmdCancel")->pos(), QPoint(410, 36));
    // The two options under the field show their whole texts, side by side.
    for (const char* name : {"chkWebSafe", "chkAccel"})
        EXPECT_GE(child(name)->width(), child(name)->sizeHint().width()) << name;
    EXPECT_LT(child("chkWebSafe")->geometry().right(), child("chkAccel")->x());
    for (const char* name : {"updHue", "updSat", "updBri", "updRed", "updGreen", "updBlue"})
        EXPECT_TRUE(picker.findChild<ctxUpDown*>(QLatin1String(name))) << name;
    EXPECT_EQ(picker.tmrKeyboard().interval(), 500);
    // Our surface always fills gradients: the option is there and on.
    EXPECT_FALSE(child("chkAccel")->isHidden());
    EXPECT_TRUE(child("chkAccel")->isEnabled());
    EXPECT_TRUE(picker.Accelerate());
    EXPECT_EQ(&fOB_ColorPicker::instance(), &fOB_ColorPicker::instance());
}

TEST_F(PickerTest, OkReturnsTheStartingColourTranslated) {
    const qint32 window =
        qint32(platform::ui::fromQColor(platform::ui::toQColor(platform::ui::syscolor::Window)));
    // A start of -1 counts as black. Web-safe channels go to the nearest multiple of 51: 128 / 51
    // = 2.51 rounds to 3, or 153, while 64 / 51 = 1.25 and 32 / 51 = 0.63 both round to 1, or 51.
    // The web-safe row has to stay last, as the check after the loop needs the box still ticked.
    struct Case {
        qint32 start;
        bool web;
        qint32 want;
        const char* hex;
    } cases[] = {
        {-1, false, 0, "000000"},
        {qint32(platform::ui::syscolor::Window), false, window, nullptr},
        {pRgb(128, 64, 32), false, pRgb(128, 64, 32), "804020"},
        {pRgb(128, 64, 32), true, pRgb(153, 51, 51), "993333"},
    };
    for (const Case& c : cases) {
        if (child<QCheckBox>("chkWebSafe")->isChecked() != c.web) click("chkWebSafe");
        qint32 result = 12345;
        QString hex;
        EXPECT_TRUE(init(c.start, result, [&](QWidget* form) {
            hex = child<QLineEdit>(form, "txtNewColor")->text();
            child<QPushButton>(form, "cmdOk")->click();
        }));
        EXPECT_EQ(result, c.want) << c.start;
        if (c.hex) {
            EXPECT_EQ(hex, c.hex) << c.start;
        }
    }
    // Web-safe colours switch the gradient option off.
    EXPECT_FALSE(child("chkAccel")->isEnabled());
}

TEST_F(PickerTest, CancelEscapeAndTheCloseBoxLeaveTheResult) {
    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"Cancel", [&](QWidget* f) { child<QPushButton>(f, "cmdCancel")->click(); }},
        {"Esc", [&](QWidget* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"close box", [&](QWidget* f) { f->close(); }},
    };
    for (const auto& [name, way] : ways) {
        qint32 result = 12345;
        EXPECT_FALSE(init(pRgb(1, 2, 3), result, [&](QWidget* f) {
            // The colour is changed and applied first, so a way out that wrote the current colour
            // back would fail the 12345 check.
            type("txtRed", "200");
            picker.tmrKeyboard_Timer();
            way(f);
        })) << name;
        EXPECT_EQ(result, 12345) << name;
        EXPECT_TRUE(picker.isHidden()) << name;
    }
    // Enter is OK.
    qint32 result = 0;
    EXPECT_TRUE(init(pRgb(1, 2, 3), result, [](QWidget* f) { QTest::keyClick(f, Qt::Key_Return); }));
    EXPECT_EQ(result, pRgb(1, 2, 3));
}

TEST_F(PickerTest, ADoubleClickInTheFieldPicksAndConfirms) {
    qint32 result = 0;
    // Dark blue in the hue mode; the top right of the field is full saturation and brightness.
    EXPECT_TRUE(init(pRgb(0, 0, 128), result, [&](QWidget* form) {
        EXPECT_FALSE(twtest::saveScreenshot(form, QStringLiteral("fOB_ColorPicker")).isEmpty());
        QWidget* field = child("imgRect");
        // The double click itself closes the form as OK would; nothing else here does. Dark blue
        // has hue 240, and (233, 0) is the last column and first row of the 234 wide field, so
        // full saturation and brightness at that hue give pure blue.
        mouse(field, QEvent::MouseButtonPress, {233, 0});
        mouse(field, QEvent::MouseButtonRelease, {233, 0});
        mouse(field, QEvent::MouseButtonDblClick, {233, 0});
        mouse(field, QEvent::MouseButtonRelease, {233, 0});
    }));
    EXPECT_EQ(result, pRgb(0, 0, 255));
}

TEST_F(PickerTest, PickingFollowsTheMode) {
    picker.show();
    // Each row starts from (10, 20, 30), which is hue 210, saturation two thirds and brightness
    // about 12 percent. Under optHue, hue 0 on the bar keeps the other two and gives (30, 10, 10);
    // under optBri, full brightness scales the colour by 255 / 30 = 8.5 to (85, 170, 255).
    struct Case {
        const char* option;
        const char* area;
        QPoint at;
        qint32 want;
    } cases[] = {
        {"optHue", "imgRect", {0, 0}, pRgb(255, 255, 255)},   // no saturation, full brightness
        {"optHue", "imgBar", {5, 251}, pRgb(30, 10, 10)},     // the bar's foot is hue 0
        {"optSat", "imgRect", {233, 251}, pRgb(0, 0, 0)},     // brightness 0
        {"optRed", "imgRect", {233, 0}, pRgb(10, 255, 255)},  // green across, blue up
        {"optGreen", "imgRect", {0, 251}, pRgb(0, 20, 0)},    // red across, blue up
        {"optBlue", "imgBar", {5, 0}, pRgb(10, 20, 255)},     // the bar sets blue
        {"optBlue", "imgRect", {233, 251}, pRgb(255, 0, 30)}, // red across, green up
        {"optBri", "imgBar", {5, -40}, pRgb(85, 170, 255)},   // dragged above: brightness 100
    };
    for (const Case& c : cases) {
        picker.setColor(pRgb(10, 20, 30));
        click(c.option); // refreshes: the triple follows the colour

        QWidget* area = child(c.area);
        // Pressing at another point first makes the result depend on the drag. The row at y = -40
        // lies outside the bar and is held at its end.
        mouse(area, QEvent::MouseButtonPress, QPoint(5, 5));
        mouse(area, QEvent::MouseMove, c.at);
        mouse(area, QEvent::MouseButtonRelease, c.at);
        EXPECT_EQ(picker.Color(), c.want) << c.option << " " << c.area;
    }
}

TEST_F(PickerTest, TheHueSurvivesGreysUntilTheNextRefresh) {
    picker.show();
    picker.setColor(pRgb(0, 0, 255));
    click("optHue");
    picker.pPaintPicker();
    const int barY = picker.barMarkerY();
    // Column 0 is zero saturation, so the pick is a grey, which has no hue. The triple keeps hue
    // 240 all the same and the bar's marker stays put; clicking the mode again works the triple
    // out from the grey, and the hue falls to 0.
    QTest::mouseClick(child("imgRect"), Qt::LeftButton, {}, QPoint(0, 100));
    EXPECT_EQ(pRed(picker.Color()), pBlue(picker.Color())); // a grey
    EXPECT_EQ(picker.Hsb().Hue, 240);
    picker.pPaintPicker();
    EXPECT_EQ(picker.barMarkerY(), barY);
    click("optHue");
    EXPECT_EQ(picker.Hsb().Hue, 0);
    // The old swatch makes the starting colour current again.
    qint32 result = 0;
    EXPECT_TRUE(init(pRgb(9, 99, 199), result, [&](QWidget*) {
        QTest::mouseClick(child("imgRect"), Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_NE(picker.Color(), pRgb(9, 99, 199));
        QTest::mouseClick(child("labOld"), Qt::LeftButton);
        child<QPushButton>("cmdOk")->click();
    }));
    EXPECT_EQ(result, pRgb(9, 99, 199));
}

TEST_F(PickerTest, TypedValuesApplyAtTheTickAndTheOtherKindAtOnce) {
    picker.show();
    picker.activateWindow();
    picker.setColor(pRgb(10, 20, 30));
    // The hue is held to 0 to 359: 400 becomes 359 and -5 becomes 0. Text without a number counts
    // as 0. In the third row the blanks are skipped and reading stops at x, which gives 12.5; the
    // box shows 12 while the triple keeps the fraction.
    struct Case {
        const char* typed;
        double hue;
        const char* shown;
    } cases[] = {{"400", 359, "359"}, {"abc", 0, "0"}, {" 1 2.5x", 12.5, "12"}, {"-5", 0, "0"}};
    for (const Case& c : cases) {
        type("txtHue", c.typed);
        EXPECT_EQ(picker.pendingTyped(), "hsb");
        EXPECT_TRUE(picker.tmrKeyboard().isActive());
        picker.tmrKeyboard_Timer();
        EXPECT_EQ(picker.Hsb().Hue, c.hue) << c.typed;
        EXPECT_EQ(text("txtHue"), c.shown) << c.typed;
        EXPECT_EQ(picker.pendingTyped(), "");
        EXPECT_FALSE(picker.tmrKeyboard().isActive());
    }

    // R, then H before the tick: R applies at once, H waits for its own delay.
    picker.setColor(pRgb(10, 20, 30));
    type("txtRed", "200");
    // Starting on the other kind applies the waiting red without a tick. The 100 just typed has to
    // survive that change of colour, and the timer runs on for it.
    type("txtHue", "100");
    EXPECT_EQ(pRed(picker.Color()), 200);
    EXPECT_EQ(text("txtHue"), "100");
    EXPECT_EQ(picker.pendingTyped(), "hsb");
    EXPECT_TRUE(picker.tmrKeyboard().isActive());
    picker.tmrKeyboard_Timer();
    EXPECT_EQ(picker.Hsb().Hue, 100);
}

TEST_F(PickerTest, AHeldSpinnerStepsEachRepeatAndStopsAtTheEnd) {
    picker.show();
    picker.setColor(pRgb(10, 20, 30));
    type("txtHue", "357");
    picker.tmrKeyboard_Timer();
    auto* upd = child<ctxUpDown>("updHue");
    // The press leaves 357 as it is; each repeat, called by hand, then adds one step without the
    // typing delay. At 359 the value stays and does not wrap to 0.
    QTest::mousePress(upd, Qt::LeftButton, {}, QPoint(8, 2));
    const double want[] = {358, 359, 359};
    for (double w : want) {
        upd->Timer1_Timer();
        EXPECT_EQ(picker.Hsb().Hue, w);
        EXPECT_EQ(picker.pendingTyped(), ""); // applied at once
    }
    EXPECT_EQ(upd->Timer1().interval(), 50);
    QTest::mouseRelease(upd, Qt::LeftButton, {}, QPoint(8, 2));
    EXPECT_EQ(picker.Hsb().Hue, 359);

    // A typed fraction survives the step; the bottom end holds too.
    type("txtSat", "12.5");
    picker.tmrKeyboard_Timer();
    // The tick can drop the fraction from the box, as it did for the hue of 12.5, so the text goes
    // in again before the step. 12.5 + 1 = 13.5 keeps the half.
    child<QLineEdit>("txtSat")->setText("12.5");
    QMetaObject::invokeMethod(child<ctxUpDown>("updSat"), "Change", Q_ARG(int, 1));
    EXPECT_EQ(picker.Hsb().Saturation, 13.5);
    type("txtRed", "0");
    picker.tmrKeyboard_Timer();
    QMetaObject::invokeMethod(child<ctxUpDown>("updRed"), "Change", Q_ARG(int, -1));
    EXPECT_EQ(pRed(picker.Color()), 0);
}

TEST_F(PickerTest, ModeAndOptionsCarryToTheNextInit) {
    qint32 result = 0;
    // Cancel throws away the colour, but the mode and the options stay with the picker. The next
    // Init brings its own colour, hence 90 in the green box.
    init(pRgb(50, 60, 70), result, [&](QWidget*) {
        click("optGreen");
        click("chkAccel");
        child<QPushButton>("cmdCancel")->click();
    });
    EXPECT_FALSE(init(pRgb(80, 90, 100), result, [&](QWidget*) {
        EXPECT_TRUE(child<QRadioButton>("optGreen")->isChecked());
        EXPECT_FALSE(child<QCheckBox>("chkAccel")->isChecked());
        EXPECT_EQ(text("txtGreen"), "90");
        child<QPushButton>("cmdCancel")->click();
    }));
    EXPECT_FALSE(picker.Accelerate());
    EXPECT_TRUE(picker.images().cache(ColorImages::GreenMode).FieldImage);
}

TEST_F(PickerTest, AShortWindowCutsTheComponentsFrameAndTheFieldKeepsToSixths) {
    picker.show();
    auto* frame = child<QGroupBox>("fraNumeric");
    QWidget* extra = child("picAdditional");
    // The frame starts at y = 71 and is 201 high, so 71 + 201 = 272 is the lowest window that
    // holds it whole; at 271 it is cut to 96. The field width moves in steps of six: 493 gives
    // 234, 498 gives 240 and 504 gives 246.
    const struct {
        QSize size;
        bool cut;
        int fieldWidth;
    } cases[] = {{{493, 200}, true, 234}, {{493, 290}, false, 234}, {{600, 272}, false, 342},
                 {{600, 271}, true, 342}, {{498, 290}, false, 240}, {{504, 290}, false, 246}};
    for (const auto& c : cases) {
        picker.resize(c.size);
        EXPECT_EQ(extra->isHidden(), c.cut) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(frame->height(), c.cut ? 96 : 201);
        EXPECT_EQ(picker.images().FieldWidth(), c.fieldWidth);
        EXPECT_EQ(picker.images().FieldWidth() % 6, 0);
        EXPECT_EQ(child("imgRect")->width(), c.fieldWidth);
    }
}

TEST_F(PickerTest, ATinyWindowKeepsTheFieldItHad) {
    picker.show();
    picker.setColor(pRgb(1, 2, 3));
    click("optHue");
    const auto field = picker.images().FieldImage();
    for (QSize tiny : {QSize(100, 290), QSize(493, 20), QSize(1, 1)}) {
        picker.resize(tiny);
        EXPECT_EQ(picker.images().FieldWidth(), 234);
        EXPECT_EQ(picker.images().FieldHeight(), 252);
        EXPECT_EQ(child("imgRect")->size(), QSize(234, 252));
        EXPECT_EQ(picker.images().FieldImage(), field);
        picker.pPaintPicker(); // and painting still works
    }
    // Once there is room again the field follows the window: 300 - 38 = 262 high, as 290 - 38 =
    // 252 was before.
    picker.resize(505, 300);
    EXPECT_EQ(picker.images().FieldWidth(), 246);
    EXPECT_EQ(picker.images().FieldHeight(), 262);
}

TEST_F(PickerTest, PaintingShowsTheFieldTheBarAndTheArrows) {
    click("optRed");
    picker.setColor(pRgb(0, 0, 0));
    picker.pPaintPicker();
    // The back buffer uses the form's coordinates and the field starts at (12, 12), so the two
    // pixels compared are the same spot. This test does not show the form; painting fills the
    // buffer without that.
    const QImage& back = picker.backBuffer();
    const QImage field = picker.images().FieldImage()->image();
    EXPECT_EQ(back.pixel(12 + 100, 12 + 100), field.pixel(100, 100));
    // Black: the marker sits at the bottom left of the field, the arrows at the bar's foot.
    EXPECT_EQ(picker.fieldMarker(), QPoint(12, 12 + 251));
    EXPECT_EQ(picker.barMarkerY(), 12 + 251);
    const int y = picker.barMarkerY();
    // The bar spans x = 256 to 281. The tips are at 254, two columns left of its edge, and at 256
    // - 2 + 28 = 282, the first column on its right. The mask drops the alpha byte, so black
    // compares as 0.
    EXPECT_EQ(back.pixel(256 - 2, y) & 0xFFFFFF, 0u);      // left triangle's tip column
    EXPECT_EQ(back.pixel(256 - 2 + 28, y) & 0xFFFFFF, 0u); // right triangle's
}

TEST_F(PickerTest, WebSafeSnapsTheColourButKeepsTheTypedTriple) {
    picker.show();
    click("chkWebSafe");
    EXPECT_TRUE(picker.WebSafe());
    // The three boxes are one kind, so they wait together and one tick applies them. Hue 20 at
    // full saturation and brightness gives green 255 * 20 / 60 = 85; 85 / 51 = 1.67 rounds to 2,
    // or 102.
    type("txtHue", "20");
    type("txtSat", "100");
    type("txtBri", "100");
    picker.tmrKeyboard_Timer();
    // 255, 85, 0 snaps to 255, 102, 0; the H, S and B boxes keep what was typed.
    EXPECT_EQ(picker.Color(), pRgb(255, 102, 0));
    EXPECT_EQ(text("txtHue"), "20");
    EXPECT_EQ(text("txtSat"), "100");
    EXPECT_EQ(text("txtGreen"), "102");
    EXPECT_EQ(text("txtNewColor"), "FF6600");
    // The snapped colour alone would give hue 60 * 102 / 255 = 24; the triple is not worked out
    // from it here, so the typed 20 stays.
    EXPECT_EQ(picker.Hsb().Hue, 20);
}
