/*
 * Builds the input boxes for a format on a given panel and converts between their contents and
 * 32-bit values. Signals from the boxes lead to edited() or sunkenClicked(), which call changed_
 * unless the owner says it is loading. Each colour box is paired with a button whose swatch
 * follows it and which opens the colour picker. A colour is either a list entry, whose item data
 * counts, or free text after "#", which counts only while no entry is current.
 */
#include "FormatFields.h"

#include "ColorModels.h"
#include "ThreeStateCheckBox.h"
#include "fOB_ColorPicker.h"
#include "modOB_Globals.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/OleColor.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>
#include <cmath>

namespace {

const QString Undefined = QStringLiteral("<Undefined>");
const QString TagProperty = QStringLiteral("Tag");
const char* const SwatchProperty = "BackColor";

struct SystemColour {
    const char* name;
    quint32 value;
};

// Two values, 0x80000009 and 0x80000013, appear under two names. A lookup by value stops at the
// first, so the order decides which name is shown.
const SystemColour SystemColours[] = {
    {"ScrollBars", 0x80000000},
    {"Desktop", 0x80000001},
    {"ActiveTitleBar", 0x80000002},
    {"InactiveTitleBar", 0x80000003},
    {"MenuBar", 0x80000004},
    {"WindowBackground", 0x80000005},
    {"WindowFrame", 0x80000006},
    {"MenuText", 0x80000007},
    {"WindowText", 0x80000008},
    {"ActiveTitleBarText", 0x80000009},
    {"TitleBarText", 0x80000009},
    {"ActiveBorder", 0x8000000A},
    {"InactiveBorder", 0x8000000B},
    {"ApplicationWorkspace", 0x8000000C},
    {"Highlight", 0x8000000D},
    {"HighlightText", 0x8000000E},
    {"ButtonFace / 3DFace", 0x8000000F},
    {"ButtonShadow / 3DShadow", 0x80000010},
    {"GrayText", 0x80000011},
    {"ButtonText", 0x80000012},
    {"InactiveCaptionText", 0x80000013},
    {"InactiveTitleBarText", 0x80000013},
    {"3DHighlight", 0x80000014},
    {"3DDKShadow", 0x80000015},
    {"3DLight", 0x80000016},
    {"InfoText", 0x80000017},
    {"InfoBackground", 0x80000018},
};

// A typed "&H" number as a 32-bit value (&H80000005 is the system colour); 0 when it is empty,
// holds other characters or needs more than 32 bits.
qint32 hexLong(const QString& digits) {
    // Nine or more digits are refused even if the extra ones are leading zeros.
    if (digits.isEmpty() || digits.size() > 8) return 0;
    bool ok = false;
    const quint32 v = digits.toUInt(&ok, 16);
    // Values with the top bit set turn negative: "80000005" becomes -2147483643, the same signed
    // form the list entries store.
    return ok ? qint32(v) : 0;
}

// A number in the text, as the boxes accept one: blanks at both ends ignored.
bool numeric(const QString& text, double* value = nullptr) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    // The form with a decimal point is tried first, whatever the locale; the default locale gets
    // its turn only if that fails.
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) v = QLocale().toDouble(t, &ok);
    if (ok && value) *value = v;
    return ok;
}

QComboBox* makeCombo(QWidget* panel, const char* name, bool editable) {
    auto* box = new QComboBox(panel);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLineEdit* makeNumber(QWidget* panel, const char* name, const QString& tip = {}) {
    auto* box = new QLineEdit(panel);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight);
    box->setToolTip(tip);
    return box;
}

} // namespace

// Both callbacks are called without a test for being empty, so the caller must supply them. The
// panel is the parent of this object and of the widgets, and so deletes them.
FormatFields::FormatFields(QWidget* panel, std::function<bool()> loading, std::function<void()> changed)
    : QObject(panel), loading_(std::move(loading)), changed_(std::move(changed)) {
    cobBorder_ = makeCombo(panel, "cobBorder", false);
    cobHorAlignment_ = makeCombo(panel, "cobHorAlignment", false);
    cobVertAlignment_ = makeCombo(panel, "cobVertAlignment", false);
    cobGradType_ = makeCombo(panel, "cobGradType", false);
    for (QComboBox* box : {cobBorder_, cobHorAlignment_, cobVertAlignment_, cobGradType_})
        connect(box, qOverload<int>(&QComboBox::activated), this, &FormatFields::edited);

    const std::tuple<QComboBox**, QPushButton**, const char*, const char*> colours[] = {
        {&cobForeColor_, &cmdForeColor_, "cobForeColor", "cmdForeColor"},
        {&cobBorderColor_, &cmdBorderColor_, "cobBorderColor", "cmdBorderColor"},
        {&cobGradColor_, &cmdGradColor_, "cobGradColor", "cmdGradColor"},
        {&cobGradSecondColor_, &cmdGradSecondColor_, "cobGradSecondColor", "cmdGradSecondColor"}};
    // The tuples hold the addresses of the member pointers, so the loop stores each new widget in
    // its field. box and button are local copies that the lambdas can capture by value.
    for (auto [boxOut, buttonOut, boxName, buttonName] : colours) {
        QComboBox* box = *boxOut = makeCombo(panel, boxName, true);
        QPushButton* button = *buttonOut = new QPushButton(QStringLiteral("..."), panel);
        button->setObjectName(QLatin1String(buttonName));
        button->setFixedSize(21, 21);
        button->setAutoFillBackground(true);
        // Typing leaves the list: the text is what the box stands for.
        connect(box->lineEdit(), &QLineEdit::textEdited, box, [box](const QString& typed) {
            if (box->currentIndex() < 0) return;
            // Going to index -1 empties the edit line, so the typed text and the cursor position
            // have to be put back. textEdited is not emitted for text set in code, so this does
            // not call itself again.
            const int cursor = box->lineEdit()->cursorPosition();
            box->setCurrentIndex(-1);
            box->setEditText(typed);
            box->lineEdit()->setCursorPosition(cursor);
        });
        // Both signals are needed: one reports a move within the list, the other a change of the
        // free text.
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box, button] { pUpdateColorButton(box, button); });
        connect(box, &QComboBox::editTextChanged, this,
                [this, box, button] { pUpdateColorButton(box, button); });
        connect(button, &QPushButton::clicked, this, [this, box] { pShowColorPicker(box); });
    }

    txtOffsetX_ = makeNumber(panel, "txtOffsetX");
    txtOffsetY_ = makeNumber(panel, "txtOffsetY");
    txtPadding_ = makeNumber(panel, "txtPadding");
    txtGradHue_ = makeNumber(panel, "txtGradHue", QStringLiteral("Offset: 0 to 360"));
    txtGradSat_ = makeNumber(panel, "txtGradSat", QStringLiteral("Percent: -100 to 100"));
    txtGradBri_ = makeNumber(panel, "txtGradBri", QStringLiteral("Percent: -100 to 100"));
    txtGradAlpha_ = makeNumber(panel, "txtGradAlpha", QStringLiteral("Alpha: 0 to 255"));
    // Only these three boxes get the focus handling in eventFilter; the gradient boxes keep
    // whatever was typed.
    for (QLineEdit* box : {txtOffsetX_, txtOffsetY_, txtPadding_})
        box->installEventFilter(this);
    for (QLineEdit* box :
         {txtOffsetX_, txtOffsetY_, txtPadding_, txtGradHue_, txtGradSat_, txtGradBri_, txtGradAlpha_})
        connect(box, &QLineEdit::textChanged, this, &FormatFields::edited);

    chkSunken_ = new ThreeStateCheckBox(QStringLiteral("Sunken"), panel);
    chkSunken_->setObjectName(QStringLiteral("chkSunken"));
    chkSunken_->setProperty("Tag", QString());
    connect(chkSunken_, &QCheckBox::clicked, this, &FormatFields::sunkenClicked);

    pFillBoxes();
    for (auto [box, button] : {std::pair{cobForeColor_, cmdForeColor_},
                               {cobBorderColor_, cmdBorderColor_},
                               {cobGradColor_, cmdGradColor_},
                               {cobGradSecondColor_, cmdGradSecondColor_}})
        pUpdateColorButton(box, button);
    // Comes last because filling the colour boxes above fires signals that end in edited().
    filling_ = false;
}

void FormatFields::pFillBoxes() {
    pFillCombo(cobBorder_, QStringLiteral("None|0|Fixed|1|Single3D|2|Double3D|3"));
    pFillCombo(cobHorAlignment_, QStringLiteral("Left|0|Center|1|Right|2"));
    pFillCombo(cobVertAlignment_, QStringLiteral("Top|0|Middle|1|Bottom|2"));
    pFillCombo(cobGradType_, QStringLiteral("Solid|0|Horizontal|1|Vertical|2|Blend|3|Transparent|4|Color "
                                            "Offset|5|Alpha Blend|6|Stretched|7|Tiled|8"));
    for (QComboBox* box : {cobForeColor_, cobBorderColor_, cobGradColor_, cobGradSecondColor_})
        pFillColorCombo(box);
}

void FormatFields::edited() {
    if (!filling_ && !loading_()) changed_();
}

void FormatFields::pFillCombo(QComboBox* box, const QString& definition) {
    box->clear();
    // Index 0 with the value -1 stands for "no value"; pUpdateColorButton and pShowColorPicker
    // rely on this position.
    box->addItem(Undefined, -1);
    const QStringList parts = definition.split(QLatin1Char('|'));
    // The definition lists names and values in turn: "None|0" becomes the entry "0 - None" with
    // the value 0. A last name without a value is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        box->addItem(parts[i + 1] + QStringLiteral(" - ") + parts[i], modOB_Globals::SafeLong(parts[i + 1]));
}

void FormatFields::pFillColorCombo(QComboBox* box) {
    box->clear();
    box->addItem(Undefined, -1);
    for (const SystemColour& c : SystemColours)
        box->addItem(QLatin1String(c.name), qint32(c.value));
    // Starts after the undefined entry and appends the low byte of the value, so 0x80000005 shows
    // as "WindowBackground - &H05".
    for (int i = 1; i < box->count(); ++i) {
        const qint32 v = box->itemData(i).toInt();
        box->setItemText(i, box->itemText(i) + QStringLiteral(" - &H") + ColorModels::pHexByte(v & 0xFF, 2));
    }
}

// Returns true only for a value in the list. Otherwise the value is shown as text if textAllowed
// is set; if not, the box keeps its current entry.
bool FormatFields::pLookupCombo(QComboBox* box, qint32 value, bool textAllowed) {
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toInt() == value) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    if (textAllowed) {
        // The index has to be dropped before the text is set, since pColorFromText prefers a
        // current entry to the text.
        box->setCurrentIndex(-1);
        box->setEditText(pColorToText(value));
    }
    return false;
}

QString FormatFields::pColorToText(qint32 colour) {
    const qint32 rgb = ColorModels::pTranslateColor(colour);
    // Blue is written first, the order of the packed value, so that hexLong can read the text back
    // directly: pure red, 0x0000FF, is "#0000FF".
    return QStringLiteral("#") + ColorModels::pHexByte(ColorModels::pBlue(rgb), 2) +
           ColorModels::pHexByte(ColorModels::pGreen(rgb), 2) +
           ColorModels::pHexByte(ColorModels::pRed(rgb), 2);
}

qint32 FormatFields::pColorFromText(const QComboBox* box, qint32 fallback) {
    // A current entry wins over the text, and the undefined entry therefore yields -1 rather than
    // the fallback.
    if (box->currentIndex() >= 0) return box->itemData(box->currentIndex()).toInt();
    QString text = box->currentText();
    if (text.startsWith(QLatin1Char('#'))) return hexLong(text.remove(QLatin1Char('#')));
    // Text without a leading "#", such as a typed colour name, is not interpreted.
    return fallback;
}

qint32 FormatFields::buttonColour(const QPushButton* button) {
    return button->property(SwatchProperty).toInt();
}

void FormatFields::pUpdateColorButton(QComboBox* box, QPushButton* button) {
    edited();
    const qint32 colour =
        box->currentIndex() == 0 ? qint32(platform::ui::syscolor::ButtonFace) : pColorFromText(box, 0);
    // Keeps the untranslated colour for buttonColour, because the palette below only receives the
    // RGB form.
    button->setProperty(SwatchProperty, colour);
    const qint32 rgb = ColorModels::pTranslateColor(colour);
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button,
                 QColor::fromRgb(ColorModels::pRed(rgb), ColorModels::pGreen(rgb), ColorModels::pBlue(rgb)));
    button->setPalette(pal);
    button->repaint();
}

void FormatFields::pShowColorPicker(QComboBox* box) {
    const qint32 start =
        box->currentIndex() > 0 ? box->itemData(box->currentIndex()).toInt() : pColorFromText(box, 0);
    qint32 chosen = 0;
    if (!fOB_ColorPicker::instance().Init(start, chosen)) return;
    // -1 is kept out of the translation. As a translated colour is not negative, a pick made from
    // the undefined state counts as a change even if it is black.
    const qint32 before = start == -1 ? -1 : ColorModels::pTranslateColor(start);
    const qint32 after = ColorModels::pTranslateColor(chosen);
    // Compared as RGB: choosing exactly the shade a system colour shows leaves the system entry in
    // place.
    if (before == after) return;
    // A picked colour is always kept as RGB, never as a system colour.
    box->setCurrentIndex(-1);
    box->setEditText(pColorToText(after));
}

QString FormatFields::pLngToStr(qint32 value) {
    // Unset and empty text stand for each other, and pStrToLng turns the empty text back into
    // Unset.
    return value == Unset ? QString() : QString::number(value);
}

qint32 FormatFields::pStrToLng(const QString& text) {
    double v = 0;
    if (!numeric(text, &v)) return Unset;
    // Halves go to the even neighbour under the default rounding mode: "2.5" gives 2 and "3.5"
    // gives 4.
    const double r = std::nearbyint(v);
    // The range is tested before the cast, which is undefined for a double that does not fit. Such
    // a number gives 0, not Unset.
    if (r < -2147483648.0 || r > 2147483647.0) return 0;
    return qint32(r);
}

qint32 FormatFields::pFillValue(const QString& text) {
    return LeadingNumber(text, {.blanks = LeadingNumberRule::Blanks::Dropped, .exponent = false});
}

bool FormatFields::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        if (box->text() == Undefined) box->clear();
    } else if (box && event->type() == QEvent::FocusOut) {
        // The box drops its selection when it loses the focus; ours comes after that.
        static_cast<QObject*>(box)->event(event);
        // Text that is not a number is emptied on leaving, which pStrToLng then reads as Unset.
        if (!numeric(box->text())) box->clear();
        box->selectAll();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

qint32 FormatFields::sunkenValue() const {
    switch (chkSunken_->checkState()) {
    case Qt::Checked:
        return -1;
    case Qt::Unchecked:
        return 0;
    default:
        // Grey reads as -2, and setSunkenValue greys the box for any value other than -1 and 0, so
        // such a value comes back as -2.
        return -2;
    }
}

void FormatFields::setSunkenValue(qint32 value) {
    chkSunken_->setCheckState(value == -1 ? Qt::Checked
                                          : (value == 0 ? Qt::Unchecked : Qt::PartiallyChecked));
    // Tag remembers whether the box was grey, which sunkenClicked needs because the check state
    // has already moved on when the click arrives.
    chkSunken_->setProperty("Tag", value == -1 || value == 0 ? QString() : QStringLiteral("grey"));
}

void FormatFields::sunkenClicked() {
    // clicked is not emitted by setCheckState, so greying the box below does not run this again.
    if (!loading_()) {
        // A click that unchecks a box that was not grey greys it; a click on grey unchecks.
        if (chkSunken_->property("Tag").toString().isEmpty() && chkSunken_->checkState() == Qt::Unchecked) {
            chkSunken_->setCheckState(Qt::PartiallyChecked);
            chkSunken_->setProperty("Tag", QStringLiteral("grey"));
        }
        changed_();
    }
    // Renewed only after the test above, which needs the state from before the click. It also runs
    // while loading, so the tag keeps matching the box.
    chkSunken_->setProperty("Tag", chkSunken_->checkState() == Qt::PartiallyChecked ? QStringLiteral("grey")
                                                                                    : QString());
}
