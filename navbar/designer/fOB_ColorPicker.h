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

    qint32 Color() const { return mColor_; }
    // Makes `value` current and brings every box and the current mode's pictures up to date.
    void setColor(qint32 value);

    const ColorModels::HsbValue& Hsb() const { return mHsb_; }
    const ColorImages& images() const { return images_; }
    bool WebSafe() const { return mWebSafe_; }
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
    qint32 mColor_ = 0;
    qint32 mOldColor_ = 0;
    ColorModels::HsbValue mHsb_;
    ColorModels::HsbValue mLastHsb_;
    bool mWebSafe_ = false;
    bool mOk_ = false;
    bool mFieldDrag_ = false;
    bool mBarDrag_ = false;
    bool mUpdating_ = false;
    platform::ui::OlePicturePtr mArrowIcon_;
    int mSavedFrameHeight_ = 0;
    ColorImages images_;
    QTimer tmrKeyboard_;
    QString tmrKeyboardTag_;
    QImage backBuffer_;
    QPoint fieldMarker_;
    int barMarkerY_ = 0;

    // Controls (also reachable by their object names).
    QWidget* imgRect_ = nullptr;
    QWidget* imgBar_ = nullptr;
    QCheckBox* chkWebSafe_ = nullptr;
    QCheckBox* chkAccel_ = nullptr;
    QGroupBox* fraColors_ = nullptr;
    platform::ui::PictureBox* picReference_ = nullptr;
    QLabel* labOld_ = nullptr;
    QLabel* labNew_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QGroupBox* fraNumeric_ = nullptr;
    QWidget* Picture1_ = nullptr;
    QWidget* picAdditional_ = nullptr;
    QRadioButton *optHue_ = nullptr, *optSat_ = nullptr, *optBri_ = nullptr;
    QRadioButton *optRed_ = nullptr, *optGreen_ = nullptr, *optBlue_ = nullptr;
    QLineEdit *txtHue_ = nullptr, *txtSat_ = nullptr, *txtBri_ = nullptr;
    QLineEdit *txtRed_ = nullptr, *txtGreen_ = nullptr, *txtBlue_ = nullptr;
    ctxUpDown *updHue_ = nullptr, *updSat_ = nullptr, *updBri_ = nullptr;
    ctxUpDown *updRed_ = nullptr, *updGreen_ = nullptr, *updBlue_ = nullptr;
    QLineEdit *txtLabLuminance_ = nullptr, *txtLabA_ = nullptr, *txtLabB_ = nullptr;
    QLineEdit *txtCyan_ = nullptr, *txtMagenta_ = nullptr, *txtYellow_ = nullptr, *txtBlack_ = nullptr;
    QLineEdit* txtNewColor_ = nullptr;
};
