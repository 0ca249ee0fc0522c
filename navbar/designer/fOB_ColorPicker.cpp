/*
 * Runs a modal colour picker in which a field, a bar, number boxes and spin buttons all edit one
 * colour, held as mColor_ (RGB) and mHsb_ (fractional HSB). Mouse picks go through pPick, typing
 * through pQueueTyped and the keyboard timer, and both end in setColor, which rewrites the boxes
 * and asks images_ for pictures of the current mode. A negative mHsb_.Hue is the signal to derive
 * HSB from the RGB value; otherwise the HSB already set is kept. Painting is separate: setColor
 * draws nothing on the form, so its callers follow it with an update or repaint. Init opens the
 * dialog and reports the result.
 */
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

// The colour goes into the Window role, which a label shows only with autoFillBackground on;
// buildControls turns that on for both swatches.
void setSwatch(QLabel* label, qint32 rgb) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, qColour(rgb));
    label->setPalette(pal);
}

// Creates a child at its designed place; the parent owns it. The text becomes a caption on buttons
// and labels or a title on group boxes, and is ignored for other types such as QLineEdit.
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

// maxLength also cuts text set by the program, so it must fit the longest value shown: 3 is enough
// for the CMYK figures, which end at 255.
QLineEdit* makeBox(QWidget* parent, const char* name, QPoint at, int width, int maxLength, bool readOnly) {
    QLineEdit* box = make<QLineEdit>(parent, name, QRect(at, QSize(width, 21)));
    box->setMaxLength(maxLength);
    box->setReadOnly(readOnly);
    return box;
}

} // namespace

// The order matters: Form_Load measures and moves widgets that buildControls creates, and its
// layout pass reads the form size set by resize.
fOB_ColorPicker::fOB_ColorPicker(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("fOB_ColorPicker"));
    setSizable(true);
    setWindowTitle(Caption);
    resize(493, 290);
    buildControls();
    Form_Load();
}

fOB_ColorPicker::~fOB_ColorPicker() = default;

// One parentless picker is shared by all callers and created on first use. The QPointer turns null
// if the form is deleted, so the next call builds a new one instead of returning a dangling
// reference.
fOB_ColorPicker& fOB_ColorPicker::instance() {
    static QPointer<fOB_ColorPicker> one;
    if (!one) one = new fOB_ColorPicker();
    return *one;
}

void fOB_ColorPicker::buildControls() {
    imgRect_ = make<QWidget>(this, "imgRect", QRect(12, 12, 234, 252));
    imgBar_ = make<QWidget>(this, "imgBar", QRect(256, 12, 26, 252));
    // Both areas are bare widgets that paint nothing, so the picture paintEvent draws on the form
    // behind them shows through. They exist for their geometry, cursor and mouse events, which
    // eventFilter handles.
    for (QWidget* area : {imgRect_, imgBar_}) {
        area->setCursor(Qt::CrossCursor);
        area->installEventFilter(this);
    }
    chkWebSafe_ =
        make<QCheckBox>(this, "chkWebSafe", QRect(12, 269, 110, 18), QStringLiteral("Web colors only"));
    // The designed width cuts the text in wider fonts: the box grows to its text and the next
    // one moves along.
    chkWebSafe_->resize(std::max(chkWebSafe_->width(), chkWebSafe_->sizeHint().width()),
                        chkWebSafe_->height());
    // With the first box at its designed 110 pixels, its right edge is 121 and this one starts at
    // 128; a wider first box pushes it further. pLayout later places it directly after the first
    // box.
    chkAccel_ = make<QCheckBox>(this, "chkAccel",
                                QRect(std::max(122, chkWebSafe_->geometry().right() + 7), 269, 130, 18),
                                QStringLiteral("Accelerate display"));
    chkAccel_->resize(std::max(chkAccel_->width(), chkAccel_->sizeHint().width()), chkAccel_->height());
    // Ticked here to agree with the setAccelerate(true) call in Form_Load, which also enables and
    // shows the box.
    chkAccel_->setChecked(true);
    chkAccel_->setEnabled(false);
    chkAccel_->hide();

    fraColors_ = make<QGroupBox>(this, "fraColors", QRect(302, 5, 101, 61), QStringLiteral("Reference"));
    picReference_ = make<platform::ui::PictureBox>(fraColors_, "picReference", QRect(12, 16, 57, 37));
    picReference_->setBorderStyle(0);
    picReference_->setAutoRedraw(true);
    // The swatches get no size yet; Form_Load divides the reference box between them.
    labOld_ = make<QLabel>(picReference_, "labOld", QRect());
    labNew_ = make<QLabel>(picReference_, "labNew", QRect());
    for (QLabel* l : {labOld_, labNew_})
        l->setAutoFillBackground(true);
    labOld_->installEventFilter(this);

    cmdOk_ = make<QPushButton>(this, "cmdOk", QRect(410, 10, 73, 21), QStringLiteral("OK"));
    cmdCancel_ = make<QPushButton>(this, "cmdCancel", QRect(410, 36, 73, 21), QStringLiteral("Cancel"));
    setDefaultButton(cmdOk_);
    setCancelButton(cmdCancel_);

    fraNumeric_ = make<QGroupBox>(this, "fraNumeric", QRect(302, 71, 181, 201), QStringLiteral("Components"));
    // Two containers split the frame so that pLayout can hide the lower one, with the read-only
    // figures, when the window is too low.
    Picture1_ = make<QWidget>(fraNumeric_, "Picture1", QRect(4, 20, 173, 72));
    picAdditional_ = make<QWidget>(fraNumeric_, "picAdditional", QRect(4, 96, 173, 101));

    const int rows[] = {0, 24, 48};
    // Radio buttons exclude each other only among siblings, so all six must stay in Picture1_.
    // mode() relies on at most one being checked.
    optHue_ = make<QRadioButton>(Picture1_, "optHue", QRect(0, rows[0], 30, 21), QStringLiteral("&H"));
    optSat_ = make<QRadioButton>(Picture1_, "optSat", QRect(0, rows[1], 30, 21), QStringLiteral("&S"));
    optBri_ = make<QRadioButton>(Picture1_, "optBri", QRect(0, rows[2], 30, 21), QStringLiteral("&B"));
    optRed_ = make<QRadioButton>(Picture1_, "optRed", QRect(92, rows[0], 30, 21), QStringLiteral("&R"));
    optGreen_ = make<QRadioButton>(Picture1_, "optGreen", QRect(92, rows[1], 30, 21), QStringLiteral("&G"));
    optBlue_ = make<QRadioButton>(Picture1_, "optBlue", QRect(92, rows[2], 30, 21), QStringLiteral("&B"));
    optHue_->setChecked(true);
    txtHue_ = makeBox(Picture1_, "txtHue", {32, rows[0]}, 28, 6, false);
    txtSat_ = makeBox(Picture1_, "txtSat", {32, rows[1]}, 28, 6, false);
    txtBri_ = makeBox(Picture1_, "txtBri", {32, rows[2]}, 28, 6, false);
    txtRed_ = makeBox(Picture1_, "txtRed", {124, rows[0]}, 28, 6, false);
    txtGreen_ = makeBox(Picture1_, "txtGreen", {124, rows[1]}, 28, 6, false);
    txtBlue_ = makeBox(Picture1_, "txtBlue", {124, rows[2]}, 28, 6, false);
    updHue_ = make<ctxUpDown>(Picture1_, "updHue", QRect(60, rows[0], 17, 21));
    updSat_ = make<ctxUpDown>(Picture1_, "updSat", QRect(60, rows[1], 17, 21));
    updBri_ = make<ctxUpDown>(Picture1_, "updBri", QRect(60, rows[2], 17, 21));
    updRed_ = make<ctxUpDown>(Picture1_, "updRed", QRect(152, rows[0], 17, 21));
    updGreen_ = make<ctxUpDown>(Picture1_, "updGreen", QRect(152, rows[1], 17, 21));
    updBlue_ = make<ctxUpDown>(Picture1_, "updBlue", QRect(152, rows[2], 17, 21));
    // The picker keeps its pixel layout (its field is measured in colour steps); the units
    // and the check box are wide enough for a desktop font wider than the one it was drawn in.
    make<QLabel>(Picture1_, "lblH", QRect(78, rows[0], 14, 21), QStringLiteral("\u00B0"));
    make<QLabel>(Picture1_, "Label1", QRect(78, rows[1], 14, 21), QStringLiteral("%"));
    make<QLabel>(Picture1_, "Label2", QRect(78, rows[2], 14, 21), QStringLiteral("%"));

    // The Lab, CMYK and hex boxes are output only: setColor fills them and no signal is connected
    // to them.
    txtLabLuminance_ = makeBox(picAdditional_, "txtLabLuminance", {36, 4}, 44, 6, true);
    txtLabA_ = makeBox(picAdditional_, "txtLabA", {36, 28}, 44, 6, true);
    txtLabB_ = makeBox(picAdditional_, "txtLabB", {36, 52}, 44, 6, true);
    make<QLabel>(picAdditional_, "lblL", QRect(20, 4, 16, 21), QStringLiteral("L:"));
    make<QLabel>(picAdditional_, "lblA", QRect(20, 28, 16, 21), QStringLiteral("a:"));
    make<QLabel>(picAdditional_, "lblB", QRect(20, 52, 16, 21), QStringLiteral("b:"));
    txtCyan_ = makeBox(picAdditional_, "txtCyan", {128, 4}, 36, 3, true);
    txtMagenta_ = makeBox(picAdditional_, "txtMagenta", {128, 28}, 36, 3, true);
    txtYellow_ = makeBox(picAdditional_, "txtYellow", {128, 52}, 36, 3, true);
    txtBlack_ = makeBox(picAdditional_, "txtBlack", {128, 76}, 36, 3, true);
    make<QLabel>(picAdditional_, "lblC", QRect(112, 4, 16, 21), QStringLiteral("C:"));
    make<QLabel>(picAdditional_, "lblM", QRect(112, 28, 16, 21), QStringLiteral("M:"));
    make<QLabel>(picAdditional_, "lblY", QRect(112, 52, 16, 21), QStringLiteral("Y:"));
    make<QLabel>(picAdditional_, "lblK", QRect(112, 76, 16, 21), QStringLiteral("K:"));
    txtNewColor_ = makeBox(picAdditional_, "txtNewColor", {36, 80}, 60, 32767, true);
    make<QLabel>(picAdditional_, "lblHash", QRect(20, 80, 16, 21), QStringLiteral("#"));

    tmrKeyboard_.setObjectName(QStringLiteral("tmrKeyboard"));
    // pQueueTyped restarts this interval on each change, so typed text is applied half a second
    // after the last keystroke rather than at each digit.
    tmrKeyboard_.setInterval(500);
    connect(&tmrKeyboard_, &QTimer::timeout, this, &fOB_ColorPicker::tmrKeyboard_Timer);

    connect(cmdOk_, &QPushButton::clicked, this, [this] { closeWith(true); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { closeWith(false); });
    // clicked comes from the user and not from setChecked. A new mode keeps the colour but needs
    // other field and bar images, hence the full refresh.
    for (QRadioButton* o : {optHue_, optSat_, optBri_, optRed_, optGreen_, optBlue_})
        connect(o, &QRadioButton::clicked, this, [this] { pRefreshAll(); });
    for (QLineEdit* t : {txtHue_, txtSat_, txtBri_})
        connect(t, &QLineEdit::textChanged, this, [this] {
            // textChanged also fires for text set by code. mUpdating_ keeps setColor's own writes
            // from being queued as typing, while the write in spin is meant to pass and set the
            // kind.
            if (!mUpdating_) pQueueTyped(QStringLiteral("hsb"));
        });
    for (QLineEdit* t : {txtRed_, txtGreen_, txtBlue_})
        connect(t, &QLineEdit::textChanged, this, [this] {
            if (!mUpdating_) pQueueTyped(QStringLiteral("rgb"));
        });
    // The highest value of each box, with 0 as the lowest. Hue ends at 359, since 360 would be the
    // same angle as 0.
    const std::tuple<ctxUpDown*, QLineEdit*, double> spins[] = {
        {updHue_, txtHue_, 359}, {updSat_, txtSat_, 100},     {updBri_, txtBri_, 100},
        {updRed_, txtRed_, 255}, {updGreen_, txtGreen_, 255}, {updBlue_, txtBlue_, 255}};
    for (auto [upd, box, high] : spins)
        connect(upd, &ctxUpDown::Change, this, [this, box, high](int step) { spin(box, step, 0, high); });
    // Switching this on snaps the current colour through setColor. Switching it off keeps the
    // snapped colour, because the earlier one is not stored.
    connect(chkWebSafe_, &QCheckBox::clicked, this, [this] {
        mWebSafe_ = chkWebSafe_->isChecked();
        chkAccel_->setEnabled(!mWebSafe_);
        pRefreshAll();
    });
    connect(chkAccel_, &QCheckBox::clicked, this, [this] {
        // The field images go before the setting changes, so none made under the old setting
        // remain when pRefreshAll asks for new ones.
        images_.DropFieldImages();
        images_.setAccelerate(chkAccel_->isChecked());
        pRefreshAll();
    });
}

void fOB_ColorPicker::Form_Load() {
    // The reference swatches: old colour above, new below, in a sunken black-lined box.
    const int w = picReference_->width(), h = picReference_->height();
    // For the 57 by 37 box, h / 2 is 18: the old swatch covers rows 2 to 17 and the new one rows
    // 18 to 34, leaving a two-pixel border for the edge and frame drawn below.
    labOld_->setGeometry(2, 2, w - 4, (h / 2) - 2);
    labNew_->setGeometry(2, h / 2, w - 4, h - (h / 2) - 2);
    {
        // mem is given the address of ctx, so ctx is declared first and destroyed last.
        OBDeviceContext ctx(&picReference_->image());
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
        // The lines start on rows 0 to 3 and shorten towards the middle, so each triangle has its
        // tip on row 3. pPaintPicker subtracts that 3 to put the tips on the marked row.
        for (int i = 0; i <= 3; ++i) {
            mem.DrawLine(i, i, i, 7 - i);
            mem.DrawLine(28 - i, i, 28 - i, 7 - i);
        }
        mArrowIcon_ = mem.ExtractIcon(0xFF00FF);
    }

    // Must be read before pLayout, which may shrink the frame. A non-zero value also tells
    // resizeEvent that the controls are ready.
    mSavedFrameHeight_ = fraNumeric_->height();
    pLayout();

    // Our drawing surface always has the gradient fill.
    images_.setAccelerate(true);
    chkAccel_->setEnabled(true);
    chkAccel_->show();

    // With nothing typed, the first timeout finds an empty tag and only stops the timer.
    tmrKeyboard_.start();
}

// Read from the buttons at each call, so there is no stored mode to keep in step. Hue is the
// answer when no other button is checked.
ColorImages::Mode fOB_ColorPicker::mode() const {
    if (optSat_->isChecked()) return ColorImages::SaturationMode;
    if (optBri_->isChecked()) return ColorImages::BrightnessMode;
    if (optRed_->isChecked()) return ColorImages::RedMode;
    if (optGreen_->isChecked()) return ColorImages::GreenMode;
    if (optBlue_->isChecked()) return ColorImages::BlueMode;
    return ColorImages::HueMode;
}

// Returns true and writes result only after OK; cancelling and a caught exception both return
// false and leave result untouched. A colour of -1 opens the picker on black.
bool fOB_ColorPicker::Init(qint32 colour, qint32& result) {
    try {
        const qint32 c = colour == -1 ? 0 : pTranslateColor(colour);
        // Forces HSB to be derived from the new colour instead of keeping values from an earlier
        // use of the shared form.
        mHsb_.Hue = -1;
        setSwatch(labOld_, c);
        mOldColor_ = c;
        setColor(c);
        pRefreshAll();
        // Cleared just before showing, because closeWith only ever sets it to true; an OK from an
        // earlier run would otherwise count again.
        mOk_ = false;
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
    if (!mOk_) return false;
    result = mColor_;
    return true;
}

// Hides the form instead of deleting it, so instance() can hand it out again with its images and
// settings.
void fOB_ColorPicker::closeWith(bool ok) {
    if (ok) mOk_ = true;
    hide();
    platform::msgloop::DoEvents();
}

// Callers set mHsb_ first, either to the HSB that value was computed from or with Hue at -1 to
// have it derived. In web-safe mode the value is snapped before anything else, so the comparison
// and the boxes see the snapped colour.
void fOB_ColorPicker::setColor(qint32 value) {
    if (mWebSafe_) value = pWebSnap(images_.webTable(), value);
    // HSB is compared as well as RGB because different HSB values can give one colour: at
    // brightness 0 every hue is black, yet the markers and the hue box still have to move.
    if (pSameHsb(mLastHsb_, mHsb_) && value == mColor_) return;
    mColor_ = value;
    mLastHsb_ = mHsb_;
    setSwatch(labNew_, value);

    mUpdating_ = true;
    pSetBoxText(txtRed_, QString::number(pRed(value)));
    pSetBoxText(txtGreen_, QString::number(pGreen(value)));
    pSetBoxText(txtBlue_, QString::number(pBlue(value)));
    // An HSB supplied by the caller is kept, fractions included. Deriving it each time would lose
    // the hue whenever a drag passes through grey or black, where RGB holds none.
    if (mHsb_.Hue < 0) mHsb_ = pRgbToHsb(value);
    pSetBoxText(txtHue_, QString::number(pRound(mHsb_.Hue)));
    pSetBoxText(txtSat_, QString::number(pRound(mHsb_.Saturation)));
    pSetBoxText(txtBri_, QString::number(pRound(mHsb_.Brightness)));
    // Cyan is in the lowest byte and black in the highest. The boxes show these bytes as 0 to 255,
    // not as percentages.
    const quint32 cmyk = pRgbToCmyk(value);
    pSetBoxText(txtCyan_, QString::number(cmyk & 0xFF));
    pSetBoxText(txtMagenta_, QString::number((cmyk >> 8) & 0xFF));
    pSetBoxText(txtYellow_, QString::number((cmyk >> 16) & 0xFF));
    pSetBoxText(txtBlack_, QString::number(cmyk >> 24));
    const LabValue lab = pXyzToLab(pRgbToXyz(value));
    pSetBoxText(txtLabLuminance_, pLabText(lab.L));
    pSetBoxText(txtLabA_, pLabText(lab.a));
    pSetBoxText(txtLabB_, pLabText(lab.b));
    pSetBoxText(txtNewColor_, pHexForm(value));
    mUpdating_ = false;

    switch (mode()) {
    case ColorImages::HueMode:
        // The hue field spans all saturations and brightnesses, so its images depend on the hue
        // alone and the other two are passed as constants.
        images_.pUpdateHueImages({mHsb_.Hue, 100, 100}, mWebSafe_);
        break;
    case ColorImages::SaturationMode:
        images_.pUpdateSatImages(mHsb_, mWebSafe_);
        break;
    case ColorImages::BrightnessMode:
        images_.pUpdateBriImages(mHsb_, mWebSafe_);
        break;
    case ColorImages::RedMode:
        images_.pUpdateRedImages(value, mWebSafe_);
        break;
    case ColorImages::GreenMode:
        images_.pUpdateGreenImages(value, mWebSafe_);
        break;
    case ColorImages::BlueMode:
        images_.pUpdateBlueImages(value, mWebSafe_);
        break;
    }
}

void fOB_ColorPicker::pSetBoxText(QLineEdit* box, const QString& text) {
    box->setText(text);
    // A box without focus has its text selected, ready to be replaced. The box being typed in is
    // left alone, since a selection there would make the next key wipe the number.
    if (box != focusWidget()) box->setSelection(0, int(text.size()));
}

// Setting mColor_ to -1 defeats the unchanged test in setColor, so boxes and images are rebuilt
// even for the same colour. HSB is derived afresh from RGB, so do not call this where an exact HSB
// must survive.
void fOB_ColorPicker::pRefreshAll() {
    const qint32 c = mColor_;
    mHsb_.Hue = -1;
    mColor_ = -1;
    setColor(c);
    pInvalidate();
}

void fOB_ColorPicker::pInvalidate() {
    update();
}

void fOB_ColorPicker::pLayout() {
    // At the designed 493 by 290 this gives (493 - 181 - 16 - 60) / 6 = 39, six of which make the
    // 234-pixel field, and a height of 290 - 20 - 18 = 252.
    const int seg = (width() - fraNumeric_->width() - 16 - 60) / 6;
    const int height = this->height() - 20 - chkWebSafe_->height();
    // Too small a window (minimised, say) keeps the field it had until it grows again.
    if (images_.setGeometry(seg, height)) {
        imgRect_->setGeometry(12, 12, images_.FieldWidth(), images_.FieldHeight());
        imgBar_->setGeometry(images_.FieldWidth() + 22, 12, 26, images_.BarHeight());
    }
    // QRect's bottom() and right() are the last pixel inside, hence the + 1 before each gap: 12 +
    // 252 - 1 = 263, and 263 + 1 + 5 gives the designed 269.
    chkWebSafe_->move(imgRect_->x(), imgRect_->geometry().bottom() + 1 + 5);
    chkAccel_->move(chkWebSafe_->x() + chkWebSafe_->width(), chkWebSafe_->y());
    const int x = imgBar_->geometry().right() + 1 + 20;
    fraColors_->move(x, 5);
    fraNumeric_->move(x, fraColors_->geometry().bottom() + 1 + 5);
    const int x2 = fraNumeric_->geometry().right() + 1 - cmdCancel_->width();
    cmdOk_->move(x2, 10);
    cmdCancel_->move(x2, cmdOk_->geometry().bottom() + 1 + 5);
    // The frame's top is at 71 and its full height is 201, so a window lower than 272 pixels cuts
    // the frame to its upper part. The saved height is compared, not the current one, so the frame
    // opens again when the window grows.
    if (fraNumeric_->y() + mSavedFrameHeight_ > this->height()) {
        fraNumeric_->resize(fraNumeric_->width(), picAdditional_->y());
        picAdditional_->hide();
    } else {
        fraNumeric_->resize(fraNumeric_->width(), mSavedFrameHeight_);
        picAdditional_->show();
    }
    pRefreshAll();
}

void fOB_ColorPicker::resizeEvent(QResizeEvent* e) {
    Form::resizeEvent(e);
    // Before Form_Load has saved the height there is no finished set of controls to lay out.
    if (mSavedFrameHeight_) pLayout();
}

// The whole picture is composed in backBuffer_ and copied in one step, so half-drawn edges and
// markers do not flicker during a drag.
void fOB_ColorPicker::paintEvent(QPaintEvent*) {
    pPaintPicker();
    QPainter p(this);
    p.drawImage(0, 0, backBuffer_);
}

void fOB_ColorPicker::pPaintPicker() {
    OBMemDC mem;
    mem.Init(width(), height());
    mem.Cls(qint32(platform::ui::fromQColor(palette().color(QPalette::Window))));

    const int FX = imgRect_->x(), FY = imgRect_->y();
    const int W = images_.FieldWidth(), H = images_.FieldHeight(), HB = images_.BarHeight();
    mem.DrawEdge(FX - 2, FY - 2, FX + W + 2, FY + H + 2, 2, 15);
    mem.FrameRect(FX - 1, FY - 1, FX + W + 1, FY + H + 1, 0);
    if (images_.FieldImage()) mem.PaintPicture(images_.FieldImage(), FX, FY);

    const int BX = imgBar_->x(), BY = imgBar_->y();
    // The bar image starts 5 pixels inside imgBar_, with the frame and edge around it. The
    // 29-pixel marker is painted from BX - 2, which puts its tips at BX + 1 and BX + 23, on either
    // side of the edge.
    mem.DrawEdge(BX + 3, BY - 2, BX + 23, BY + HB + 2, 2, 15);
    mem.FrameRect(BX + 4, BY - 1, BX + 22, BY + HB + 1, 0);
    if (images_.BarImage()) mem.PaintPicture(images_.BarImage(), BX + 5, BY);

    const int R = pRed(mColor_), G = pGreen(mColor_), B = pBlue(mColor_);
    const double hue = mHsb_.Hue, sat = mHsb_.Saturation, bri = mHsb_.Brightness;
    // Rounds the product and then divides: for a field 234 wide and saturation 50, 233 * 50 / 100
    // gives 116. Using the size minus one keeps the largest value on the last pixel.
    auto scaled = [](double a, double b, int div) { return pRound(a * b) / div; };
    int mx = FX, my = FY, by = BY;
    // Each case is the inverse of the matching one in pPick, so axes must be changed in both
    // places. Vertical scales run upwards, with the largest value on the top row.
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
    // Subtracting from 0xFFFFFF inverts each channel without borrowing between them. Three rings
    // of alternating colour keep the marker visible on light and dark parts of the field.
    const qint32 contrast = pMarkerContrast(mColor_), inverse = 0xFFFFFF - contrast;
    mem.DrawEllipse(mx - 3, my - 3, mx + 3, my + 3, inverse, OBPen());
    mem.DrawEllipse(mx - 4, my - 4, mx + 4, my + 4, contrast, OBPen());
    mem.DrawEllipse(mx - 5, my - 5, mx + 5, my + 5, inverse, OBPen());
    if (mArrowIcon_) mem.PaintPicture(mArrowIcon_, BX - 2, by - 3);
    fieldMarker_ = {mx, my};
    barMarkerY_ = by;
    backBuffer_ = mem.Image()->image();
}

bool fOB_ColorPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labOld_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // setColor alone would keep the current HSB beside the restored colour; pRefreshAll
            // then derives HSB from that colour and schedules the repaint.
            setColor(mOldColor_);
            pRefreshAll();
        }
        return Form::eventFilter(watched, event);
    }
    if (watched != imgRect_ && watched != imgBar_) return Form::eventFilter(watched, event);
    const Kind where = watched == imgRect_ ? Kind::Field : Kind::Bar;
    // Each area has its own drag flag, bound by reference so that the cases below serve both.
    bool& drag = where == Kind::Field ? mFieldDrag_ : mBarDrag_;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The toolkit reports the second press of a double click as the double click itself.
        drag = true;
        pPick(where, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (event->type() == QEvent::MouseButtonDblClick && where == Kind::Field) cmdOk_->click();
        return true;
    case QEvent::MouseMove:
        // Qt keeps sending moves to the pressed widget when the pointer leaves it, so positions
        // can lie outside the area; pPick clamps them.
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

// Turns a position within the field or bar into a colour. In the HSB modes mHsb_ is changed and
// RGB follows from it; in the RGB modes the channels are changed and HSB is derived.
void fOB_ColorPicker::pPick(Kind where, QPoint pos) {
    const double x = pos.x(), y = pos.y();
    const double W1 = images_.FieldWidth() - 1, H1 = images_.FieldHeight() - 1, HB1 = images_.BarHeight() - 1;
    const ColorImages::Mode m = mode();
    if (m == ColorImages::HueMode || m == ColorImages::SaturationMode || m == ColorImages::BrightnessMode) {
        if (where == Kind::Bar) {
            // The top of the bar is 359 and the bottom 0: with a bar 252 high, y = 125 gives 359 -
            // 125 * 359 / 251, about 180.2. The fraction stays in mHsb_ and only the box shows it
            // rounded.
            if (m == ColorImages::HueMode) mHsb_.Hue = 359 - pClamp(y * 359 / HB1, 0, 359);
            if (m == ColorImages::SaturationMode) mHsb_.Saturation = 100 - pClamp(y * 100 / HB1, 0, 100);
            if (m == ColorImages::BrightnessMode) mHsb_.Brightness = 100 - pClamp(y * 100 / HB1, 0, 100);
        } else if (m == ColorImages::HueMode) {
            mHsb_.Saturation = pClamp(x * 100 / W1, 0, 100);
            mHsb_.Brightness = 100 - pClamp(y * 100 / H1, 0, 100);
        } else {
            mHsb_.Hue = pClamp(x * 359 / W1, 0, 359);
            if (m == ColorImages::SaturationMode)
                mHsb_.Brightness = 100 - pClamp(y * 100 / H1, 0, 100);
            else
                mHsb_.Saturation = 100 - pClamp(y * 100 / H1, 0, 100);
        }
        setColor(pHsbToRgb(mHsb_));
    } else {
        int rgb[3] = {pRed(mColor_), pGreen(mColor_), pBlue(mColor_)};
        // Index of the channel the bar controls; the field sets the other two.
        const int fixed = m == ColorImages::RedMode ? 0 : (m == ColorImages::GreenMode ? 1 : 2);
        if (where == Kind::Bar) {
            rgb[fixed] = pRound(255 - pClamp(y * 255 / HB1, 0, 255));
        } else {
            // Across: green for the red field, red otherwise; up: green for the blue field.
            const int across = fixed == 0 ? 1 : 0, up = fixed == 2 ? 1 : 2;
            rgb[across] = pRound(pClamp(x * 255 / W1, 0, 255));
            rgb[up] = pRound(255 - pClamp(y * 255 / H1, 0, 255));
        }
        // The old HSB no longer fits the edited channels, so setColor has to derive it.
        mHsb_.Hue = -1;
        setColor(pRgb(rgb[0], rgb[1], rgb[2]));
    }
    // Paints at once instead of queueing an update, so the markers follow the pointer during a
    // drag.
    repaint();
}

void fOB_ColorPicker::pQueueTyped(const QString& kind) {
    if (!tmrKeyboardTag_.isEmpty() && tmrKeyboardTag_ != kind) {
        // The other kind was typed first: apply it now, then keep what is being typed.
        auto* focused = qobject_cast<QLineEdit*>(focusWidget());
        // Applying the waiting kind makes setColor rewrite all the boxes, including the one being
        // typed in, so its text is saved and put back. That setText queues the new kind again, and
        // since the tag is empty by then the call does not nest further.
        const QString text = focused ? focused->text() : QString();
        tmrKeyboard_Timer();
        if (focused) focused->setText(text);
    }
    tmrKeyboardTag_ = kind;
    tmrKeyboard_.stop();
    tmrKeyboard_.start();
}

// Applies what was typed; spin and pQueueTyped also call it directly. The tag is copied and
// cleared first, so an empty tag makes the call do nothing but stop the timer.
void fOB_ColorPicker::tmrKeyboard_Timer() {
    const QString kind = tmrKeyboardTag_;
    tmrKeyboard_.stop();
    tmrKeyboardTag_.clear();
    if (kind == QLatin1String("rgb")) {
        // Text is clamped, not refused: 300 becomes 255. The refresh below rewrites the box even
        // if the colour was already at 255.
        auto channel = [](QLineEdit* box) { return pRound(pClamp(pLeadingNumber(box->text()), 0, 255)); };
        const qint32 c = pRgb(channel(txtRed_), channel(txtGreen_), channel(txtBlue_));
        mHsb_.Hue = -1;
        setColor(c);
        pRefreshAll();
    } else if (kind == QLatin1String("hsb")) {
        mHsb_ = {pClamp(pLeadingNumber(txtHue_->text()), 0, 359),
                 pClamp(pLeadingNumber(txtSat_->text()), 0, 100),
                 pClamp(pLeadingNumber(txtBri_->text()), 0, 100)};
        // No pRefreshAll here, because it would derive HSB from the rounded RGB: hue 200 with
        // saturation 0 is a grey, and the typed 200 would be lost.
        setColor(pHsbToRgb(mHsb_));
        pInvalidate();
    }
}

// Steps from the number in the box and stops at the limits: hue 359 plus 1 stays 359. The setText
// call raises textChanged, which queues the box's kind, and the direct timer call then applies it
// without the half-second wait.
void fOB_ColorPicker::spin(QLineEdit* box, int step, double low, double high) {
    const double v = pClamp(pLeadingNumber(box->text()) + step, low, high);
    box->setText(QString::number(v));
    tmrKeyboard_Timer();
}
