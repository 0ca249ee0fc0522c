#pragma once

#include "ColorImages.h"
#include "ColorModels.h"
#include "platform/ui/Form.h"
#include "platform/ui/OlePicture.h"

#include <QImage>
#include <QTimer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class ctxUpDown;
namespace platform::ui {
class PictureBox;
}

// The designer's modal "Color Picker". A colour field and a bar beside it show one colour
// component along the bar and the other two across the field, in six modes (H, S, B, R, G, B);
// the boxes show the colour in every model. One instance serves every call, so the mode, the
// options and the pictures made for each mode carry over to the next Init.
class fOB_ColorPicker : public platform::ui::Form {
    Q_OBJECT
public:
    explicit fOB_ColorPicker(QWidget* parent = nullptr);
    ~fOB_ColorPicker() override;

    // The one instance, made (and loaded) on first use.
    static fOB_ColorPicker& instance();

    // Shows the picker modally on `colour` (any OLE colour; -1 is black). True when ended with
    // OK: `result` then holds the chosen RGB colour; otherwise it is left alone.
    bool Init(qint32 colour, qint32& result);

    qint32 Color() const { return mColor; }
    // Makes `value` current and brings every box and the current mode's pictures up to date.
    void setColor(qint32 value);

    const ColorModels::HsbValue& Hsb() const { return mHsb; }
    const ColorImages& images() const { return images_; }
    bool WebSafe() const { return mWebSafe; }
    bool Accelerate() const { return images_.Accelerate(); }

    // The pending typed entry ("hsb", "rgb" or empty) and its delay; tests run the tick.
    QString pendingTyped() const { return tmrKeyboardTag_; }
    const QTimer& tmrKeyboard() const { return tmrKeyboard_; }
    void tmrKeyboard_Timer();

    // Draws the whole window into the back buffer.
    void pPaintPicker();
    const QImage& backBuffer() const { return backBuffer_; }
    // The marker places of the last painting, in client pixels.
    QPoint fieldMarker() const { return fieldMarker_; }
    int barMarkerY() const { return barMarkerY_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class Kind { Field, Bar };

    void buildControls();
    void Form_Load();
    void pLayout();
    void pRefreshAll();
    void pInvalidate();
    void pSetBoxText(QLineEdit* box, const QString& text);
    void pQueueTyped(const QString& kind);
    void pPick(Kind where, QPoint pos);
    void spin(QLineEdit* box, int step, double low, double high);
    void closeWith(bool ok);
    ColorImages::Mode mode() const;

    // Dialog state.
    qint32 mColor = 0;
    qint32 mOldColor = 0;
    ColorModels::HsbValue mHsb;
    ColorModels::HsbValue mLastHsb;
    bool mWebSafe = false;
    bool mOk = false;
    bool mFieldDrag = false;
    bool mBarDrag = false;
    bool mUpdating = false;
    platform::ui::OlePicturePtr mArrowIcon;
    int mSavedFrameHeight = 0;
    ColorImages images_;
    QTimer tmrKeyboard_;
    QString tmrKeyboardTag_;
    QImage backBuffer_;
    QPoint fieldMarker_;
    int barMarkerY_ = 0;

    // Controls (also reachable by their object names).
    QWidget* imgRect = nullptr;
    QWidget* imgBar = nullptr;
    QCheckBox* chkWebSafe = nullptr;
    QCheckBox* chkAccel = nullptr;
    QGroupBox* fraColors = nullptr;
    platform::ui::PictureBox* picReference = nullptr;
    QLabel* labOld = nullptr;
    QLabel* labNew = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QGroupBox* fraNumeric = nullptr;
    QWidget* Picture1 = nullptr;
    QWidget* picAdditional = nullptr;
    QRadioButton *optHue = nullptr, *optSat = nullptr, *optBri = nullptr;
    QRadioButton *optRed = nullptr, *optGreen = nullptr, *optBlue = nullptr;
    QLineEdit *txtHue = nullptr, *txtSat = nullptr, *txtBri = nullptr;
    QLineEdit *txtRed = nullptr, *txtGreen = nullptr, *txtBlue = nullptr;
    ctxUpDown *updHue = nullptr, *updSat = nullptr, *updBri = nullptr;
    ctxUpDown *updRed = nullptr, *updGreen = nullptr, *updBlue = nullptr;
    QLineEdit *txtLabLuminance = nullptr, *txtLabA = nullptr, *txtLabB = nullptr;
    QLineEdit *txtCyan = nullptr, *txtMagenta = nullptr, *txtYellow = nullptr, *txtBlack = nullptr;
    QLineEdit* txtNewColor = nullptr;
};
