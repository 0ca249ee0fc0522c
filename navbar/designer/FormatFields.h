#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class ThreeStateCheckBox;

// The fields of the formats editor's panel: list boxes for the enumerated settings, colour
// boxes with a swatch button that opens the colour picker, number boxes and the three-state
// "Sunken" box. Every box keeps its value as item data; the editor reads values, never texts.
// The editor owns the modified flag and the loading state: `changed` is called for every edit
// made while `loading` says false.
class FormatFields : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 Unset = -2147483648;

    FormatFields(QWidget* panel, std::function<bool()> loading, std::function<void()> changed);

    QComboBox* cobBorder() const { return cobBorder_; }
    QComboBox* cobHorAlignment() const { return cobHorAlignment_; }
    QComboBox* cobVertAlignment() const { return cobVertAlignment_; }
    QComboBox* cobGradType() const { return cobGradType_; }
    QComboBox* cobForeColor() const { return cobForeColor_; }
    QComboBox* cobBorderColor() const { return cobBorderColor_; }
    QComboBox* cobGradColor() const { return cobGradColor_; }
    QComboBox* cobGradSecondColor() const { return cobGradSecondColor_; }
    QPushButton* cmdForeColor() const { return cmdForeColor_; }
    QPushButton* cmdBorderColor() const { return cmdBorderColor_; }
    QPushButton* cmdGradColor() const { return cmdGradColor_; }
    QPushButton* cmdGradSecondColor() const { return cmdGradSecondColor_; }
    QLineEdit* txtOffsetX() const { return txtOffsetX_; }
    QLineEdit* txtOffsetY() const { return txtOffsetY_; }
    QLineEdit* txtPadding() const { return txtPadding_; }
    QLineEdit* txtGradHue() const { return txtGradHue_; }
    QLineEdit* txtGradSat() const { return txtGradSat_; }
    QLineEdit* txtGradBri() const { return txtGradBri_; }
    QLineEdit* txtGradAlpha() const { return txtGradAlpha_; }
    ThreeStateCheckBox* chkSunken() const { return chkSunken_; }

    // Fills the four list boxes and the four colour boxes afresh.
    void pFillBoxes();
    // "Name|value|Name|value...": "<Undefined>" (-1) first, then "value - Name" per pair.
    static void pFillCombo(QComboBox* box, const QString& definition);
    // "<Undefined>" and the 27 system colours, each as "Name - &Hnn".
    static void pFillColorCombo(QComboBox* box);
    // Selects the first item holding `value`. Without one, a colour box (text allowed) shows
    // the colour as text with no item selected; a list box stays as it was.
    static bool pLookupCombo(QComboBox* box, qint32 value, bool textAllowed);
    // "#" and the blue, green and red bytes of the colour's RGB value.
    static QString pColorToText(qint32 colour);
    // The selected item's value, else a "#" text read as hexadecimal, else `fallback`.
    static qint32 pColorFromText(const QComboBox* box, qint32 fallback);
    void pUpdateColorButton(QComboBox* box, QPushButton* button);
    void pShowColorPicker(QComboBox* box);
    static QString pLngToStr(qint32 value);
    static qint32 pStrToLng(const QString& text);
    // The fill parameters: the number the text begins with, rounded.
    static qint32 pFillValue(const QString& text);

    // The swatch a colour button shows (an OLE colour).
    static qint32 buttonColour(const QPushButton* button);

    // The sunken setting: checked -1, unchecked 0, grey -2. Showing a stored setting (-1
    // checked, 0 unchecked, anything else grey) is no edit.
    qint32 sunkenValue() const;
    void setSunkenValue(qint32 value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited();
    void sunkenClicked();

    QComboBox *cobBorder_, *cobHorAlignment_, *cobVertAlignment_, *cobGradType_;
    QComboBox *cobForeColor_, *cobBorderColor_, *cobGradColor_, *cobGradSecondColor_;
    QPushButton *cmdForeColor_, *cmdBorderColor_, *cmdGradColor_, *cmdGradSecondColor_;
    QLineEdit *txtOffsetX_, *txtOffsetY_, *txtPadding_;
    QLineEdit *txtGradHue_, *txtGradSat_, *txtGradBri_, *txtGradAlpha_;
    ThreeStateCheckBox* chkSunken_;

    // Making the boxes is no edit.
    bool filling_ = true;
    std::function<bool()> loading_;
    std::function<void()> changed_;
};
