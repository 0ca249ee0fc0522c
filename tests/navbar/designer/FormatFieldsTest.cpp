/*
 * Works the fields of a format panel: list boxes, editable colour boxes with their picker buttons,
 * number boxes and the Sunken check box. Values go into the fields through lookup and text helpers
 * and are read back through matching ones, and the tests check both directions. FormatFields asks
 * one callback whether the panel is being loaded and reports edits to the other, so the fixture's
 * loading flag and changes counter are shared by all tests. The picker is modal and is operated by
 * a function queued before the button is clicked.
 */
#include "navbar/designer/FormatFields.h"
#include "Script.h"
#include "navbar/designer/ThreeStateCheckBox.h"
#include "navbar/designer/fOB_ColorPicker.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A system colour: the high bit is the mark and 0x0F the index. The cast is needed because the
// literal exceeds a signed 32-bit integer.
constexpr qint32 ButtonFace = qint32(0x8000000F);

class FieldsTest : public ::testing::Test {
protected:
    // Sends the event directly, so the focus handlers run at once without a visible or active
    // window.
    static void focus(QWidget* w, QEvent::Type type) {
        QFocusEvent e(type, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &e);
    }
    // The user picks a colour in the picker the button opens; `drive` runs inside it.
    void pick(QPushButton* button, std::function<void(QWidget*)> drive) {
        // Has to be queued before the click, because click() returns only after the modal picker
        // has closed.
        ui.modal(uiseam::text(QStringLiteral("fOB_ColorPicker")), std::move(drive));
        button->click();
    }
    // Finds a box by its object name; a name that does not exist gives null.
    static QLineEdit* pickerBox(QWidget* form, const char* name) {
        return form->findChild<QLineEdit*>(QLatin1String(name));
    }

    uiseam::Script ui;
    QWidget panel;
    bool loading = false;
    int changes = 0;
    // Stays the last member: it is built on panel, and its callbacks read loading and changes, so
    // all three must exist before it and outlive it.
    FormatFields f{&panel, [this] { return loading; }, [this] { ++changes; }};
};

} // namespace

TEST_F(FieldsTest, ListBoxesBeginWithUndefinedAndCarryTheirValues) {
    EXPECT_EQ(changes, 0); // filling is no edit
    // The undefined entry takes index 0, so in these lists an item's index is its value plus one.
    struct Case {
        QComboBox* box;
        int count;
        int item;
        const char* text;
        int value;
    } cases[] = {
        {f.cobBorder(), 5, 1, "0 - None", 0},
        {f.cobBorder(), 5, 4, "3 - Double3D", 3},
        {f.cobHorAlignment(), 4, 2, "1 - Center", 1},
        {f.cobVertAlignment(), 4, 3, "2 - Bottom", 2},
        {f.cobGradType(), 10, 6, "5 - Color Offset", 5},
        {f.cobGradType(), 10, 9, "8 - Tiled", 8},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.box->isEditable());
        EXPECT_EQ(c.box->count(), c.count);
        EXPECT_EQ(c.box->itemText(0), "<Undefined>");
        EXPECT_EQ(c.box->itemData(0).toInt(), -1);
        EXPECT_EQ(c.box->itemText(c.item), c.text);
        EXPECT_EQ(c.box->itemData(c.item).toInt(), c.value);
    }
    // The text holds pairs of label and value. A label without a value is dropped, so two pairs
    // and the undefined entry make three items, and the previous items are gone.
    FormatFields::pFillCombo(f.cobBorder(), QStringLiteral("Odd|x|Even|2|Dangling"));
    EXPECT_EQ(f.cobBorder()->count(), 3);
    EXPECT_EQ(f.cobBorder()->itemData(1).toInt(), 0); // a value that does not convert
    EXPECT_EQ(f.cobBorder()->itemText(2), "2 - Even");

    // A value no item holds leaves a list box as it was.
    f.cobHorAlignment()->setCurrentIndex(2);
    // The last argument is false for a plain list box: a missing value only returns false. The
    // colour boxes pass true and show the value as text instead.
    EXPECT_FALSE(FormatFields::pLookupCombo(f.cobHorAlignment(), 7, false));
    EXPECT_EQ(f.cobHorAlignment()->currentIndex(), 2);
}

TEST_F(FieldsTest, ColourBoxesFindTheFirstOfAPairOrShowTheColourAsText) {
    QComboBox* box = f.cobForeColor();
    EXPECT_TRUE(box->isEditable());
    ASSERT_EQ(box->count(), 28);
    EXPECT_EQ(box->itemText(1), "ScrollBars - &H00");
    EXPECT_EQ(box->itemText(17), "ButtonFace / 3DFace - &H0F");
    EXPECT_EQ(box->itemText(27), "InfoBackground - &H18");
    struct Case {
        qint32 value;
        bool found;
        int index;
        const char* text;
    } cases[] = {
        {qint32(0x80000009), true, 10, "ActiveTitleBarText - &H09"},
        {qint32(0x80000013), true, 21, "InactiveCaptionText - &H13"},
        {-1, true, 0, "<Undefined>"},
        {0xFF8000, false, -1, "#FF8000"}, // RGB(0, 128, 255): blue, green, red
        {0x0000FF, false, -1, "#0000FF"},
    };
    // A colour that occurs twice selects its first item. A colour outside the list gives index -1
    // and hexadecimal text in the order blue, green, red.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFields::pLookupCombo(box, c.value, true), c.found) << c.text;
        EXPECT_EQ(box->currentIndex(), c.index) << c.text;
        EXPECT_EQ(box->currentText(), c.text);
        // Stored back without a touch: the same colour.
        EXPECT_EQ(FormatFields::pColorFromText(box, 12345), c.value) << c.text;
    }
    // A system colour has no text form of its own here: it is translated first and written as the
    // resulting RGB value.
    EXPECT_EQ(FormatFields::pColorToText(ButtonFace),
              FormatFields::pColorToText(ColorModels::pTranslateColor(ButtonFace)));
}

TEST_F(FieldsTest, TypedColoursAndTheSwatch) {
    QComboBox* box = f.cobBorderColor();
    const qint32 stored = 0x123456;
    struct Case {
        const char* typed;
        // value is what would be stored and swatch is what the button shows. They differ for a
        // text that is no colour: the stored value is kept but the button turns black.
        qint32 value;
        qint32 swatch;
    } cases[] = {
        {"red", stored, 0}, // no colour: the stored one stays, the swatch shows black
        {"#FF", 0x0000FF, 0x0000FF},
        {"#80000005", qint32(0x80000005), qint32(0x80000005)},
        {"#", 0, 0},
        {"##F#F", 0xFF, 0xFF},
        {"#GG", 0, 0},
        {"#123456789", 0, 0}, // beyond 32 bits
    };
    for (const Case& c : cases) {
        // Starts on a list item, so the index of -1 below proves that typing has left the list.
        // The counter is reset afterwards because this selection may count as an edit itself.
        box->setCurrentIndex(3);
        changes = 0;
        // Selects the old text so that the typed keys replace it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
        // Only a text that starts with # is read as a colour. Further # signs are skipped, so
        // ##F#F is 0xFF, while no digits, wrong digits or too many digits give 0.
        EXPECT_EQ(box->currentIndex(), -1) << c.typed;
        EXPECT_EQ(box->currentText(), c.typed);
        EXPECT_EQ(FormatFields::pColorFromText(box, stored), c.value) << c.typed;
        EXPECT_EQ(FormatFields::buttonColour(f.cmdBorderColor()), c.swatch) << c.typed;
        EXPECT_GT(changes, 0) << c.typed;
    }
    box->setCurrentIndex(0);
    // Undefined is stored as -1 and ignores the fallback; the button then takes the normal button
    // colour.
    EXPECT_EQ(FormatFields::pColorFromText(box, stored), -1);
    EXPECT_EQ(FormatFields::buttonColour(f.cmdBorderColor()), ButtonFace);
}

TEST_F(FieldsTest, ThePickerStoresItsChoiceAsRgbText) {
    QComboBox* box = f.cobGradColor();
    // From "<Undefined>": the picker opens on black and confirming black is a choice.
    box->setCurrentIndex(0);
    QString opened;
    pick(f.cmdGradColor(), [&](QWidget* form) {
        opened = pickerBox(form, "txtNewColor")->text();
        form->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    EXPECT_EQ(opened, "000000");
    EXPECT_EQ(box->currentIndex(), -1);
    // Confirming black is different from leaving the box undefined, so the text must replace the
    // item although the picker already opened on black.
    EXPECT_EQ(box->currentText(), "#000000");
    EXPECT_EQ(FormatFields::pColorFromText(box, 5), 0);

    // From a system colour confirmed unchanged: the box stays on its item.
    box->setCurrentIndex(17);
    changes = 0;
    pick(f.cmdGradColor(),
         [](QWidget* form) { form->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click(); });
    // The picker knows only RGB. Writing its unchanged result back would turn a system colour into
    // a fixed one, so the item stays and no edit is reported.
    EXPECT_EQ(box->currentIndex(), 17);
    EXPECT_EQ(changes, 0);

    // A new colour from a system colour becomes its RGB text; Cancel changes nothing.
    pick(f.cmdGradColor(), [](QWidget* form) {
        QLineEdit* red = pickerBox(form, "txtRed");
        red->setText(QStringLiteral("255"));
        pickerBox(form, "txtGreen")->setText(QStringLiteral("128"));
        pickerBox(form, "txtBlue")->setText(QStringLiteral("0"));
        // Runs the picker's timer handler directly instead of waiting, so that the three typed
        // channels are taken over before OK is clicked.
        static_cast<fOB_ColorPicker*>(form)->tmrKeyboard_Timer();
        form->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    // The picker was given red 255, green 128 and blue 0; the box writes blue first, hence 0080FF.
    EXPECT_EQ(box->currentText(), "#0080FF");
    EXPECT_EQ(FormatFields::buttonColour(f.cmdGradColor()), 0x0080FF);
    EXPECT_GT(changes, 0);
    pick(f.cmdGradColor(),
         [](QWidget* form) { form->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
    EXPECT_EQ(box->currentText(), "#0080FF");
}

TEST_F(FieldsTest, NumbersRoundHalvesToEvenAndUnreadableTextIsUnset) {
    // The whole text must be a number, apart from blanks around it. Halves go to the even
    // neighbour, so 12.5 gives 12 and 13.5 gives 14. A number beyond 32 bits gives 0, not Unset.
    const std::pair<const char*, qint32> reads[] = {
        {"12.5", 12},
        {"13.5", 14},
        {" 7 ", 7},
        {"-3", -3},
        {"", FormatFields::Unset},
        {"abc", FormatFields::Unset},
        {"12abc", FormatFields::Unset},
        {"5000000000", 0},
        {"2147483647", 2147483647},
    };
    for (auto [text, want] : reads)
        EXPECT_EQ(FormatFields::pStrToLng(QString::fromLatin1(text)), want) << text;
    EXPECT_EQ(FormatFields::pLngToStr(FormatFields::Unset), "");
    EXPECT_EQ(FormatFields::pLngToStr(-12), "-12");
    // The fill boxes read leniently: the leading number counts, blanks between digits are skipped,
    // and text without a number gives 0 where pStrToLng gives Unset.
    const std::pair<const char*, qint32> fills[] = {
        {"12.5x", 12}, {"13.5", 14}, {"abc", 0}, {"-40", -40}, {"1 2", 12}, {"1e3", 1}, {"99999999999", 0}};
    for (auto [text, want] : fills)
        EXPECT_EQ(FormatFields::pFillValue(QString::fromLatin1(text)), want) << text;
}

TEST_F(FieldsTest, OffsetBoxesEmptyUndefinedAndLettersOnFocusChanges) {
    struct Case {
        QLineEdit* box;
        const char* text;
        const char* afterIn;
        const char* afterOut;
    } cases[] = {
        {f.txtOffsetX(), "<Undefined>", "", ""},
        {f.txtOffsetY(), "abc", "abc", ""},
        {f.txtPadding(), " 12.5 ", " 12.5 ", " 12.5 "},
    };
    // Entering a box clears only the undefined text, and leaving it clears what is not a number. A
    // readable text such as " 12.5 " keeps its blanks and its fraction, because rounding happens
    // on reading.
    for (const Case& c : cases) {
        c.box->setText(QString::fromLatin1(c.text));
        focus(c.box, QEvent::FocusIn);
        EXPECT_EQ(c.box->text(), c.afterIn) << c.text;
        focus(c.box, QEvent::FocusOut);
        EXPECT_EQ(c.box->text(), c.afterOut) << c.text;
        // Leaving the box also selects whatever text remains.
        EXPECT_EQ(c.box->selectedText(), c.afterOut) << c.text;
        EXPECT_EQ(FormatFields::pStrToLng(c.box->text()),
                  FormatFields::pStrToLng(QString::fromLatin1(c.afterOut)));
    }
    // The fill boxes keep what is typed.
    f.txtGradHue()->setText(QStringLiteral("abc"));
    focus(f.txtGradHue(), QEvent::FocusOut);
    EXPECT_EQ(f.txtGradHue()->text(), "abc");
    EXPECT_EQ(f.txtGradHue()->toolTip(), "Offset: 0 to 360");
    EXPECT_EQ(f.txtGradAlpha()->alignment() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(FieldsTest, SunkenCyclesThroughGreyOnClicksAndLoadingIsNoEdit) {
    ThreeStateCheckBox* box = f.chkSunken();
    EXPECT_EQ(box->text(), "Sunken");
    f.setSunkenValue(0);
    changes = 0;
    // The click order is checked -1, grey -2, unchecked 0, then checked again. The Tag property is
    // filled only for grey.
    const std::pair<qint32, const char*> cycle[] = {{-1, ""}, {-2, "grey"}, {0, ""}, {-1, ""}};
    for (auto [value, tag] : cycle) {
        box->click();
        EXPECT_EQ(f.sunkenValue(), value);
        EXPECT_EQ(box->property("Tag").toString(), tag);
    }
    EXPECT_EQ(changes, 4);

    // Filling the panel from a format: no edits, whatever the values.
    loading = true;
    changes = 0;
    // A value other than 0 and -1 shows as grey, so 7 reads back as -2.
    for (auto [value, shown, tag] : {std::tuple{-1, -1, ""}, {0, 0, ""}, {-2, -2, "grey"}, {7, -2, "grey"}}) {
        f.setSunkenValue(value);
        EXPECT_EQ(f.sunkenValue(), shown);
        EXPECT_EQ(box->property("Tag").toString(), tag);
    }
    FormatFields::pLookupCombo(f.cobForeColor(), 0x00FF00, true);
    FormatFields::pLookupCombo(f.cobBorder(), 2, false);
    f.txtOffsetX()->setText(FormatFields::pLngToStr(4));
    f.txtGradAlpha()->setText(QStringLiteral("200"));
    EXPECT_EQ(changes, 0);
    loading = false;
    // The same setter that went unnoticed while loading now counts as one edit, so the flag alone
    // made the difference.
    f.txtOffsetX()->setText(QStringLiteral("5"));
    EXPECT_EQ(changes, 1);
    // A click on grey unchecks.
    box->click();
    EXPECT_EQ(f.sunkenValue(), 0);
}
