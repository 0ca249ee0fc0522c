#include "fOB_ColorPicker.h"

#include "OBMemDC.h"
#include "modOB_ErrorHandling.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Prompter.h"
#include "platform/widgets/ctxUpDown.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>

using namespace ColorModels;

namespace {

const QString Caption = QStringLiteral("Color Picker");

QColor qColour(qint32 rgb) {
    return platform::ui::toQColor(platform::ui::OleColor(rgb));
}

void setSwatch(QLabel* label, qint32 rgb) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, qColour(rgb));
    label->setPalette(pal);
}

template <class T> T* make(QWidget* parent, const char* name, QRect place, const QString& text = {}) {
    T* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(place);
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_base_of_v<QLabel, T>)
        w->setText(text);
    else if constexpr (std::is_base_of_v<QGroupBox, T>)
        w->setTitle(text);
    return w;
}

QLineEdit* makeBox(QWidget* parent, const char* name, QPoint at, int width, int maxLength, bool readOnly) {
    QLineEdit* box = make<QLineEdit>(parent, name, QRect(at, QSize(width, 21)));
    box->setMaxLength(maxLength);
    box->setReadOnly(readOnly);
    return box;
}

} // namespace

fOB_ColorPicker::fOB_ColorPicker(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("fOB_ColorPicker"));
    setSizable(true);
    setWindowTitle(Caption);
    resize(493, 290);
    buildControls();
    Form_Load();
}

fOB_ColorPicker::~fOB_ColorPicker() = default;

fOB_ColorPicker& fOB_ColorPicker::instance() {
    static QPointer<fOB_ColorPicker> one;
    if (!one) one = new fOB_ColorPicker();
    return *one;
}

void fOB_ColorPicker::buildControls() {
    imgRect = make<QWidget>(this, "imgRect", QRect(12, 12, 234, 252));
    imgBar = make<QWidget>(this, "imgBar", QRect(256, 12, 26, 252));
    for (QWidget* area : {imgRect, imgBar}) {
        area->setCursor(Qt::CrossCursor);
        area->installEventFilter(this);
    }
    chkWebSafe =
        make<QCheckBox>(this, "chkWebSafe", QRect(12, 269, 110, 18), QStringLiteral("Web colors only"));
    // The designed width cuts the text in wider fonts: the box grows to its text and the next
    // one moves along.
    chkWebSafe->resize(std::max(chkWebSafe->width(), chkWebSafe->sizeHint().width()), chkWebSafe->height());
    chkAccel = make<QCheckBox>(this, "chkAccel",
                               QRect(std::max(122, chkWebSafe->geometry().right() + 7), 269, 130, 18),
                               QStringLiteral("Accelerate display"));
    chkAccel->resize(std::max(chkAccel->width(), chkAccel->sizeHint().width()), chkAccel->height());
    chkAccel->setChecked(true);
    chkAccel->setEnabled(false);
    chkAccel->hide();

    fraColors = make<QGroupBox>(this, "fraColors", QRect(302, 5, 101, 61), QStringLiteral("Reference"));
    picReference = make<platform::ui::PictureBox>(fraColors, "picReference", QRect(12, 16, 57, 37));
    picReference->setBorderStyle(0);
    picReference->setAutoRedraw(true);
    labOld = make<QLabel>(picReference, "labOld", QRect());
    labNew = make<QLabel>(picReference, "labNew", QRect());
    for (QLabel* l : {labOld, labNew})
        l->setAutoFillBackground(true);
    labOld->installEventFilter(this);

    cmdOk = make<QPushButton>(this, "cmdOk", QRect(410, 10, 73, 21), QStringLiteral("OK"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", QRect(410, 36, 73, 21), QStringLiteral("Cancel"));
    setDefaultButton(cmdOk);
    setCancelButton(cmdCancel);

    fraNumeric = make<QGroupBox>(this, "fraNumeric", QRect(302, 71, 181, 201), QStringLiteral("Components"));
    Picture1 = make<QWidget>(fraNumeric, "Picture1", QRect(4, 20, 173, 72));
    picAdditional = make<QWidget>(fraNumeric, "picAdditional", QRect(4, 96, 173, 101));

    const int rows[] = {0, 24, 48};
    optHue = make<QRadioButton>(Picture1, "optHue", QRect(0, rows[0], 30, 21), QStringLiteral("&H"));
    optSat = make<QRadioButton>(Picture1, "optSat", QRect(0, rows[1], 30, 21), QStringLiteral("&S"));
    optBri = make<QRadioButton>(Picture1, "optBri", QRect(0, rows[2], 30, 21), QStringLiteral("&B"));
    optRed = make<QRadioButton>(Picture1, "optRed", QRect(92, rows[0], 30, 21), QStringLiteral("&R"));
    optGreen = make<QRadioButton>(Picture1, "optGreen", QRect(92, rows[1], 30, 21), QStringLiteral("&G"));
    optBlue = make<QRadioButton>(Picture1, "optBlue", QRect(92, rows[2], 30, 21), QStringLiteral("&B"));
    optHue->setChecked(true);
    txtHue = makeBox(Picture1, "txtHue", {32, rows[0]}, 28, 6, false);
    txtSat = makeBox(Picture1, "txtSat", {32, rows[1]}, 28, 6, false);
    txtBri = makeBox(Picture1, "txtBri", {32, rows[2]}, 28, 6, false);
    txtRed = makeBox(Picture1, "txtRed", {124, rows[0]}, 28, 6, false);
    txtGreen = makeBox(Picture1, "txtGreen", {124, rows[1]}, 28, 6, false);
    txtBlue = makeBox(Picture1, "txtBlue", {124, rows[2]}, 28, 6, false);
    updHue = make<ctxUpDown>(Picture1, "updHue", QRect(60, rows[0], 17, 21));
    updSat = make<ctxUpDown>(Picture1, "updSat", QRect(60, rows[1], 17, 21));
    updBri = make<ctxUpDown>(Picture1, "updBri", QRect(60, rows[2], 17, 21));
    updRed = make<ctxUpDown>(Picture1, "updRed", QRect(152, rows[0], 17, 21));
    updGreen = make<ctxUpDown>(Picture1, "updGreen", QRect(152, rows[1], 17, 21));
    updBlue = make<ctxUpDown>(Picture1, "updBlue", QRect(152, rows[2], 17, 21));
    // The picker keeps its pixel layout (its field is measured in colour steps); the units
    // and the check box are wide enough for a desktop font wider than the one it was drawn in.
    make<QLabel>(Picture1, "lblH", QRect(78, rows[0], 14, 21), QStringLiteral("\u00B0"));
    make<QLabel>(Picture1, "Label1", QRect(78, rows[1], 14, 21), QStringLiteral("%"));
    make<QLabel>(Picture1, "Label2", QRect(78, rows[2], 14, 21), QStringLiteral("%"));

    txtLabLuminance = makeBox(picAdditional, "txtLabLuminance", {36, 4}, 44, 6, true);
    txtLabA = makeBox(picAdditional, "txtLabA", {36, 28}, 44, 6, true);
    txtLabB = makeBox(picAdditional, "txtLabB", {36, 52}, 44, 6, true);
    make<QLabel>(picAdditional, "lblL", QRect(20, 4, 16, 21), QStringLiteral("L:"));
    make<QLabel>(picAdditional, "lblA", QRect(20, 28, 16, 21), QStringLiteral("a:"));
    make<QLabel>(picAdditional, "lblB", QRect(20, 52, 16, 21), QStringLiteral("b:"));
    txtCyan = makeBox(picAdditional, "txtCyan", {128, 4}, 36, 3, true);
    txtMagenta = makeBox(picAdditional, "txtMagenta", {128, 28}, 36, 3, true);
    txtYellow = makeBox(picAdditional, "txtYellow", {128, 52}, 36, 3, true);
    txtBlack = makeBox(picAdditional, "txtBlack", {128, 76}, 36, 3, true);
    make<QLabel>(picAdditional, "lblC", QRect(112, 4, 16, 21), QStringLiteral("C:"));
    make<QLabel>(picAdditional, "lblM", QRect(112, 28, 16, 21), QStringLiteral("M:"));
    make<QLabel>(picAdditional, "lblY", QRect(112, 52, 16, 21), QStringLiteral("Y:"));
    make<QLabel>(picAdditional, "lblK", QRect(112, 76, 16, 21), QStringLiteral("K:"));
    txtNewColor = makeBox(picAdditional, "txtNewColor", {36, 80}, 60, 32767, true);
    make<QLabel>(picAdditional, "lblHash", QRect(20, 80, 16, 21), QStringLiteral("#"));

    tmrKeyboard_.setObjectName(QStringLiteral("tmrKeyboard"));
    tmrKeyboard_.setInterval(500);
    connect(&tmrKeyboard_, &QTimer::timeout, this, &fOB_ColorPicker::tmrKeyboard_Timer);

    connect(cmdOk, &QPushButton::clicked, this, [this] { closeWith(true); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeWith(false); });
    for (QRadioButton* o : {optHue, optSat, optBri, optRed, optGreen, optBlue})
        connect(o, &QRadioButton::clicked, this, [this] { pRefreshAll(); });
    for (QLineEdit* t : {txtHue, txtSat, txtBri})
        connect(t, &QLineEdit::textChanged, this, [this] {
            if (!mUpdating) pQueueTyped(QStringLiteral("hsb"));
        });
    for (QLineEdit* t : {txtRed, txtGreen, txtBlue})
        connect(t, &QLineEdit::textChanged, this, [this] {
            if (!mUpdating) pQueueTyped(QStringLiteral("rgb"));
        });
    const std::tuple<ctxUpDown*, QLineEdit*, double> spins[] = {
        {updHue, txtHue, 359}, {updSat, txtSat, 100},     {updBri, txtBri, 100},
        {updRed, txtRed, 255}, {updGreen, txtGreen, 255}, {updBlue, txtBlue, 255}};
    for (auto [upd, box, high] : spins)
        connect(upd, &ctxUpDown::Change, this, [this, box, high](int step) { spin(box, step, 0, high); });
    connect(chkWebSafe, &QCheckBox::clicked, this, [this] {
        mWebSafe = chkWebSafe->isChecked();
        chkAccel->setEnabled(!mWebSafe);
        pRefreshAll();
    });
    connect(chkAccel, &QCheckBox::clicked, this, [this] {
        images_.DropFieldImages();
        images_.setAccelerate(chkAccel->isChecked());
        pRefreshAll();
    });
}

void fOB_ColorPicker::Form_Load() {
    // The reference swatches: old colour above, new below, in a sunken black-lined box.
    const int w = picReference->width(), h = picReference->height();
    labOld->setGeometry(2, 2, w - 4, (h / 2) - 2);
    labNew->setGeometry(2, h / 2, w - 4, h - (h / 2) - 2);
    {
        OBDeviceContext ctx(&picReference->image());
        OBMemDC mem;
        mem.Init(w, h, nullptr, &ctx);
        mem.DrawEdge(0, 0, -1, -1, 2, 15);
        mem.FrameRect(1, 1, w - 1, h - 1, 0);
    }

    // The bar marker: two black triangles pointing at the bar from both sides.
    {
        OBMemDC mem;
        mem.Init(29, 7);
        mem.Cls(0xFF00FF);
        for (int i = 0; i <= 3; ++i) {
            mem.DrawLine(i, i, i, 7 - i);
            mem.DrawLine(28 - i, i, 28 - i, 7 - i);
        }
        mArrowIcon = mem.ExtractIcon(0xFF00FF);
    }

    mSavedFrameHeight = fraNumeric->height();
    pLayout();

    // Our drawing surface always has the gradient fill.
    images_.setAccelerate(true);
    chkAccel->setEnabled(true);
    chkAccel->show();

    tmrKeyboard_.start();
}

ColorImages::Mode fOB_ColorPicker::mode() const {
    if (optSat->isChecked()) return ColorImages::SaturationMode;
    if (optBri->isChecked()) return ColorImages::BrightnessMode;
    if (optRed->isChecked()) return ColorImages::RedMode;
    if (optGreen->isChecked()) return ColorImages::GreenMode;
    if (optBlue->isChecked()) return ColorImages::BlueMode;
    return ColorImages::HueMode;
}

bool fOB_ColorPicker::Init(qint32 colour, qint32& result) {
    try {
        const qint32 c = colour == -1 ? 0 : pTranslateColor(colour);
        mHsb.Hue = -1;
        setSwatch(labOld, c);
        mOldColor = c;
        setColor(c);
        pRefreshAll();
        mOk = false;
        showModal();
    } catch (...) {
        modOB_ErrorHandling::TakeCaughtError();
        platform::ui::MessageRequest box;
        box.text = QStringLiteral("Error: ") + modOB_ErrorHandling::CurrentError().description;
        box.title = Caption;
        box.icon = platform::ui::Icon::Critical;
        box.parent = this;
        platform::ui::prompter().message(box);
        return false;
    }
    if (!mOk) return false;
    result = mColor;
    return true;
}

void fOB_ColorPicker::closeWith(bool ok) {
    if (ok) mOk = true;
    hide();
    platform::msgloop::DoEvents();
}

void fOB_ColorPicker::setColor(qint32 value) {
    if (mWebSafe) value = pWebSnap(images_.webTable(), value);
    if (pSameHsb(mLastHsb, mHsb) && value == mColor) return;
    mColor = value;
    mLastHsb = mHsb;
    setSwatch(labNew, value);

    mUpdating = true;
    pSetBoxText(txtRed, QString::number(pRed(value)));
    pSetBoxText(txtGreen, QString::number(pGreen(value)));
    pSetBoxText(txtBlue, QString::number(pBlue(value)));
    if (mHsb.Hue < 0) mHsb = pRgbToHsb(value);
    pSetBoxText(txtHue, QString::number(pRound(mHsb.Hue)));
    pSetBoxText(txtSat, QString::number(pRound(mHsb.Saturation)));
    pSetBoxText(txtBri, QString::number(pRound(mHsb.Brightness)));
    const quint32 cmyk = pRgbToCmyk(value);
    pSetBoxText(txtCyan, QString::number(cmyk & 0xFF));
    pSetBoxText(txtMagenta, QString::number((cmyk >> 8) & 0xFF));
    pSetBoxText(txtYellow, QString::number((cmyk >> 16) & 0xFF));
    pSetBoxText(txtBlack, QString::number(cmyk >> 24));
    const LabValue lab = pXyzToLab(pRgbToXyz(value));
    pSetBoxText(txtLabLuminance, pLabText(lab.L));
    pSetBoxText(txtLabA, pLabText(lab.a));
    pSetBoxText(txtLabB, pLabText(lab.b));
    pSetBoxText(txtNewColor, pHexForm(value));
    mUpdating = false;

    switch (mode()) {
    case ColorImages::HueMode:
        images_.pUpdateHueImages({mHsb.Hue, 100, 100}, mWebSafe);
        break;
    case ColorImages::SaturationMode:
        images_.pUpdateSatImages(mHsb, mWebSafe);
        break;
    case ColorImages::BrightnessMode:
        images_.pUpdateBriImages(mHsb, mWebSafe);
        break;
    case ColorImages::RedMode:
        images_.pUpdateRedImages(value, mWebSafe);
        break;
    case ColorImages::GreenMode:
        images_.pUpdateGreenImages(value, mWebSafe);
        break;
    case ColorImages::BlueMode:
        images_.pUpdateBlueImages(value, mWebSafe);
        break;
    }
}

void fOB_ColorPicker::pSetBoxText(QLineEdit* box, const QString& text) {
    box->setText(text);
    if (box != focusWidget()) box->setSelection(0, int(text.size()));
}

void fOB_ColorPicker::pRefreshAll() {
    const qint32 c = mColor;
    mHsb.Hue = -1;
    mColor = -1;
    setColor(c);
    pInvalidate();
}

void fOB_ColorPicker::pInvalidate() {
    update();
}

void fOB_ColorPicker::pLayout() {
    const int seg = (width() - fraNumeric->width() - 16 - 60) / 6;
    const int height = this->height() - 20 - chkWebSafe->height();
    // Too small a window (minimised, say) keeps the field it had until it grows again.
    if (images_.setGeometry(seg, height)) {
        imgRect->setGeometry(12, 12, images_.FieldWidth(), images_.FieldHeight());
        imgBar->setGeometry(images_.FieldWidth() + 22, 12, 26, images_.BarHeight());
    }
    chkWebSafe->move(imgRect->x(), imgRect->geometry().bottom() + 1 + 5);
    chkAccel->move(chkWebSafe->x() + chkWebSafe->width(), chkWebSafe->y());
    const int x = imgBar->geometry().right() + 1 + 20;
    fraColors->move(x, 5);
    fraNumeric->move(x, fraColors->geometry().bottom() + 1 + 5);
    const int x2 = fraNumeric->geometry().right() + 1 - cmdCancel->width();
    cmdOk->move(x2, 10);
    cmdCancel->move(x2, cmdOk->geometry().bottom() + 1 + 5);
    if (fraNumeric->y() + mSavedFrameHeight > this->height()) {
        fraNumeric->resize(fraNumeric->width(), picAdditional->y());
        picAdditional->hide();
    } else {
        fraNumeric->resize(fraNumeric->width(), mSavedFrameHeight);
        picAdditional->show();
    }
    pRefreshAll();
}

void fOB_ColorPicker::resizeEvent(QResizeEvent* e) {
    Form::resizeEvent(e);
    if (mSavedFrameHeight) pLayout();
}

void fOB_ColorPicker::paintEvent(QPaintEvent*) {
    pPaintPicker();
    QPainter p(this);
    p.drawImage(0, 0, backBuffer_);
}

void fOB_ColorPicker::pPaintPicker() {
    OBMemDC mem;
    mem.Init(width(), height());
    mem.Cls(qint32(platform::ui::fromQColor(palette().color(QPalette::Window))));

    const int FX = imgRect->x(), FY = imgRect->y();
    const int W = images_.FieldWidth(), H = images_.FieldHeight(), HB = images_.BarHeight();
    mem.DrawEdge(FX - 2, FY - 2, FX + W + 2, FY + H + 2, 2, 15);
    mem.FrameRect(FX - 1, FY - 1, FX + W + 1, FY + H + 1, 0);
    if (images_.FieldImage()) mem.PaintPicture(images_.FieldImage(), FX, FY);

    const int BX = imgBar->x(), BY = imgBar->y();
    mem.DrawEdge(BX + 3, BY - 2, BX + 23, BY + HB + 2, 2, 15);
    mem.FrameRect(BX + 4, BY - 1, BX + 22, BY + HB + 1, 0);
    if (images_.BarImage()) mem.PaintPicture(images_.BarImage(), BX + 5, BY);

    const int R = pRed(mColor), G = pGreen(mColor), B = pBlue(mColor);
    const double hue = mHsb.Hue, sat = mHsb.Saturation, bri = mHsb.Brightness;
    auto scaled = [](double a, double b, int div) { return pRound(a * b) / div; };
    int mx = FX, my = FY, by = BY;
    switch (mode()) {
    case ColorImages::HueMode:
        mx = FX + scaled(W - 1, sat, 100);
        my = FY + scaled(100 - bri, H - 1, 100);
        by = BY + scaled(359 - hue, HB - 1, 359);
        break;
    case ColorImages::SaturationMode:
        mx = FX + scaled(W - 1, hue, 359);
        my = FY + scaled(100 - bri, H - 1, 100);
        by = BY + scaled(100 - sat, HB - 1, 100);
        break;
    case ColorImages::BrightnessMode:
        mx = FX + scaled(W - 1, hue, 359);
        my = FY + scaled(100 - sat, H - 1, 100);
        by = BY + scaled(100 - bri, HB - 1, 100);
        break;
    case ColorImages::RedMode:
        mx = FX + ((W - 1) * G) / 255;
        my = FY + ((255 - B) * (H - 1)) / 255;
        by = BY + ((255 - R) * (HB - 1)) / 255;
        break;
    case ColorImages::GreenMode:
        mx = FX + ((W - 1) * R) / 255;
        my = FY + ((255 - B) * (H - 1)) / 255;
        by = BY + ((255 - G) * (HB - 1)) / 255;
        break;
    case ColorImages::BlueMode:
        mx = FX + ((W - 1) * R) / 255;
        my = FY + ((255 - G) * (H - 1)) / 255;
        by = BY + ((255 - B) * (HB - 1)) / 255;
        break;
    }
    const qint32 contrast = pMarkerContrast(mColor), inverse = 0xFFFFFF - contrast;
    mem.DrawEllipse(mx - 3, my - 3, mx + 3, my + 3, inverse, OBPen());
    mem.DrawEllipse(mx - 4, my - 4, mx + 4, my + 4, contrast, OBPen());
    mem.DrawEllipse(mx - 5, my - 5, mx + 5, my + 5, inverse, OBPen());
    if (mArrowIcon) mem.PaintPicture(mArrowIcon, BX - 2, by - 3);
    fieldMarker_ = {mx, my};
    barMarkerY_ = by;
    backBuffer_ = mem.Image()->image();
}

bool fOB_ColorPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labOld) {
        if (event->type() == QEvent::MouseButtonRelease) {
            setColor(mOldColor);
            pRefreshAll();
        }
        return Form::eventFilter(watched, event);
    }
    if (watched != imgRect && watched != imgBar) return Form::eventFilter(watched, event);
    const Kind where = watched == imgRect ? Kind::Field : Kind::Bar;
    bool& drag = where == Kind::Field ? mFieldDrag : mBarDrag;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The toolkit reports the second press of a double click as the double click itself.
        drag = true;
        pPick(where, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (event->type() == QEvent::MouseButtonDblClick && where == Kind::Field) cmdOk->click();
        return true;
    case QEvent::MouseMove:
        if (drag) pPick(where, static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (drag) pPick(where, static_cast<QMouseEvent*>(event)->position().toPoint());
        drag = false;
        return true;
    default:
        return Form::eventFilter(watched, event);
    }
}

void fOB_ColorPicker::pPick(Kind where, QPoint pos) {
    const double x = pos.x(), y = pos.y();
    const double W1 = images_.FieldWidth() - 1, H1 = images_.FieldHeight() - 1, HB1 = images_.BarHeight() - 1;
    const ColorImages::Mode m = mode();
    if (m == ColorImages::HueMode || m == ColorImages::SaturationMode || m == ColorImages::BrightnessMode) {
        if (where == Kind::Bar) {
            if (m == ColorImages::HueMode) mHsb.Hue = 359 - pClamp(y * 359 / HB1, 0, 359);
            if (m == ColorImages::SaturationMode) mHsb.Saturation = 100 - pClamp(y * 100 / HB1, 0, 100);
            if (m == ColorImages::BrightnessMode) mHsb.Brightness = 100 - pClamp(y * 100 / HB1, 0, 100);
        } else if (m == ColorImages::HueMode) {
            mHsb.Saturation = pClamp(x * 100 / W1, 0, 100);
            mHsb.Brightness = 100 - pClamp(y * 100 / H1, 0, 100);
        } else {
            mHsb.Hue = pClamp(x * 359 / W1, 0, 359);
            if (m == ColorImages::SaturationMode)
                mHsb.Brightness = 100 - pClamp(y * 100 / H1, 0, 100);
            else
                mHsb.Saturation = 100 - pClamp(y * 100 / H1, 0, 100);
        }
        setColor(pHsbToRgb(mHsb));
    } else {
        int rgb[3] = {pRed(mColor), pGreen(mColor), pBlue(mColor)};
        const int fixed = m == ColorImages::RedMode ? 0 : (m == ColorImages::GreenMode ? 1 : 2);
        if (where == Kind::Bar) {
            rgb[fixed] = pRound(255 - pClamp(y * 255 / HB1, 0, 255));
        } else {
            // Across: green for the red field, red otherwise; up: green for the blue field.
            const int across = fixed == 0 ? 1 : 0, up = fixed == 2 ? 1 : 2;
            rgb[across] = pRound(pClamp(x * 255 / W1, 0, 255));
            rgb[up] = pRound(255 - pClamp(y * 255 / H1, 0, 255));
        }
        mHsb.Hue = -1;
        setColor(pRgb(rgb[0], rgb[1], rgb[2]));
    }
    repaint();
}

void fOB_ColorPicker::pQueueTyped(const QString& kind) {
    if (!tmrKeyboardTag_.isEmpty() && tmrKeyboardTag_ != kind) {
        // The other kind was typed first: apply it now, then keep what is being typed.
        auto* focused = qobject_cast<QLineEdit*>(focusWidget());
        const QString text = focused ? focused->text() : QString();
        tmrKeyboard_Timer();
        if (focused) focused->setText(text);
    }
    tmrKeyboardTag_ = kind;
    tmrKeyboard_.stop();
    tmrKeyboard_.start();
}

void fOB_ColorPicker::tmrKeyboard_Timer() {
    const QString kind = tmrKeyboardTag_;
    tmrKeyboard_.stop();
    tmrKeyboardTag_.clear();
    if (kind == QLatin1String("rgb")) {
        auto channel = [](QLineEdit* box) { return pRound(pClamp(pLeadingNumber(box->text()), 0, 255)); };
        const qint32 c = pRgb(channel(txtRed), channel(txtGreen), channel(txtBlue));
        mHsb.Hue = -1;
        setColor(c);
        pRefreshAll();
    } else if (kind == QLatin1String("hsb")) {
        mHsb = {pClamp(pLeadingNumber(txtHue->text()), 0, 359),
                pClamp(pLeadingNumber(txtSat->text()), 0, 100),
                pClamp(pLeadingNumber(txtBri->text()), 0, 100)};
        setColor(pHsbToRgb(mHsb));
        pInvalidate();
    }
}

void fOB_ColorPicker::spin(QLineEdit* box, int step, double low, double high) {
    const double v = pClamp(pLeadingNumber(box->text()) + step, low, high);
    box->setText(QString::number(v));
    tmrKeyboard_Timer();
}
