#include "ctxOutlookBar.h"

#include "BagReads.h"
#include "OBBarCommon.h"
#include "OBMemDC.h"
#include "modOB_ErrorHandling.h"
#include "modOB_Globals.h"
#include "platform/com/ComError.h"
#include "platform/ui/Twips.h"

#include <QElapsedTimer>
#include <QStyle>
#include <QThread>

using namespace OBBarCommon;
using platform::ui::OleFont;
using platform::ui::OleFontPtr;
using platform::ui::PropertyBag;

namespace {

constexpr qint32 Shadow = qint32(0x80000010);
constexpr qint32 Face = qint32(0x8000000F);
constexpr qint32 Window = qint32(0x80000005);
constexpr qint32 Highlight = qint32(0x8000000D);

// One row of the default formats: property-bag name, format name, parent and settings.
struct FormatRow {
    const char* key;
    const char* name;
    int parent; // -1: none
    qint32 border, fill, hor, vert, borderColor, color, second, alpha;
};

const FormatRow kRows[ctxOutlookBar::FormatCount] = {
    {"FormatControl", "Control", -1, 2, 6, 1, 1, Shadow, Face, Window, 214},
    {"FormatGroup", "Group", ctxOutlookBar::FmtContrl, 2, 0, 1, -1, Shadow, Face, Face, 0},
    {"FormatGroupHover", "Hover", ctxOutlookBar::FmtGrpNrm, 3, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatGroupPressed", "Pressed", ctxOutlookBar::FmtGrpNrm, 3, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatGroupSelected", "Selected", ctxOutlookBar::FmtGrpNrm, -1, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatItem", "Item", ctxOutlookBar::FmtContrl, 0, 4, 0, 1, Shadow, Face, Face, 0},
    {"FormatItemLargeIcons", "Item (in Large Icons)", ctxOutlookBar::FmtContrl, 0, 4, 1, 1, Shadow, Face,
     Face, 0},
    {"FormatItemHover", "Hover", ctxOutlookBar::FmtItmNrm, -1, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatItemPressed", "Pressed", ctxOutlookBar::FmtItmNrm, -1, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatItemSelected", "Selected", ctxOutlookBar::FmtItmNrm, -1, -1, -1, -1, Shadow, Face, Face, 0},
    {"FormatSmallIcon", "Small Icon", ctxOutlookBar::FmtContrl, 0, 4, 0, 1, Shadow, Face, Face, 0},
    {"FormatSmallIconHover", "Hover", ctxOutlookBar::FmtSIcNrm, 1, 6, -1, -1, Highlight, Highlight, Window,
     70},
    {"FormatSmallIconPressed", "Pressed", ctxOutlookBar::FmtSIcNrm, 1, 6, -1, -1, Highlight, Highlight,
     Window, 121},
    {"FormatSmallIconSelected", "Selected", ctxOutlookBar::FmtSIcNrm, 1, 6, -1, -1, Highlight, Highlight,
     Window, 70},
    {"FormatLargeIcon", "Large Icon", ctxOutlookBar::FmtContrl, 0, 4, 1, 0, Shadow, Face, Face, 0},
    {"FormatLargeIconHover", "Hover", ctxOutlookBar::FmtLIcNrm, 1, 6, -1, -1, Highlight, Highlight, Window,
     70},
    {"FormatLargeIconPressed", "Pressed", ctxOutlookBar::FmtLIcNrm, 1, 6, -1, -1, Highlight, Highlight,
     Window, 121},
    {"FormatLargeIconSelected", "Selected", ctxOutlookBar::FmtLIcNrm, 1, 6, -1, -1, Highlight, Highlight,
     Window, 70},
};

// Each rendered entry: the stored format and the entry it is rendered over (-1 none).
struct RenderRow {
    int format;
    int over;
};

const RenderRow kRender[ctxOutlookBar::RenderedCount] = {
    {ctxOutlookBar::FmtContrl, -1},
    {ctxOutlookBar::FmtGrpNrm, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtGrpHvr, ctxOutlookBar::RndGrpNrm},
    {ctxOutlookBar::FmtGrpPrs, ctxOutlookBar::RndGrpNrm},
    {ctxOutlookBar::FmtGrpSel, ctxOutlookBar::RndGrpNrm},
    {ctxOutlookBar::FmtItmNrm, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtItmLrg, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtItmHvr, ctxOutlookBar::RndItmNrm},
    {ctxOutlookBar::FmtItmHvr, ctxOutlookBar::RndItmLrg},
    {ctxOutlookBar::FmtItmPrs, ctxOutlookBar::RndItmNrm},
    {ctxOutlookBar::FmtItmPrs, ctxOutlookBar::RndItmLrg},
    {ctxOutlookBar::FmtItmSel, ctxOutlookBar::RndItmNrm},
    {ctxOutlookBar::FmtItmSel, ctxOutlookBar::RndItmLrg},
    {ctxOutlookBar::FmtSIcNrm, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtSIcHvr, ctxOutlookBar::RndSIcNrm},
    {ctxOutlookBar::FmtSIcPrs, ctxOutlookBar::RndSIcNrm},
    {ctxOutlookBar::FmtSIcSel, ctxOutlookBar::RndSIcNrm},
    {ctxOutlookBar::FmtLIcNrm, ctxOutlookBar::RndContrl},
    {ctxOutlookBar::FmtLIcHvr, ctxOutlookBar::RndLIcNrm},
    {ctxOutlookBar::FmtLIcPrs, ctxOutlookBar::RndLIcNrm},
    {ctxOutlookBar::FmtLIcSel, ctxOutlookBar::RndLIcNrm},
};
} // namespace

ctxOutlookBar::ctxOutlookBar(QWidget* parent) : QWidget(parent) {
    quietly([&] {
        mTop_ = std::make_shared<OBButton>();
        mTop_->setClass(2);
        mTop_->GetControl = [this](IOBControl*& c) { c = this; };
    });
    quietly([&] {
        mFont_ = pDefaultFont();
        connectFont();
        for (int i = 0; i < FormatCount; ++i) {
            const OBFormatDefPtr f = defaultFormat(FormatIndex(i));
            // Connected once built, so that building raises no redraw.
            connect(f.get(), &OBFormatDef::Changed, this, &ctxOutlookBar::pRefreshAfterChange);
        }
        connect(formats_[FmtContrl].get(), &OBFormatDef::ControlFont, this,
                [this](OleFontPtr& font) { font = pGetControlFont(); });
    });
    mHandCursor_ = QCursor(Qt::PointingHandCursor);
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clockNow_ = [timer] { return timer->elapsed(); };
    sleep_ = [](int ms) { QThread::msleep(ulong(ms)); };
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

ctxOutlookBar::~ctxOutlookBar() {
    // The subclasser holds this bar without keeping it alive.
    quietly([&] { pReleaseWindows(); });
    // A failure being handled when the bar goes stays as it was.
    modOB_ErrorHandling::RecordError(QString(), QString());
    quietly([&] {
        selectedGroup_.reset();
        selectedItem_.reset();
        if (mTop_ && mTop_->frGroupItems()) {
            mTop_->frGroupItems()->Clear();
            mTop_->frReleaseGroupItems();
        }
        mTop_.reset();
    });
    modOB_ErrorHandling::RestoreError();
}

OleFontPtr ctxOutlookBar::pDefaultFont() {
    auto f = std::make_shared<OleFont>();
    f->setName(QStringLiteral("Tahoma"));
    f->setSize(8);
    return f;
}

void ctxOutlookBar::connectFont() {
    disconnect(fontConnection_);
    fontConnection_ = connect(mFont_.get(), &OleFont::changed, this, [this] { pRefreshAfterChange(); });
}

// ---- refresh

void ctxOutlookBar::RefreshControl() {
    ++refreshRequests_;
    imageCurrent_ = false;
    update();
}

void ctxOutlookBar::notifyContainer() {
    emit propertyChanged();
}

void ctxOutlookBar::pCalcMetrics() {
    if (mLoadingProps_) return;
    rendered_.fill(nullptr);
    captionLines_.clear();
    quietly([&] {
        OBMemDC dc;
        dc.Init(0, 0);
        dc.setFont(*FormatControl()->Font());
        mLineHeight_ = dc.TextHeight(QStringLiteral("ABCH"));
        // The header height follows the control's font, not the header's own.
        mGroupHeight_ =
            dc.TextHeight(QStringLiteral("ABCH")) + 4 + 2 * FormatGroup()->Render(nullptr)->Padding();
    });
    mControlFont_.reset();
    quietly([&] { mArrowSize_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); });
    // Qt reports no hover rectangle or hover time: the usual 4 x 4 pixels and 400 ms.
    constexpr int hoverWidth = 4, hoverHeight = 4, hoverTime = 400;
    mHoverTolX_ = float((platform::ui::twipsPerPixelX() * hoverWidth) / 2);
    mHoverTolY_ = float((platform::ui::twipsPerPixelY() * hoverHeight) / 2);
    mHoverTime_ = 2 * hoverTime;
}

void ctxOutlookBar::pRefreshAfterChange() {
    quietly([&] { pCalcMetrics(); });
    quietly([&] { RefreshControl(); });
    quietly([&] { notifyContainer(); });
}

// ---- properties

void ctxOutlookBar::setAllowGroupDrag(bool v) {
    allowGroupDrag_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setAnimationSteps(qint32 v) {
    animationSteps_ = v < 1 || v > 100 ? 5 : v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setDropHighlightIdx(qint32 v) {
    if (v == dropHighlightIdx_) return;
    dropHighlightIdx_ = v;
    RefreshControl();
}

void ctxOutlookBar::setGroupHighlightIdx(qint32 v) {
    if (v == groupHighlightIdx_) return;
    groupHighlightIdx_ = v;
    RefreshControl();
}

void ctxOutlookBar::setFlatScrollArrows(bool v) {
    flatScrollArrows_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setFont(const OleFontPtr& v) {
    if (!v) return;
    mFont_ = modOB_Globals::CloneFont(*v);
    connectFont();
    pRefreshAfterChange();
}

void ctxOutlookBar::setLabelEdit(qint32 v) {
    labelEdit_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setMaskColor(qint32 v) {
    maskColor_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setOleDragMode(qint32 v) {
    oleDragMode_ = v;
    notifyContainer();
}

void ctxOutlookBar::setOleDropMode(qint32 v) {
    oleDropMode_ = v;
    setAcceptDrops(qint16(v) != 0);
    notifyContainer();
}

void ctxOutlookBar::setScrollItemsCount(qint32 v) {
    scrollItemsCount_ = v < 1 || v > 100 ? 2 : v;
    notifyContainer();
}

void ctxOutlookBar::setUseSystemFont(bool v) {
    useSystemFont_ = v;
    pRefreshAfterChange();
}

void ctxOutlookBar::setWrapText(bool v) {
    wrapText_ = v;
    pRefreshAfterChange();
}

std::shared_ptr<OBButtons> ctxOutlookBar::Groups() {
    return mTop_->GroupItems();
}

void ctxOutlookBar::setGroups(const std::shared_ptr<OBButtons>& v) {
    if (!v)
        platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet,
                                         QStringLiteral("ctxOutlookBar.Groups"));
    Groups()->setContents(v->Contents());
    pRefreshAfterChange();
}

void ctxOutlookBar::setSelectedGroup(const std::shared_ptr<OBButton>& v) {
    if (v == selectedGroup_) return;
    selectedGroup_ = v;
    RefreshControl();
    emit SelGroupChange();
    RefreshControl();
}

void ctxOutlookBar::setSelectedItem(const std::shared_ptr<OBButton>& v) {
    if (v == selectedItem_) return;
    selectedItem_ = v;
    RefreshControl();
    emit SelItemChange();
    RefreshControl();
}

// ---- formats

OleFontPtr ctxOutlookBar::pGetControlFont() {
    if (!mControlFont_) mControlFont_ = useSystemFont_ ? OBMemDC::SystemIconFont() : mFont_;
    return mControlFont_;
}

OBFormatDefPtr ctxOutlookBar::FormatControl() {
    const OBFormatDefPtr f = format(FmtContrl);
    f->setParentFont(pGetControlFont());
    return f;
}

OBFormatDefPtr ctxOutlookBar::format(FormatIndex i) {
    return defaultFormat(i);
}

void ctxOutlookBar::setFormat(FormatIndex i, const OBFormatDefPtr& v) {
    // Settings are copied, never the object; none re-applies the stored settings.
    const OBFormatDefPtr source = v ? v : defaultFormat(i);
    format(i)->setContents(source->Contents());
}

bool ctxOutlookBar::pCreateFormat(OBFormatDefPtr& member, const QString& name, const OBFormatDefPtr& parent,
                                  qint32 border, qint32 fillType, qint32 horAlignment, qint32 vertAlignment,
                                  qint32 borderColor, qint32 color, qint32 secondColor, qint32 alpha) {
    if (member) return false;
    member = std::make_shared<OBFormatDef>();
    OBFormatDef& f = *member;
    quietly([&] { f.setName(name); });
    quietly([&] { f.setParentFmt(parent); });
    quietly([&] { f.setBorder(border); });
    quietly([&] { f.setBorderColor(borderColor); });
    quietly([&] { f.BackGradient()->setGradientType(fillType); });
    quietly([&] { f.BackGradient()->setColor(color); });
    quietly([&] { f.BackGradient()->setSecondColor(secondColor); });
    quietly([&] { f.BackGradient()->setAlpha(alpha); });
    quietly([&] { f.setHorAlignment(horAlignment); });
    quietly([&] { f.setVertAlignment(vertAlignment); });
    return true;
}

OBFormatDefPtr ctxOutlookBar::defaultFormat(FormatIndex i) {
    if (formats_[i]) return formats_[i];
    const FormatRow& row = kRows[i];
    const OBFormatDefPtr parent =
        row.parent < 0 ? nullptr
                       : (row.parent == FmtContrl ? FormatControl() : format(FormatIndex(row.parent)));
    if (pCreateFormat(formats_[i], QLatin1String(row.name), parent, row.border, row.fill, row.hor, row.vert,
                      row.borderColor, row.color, row.second, row.alpha)) {
        OBFormatDef& f = *formats_[i];
        if (i == FmtContrl) {
            quietly([&] { f.setForeColor(qint32(0x80000008)); });
            quietly([&] { f.setOffsetX(0); });
            quietly([&] { f.setOffsetY(0); });
            quietly([&] { f.setPadding(2); });
            quietly([&] { f.setBorderSunken(0); });
            quietly([&] { f.setParentFont(pGetControlFont()); });
        } else if (i == FmtGrpPrs) {
            quietly([&] { f.setBorderSunken(-1); });
        } else if (i == FmtItmLrg) {
            quietly([&] { f.setPadding(7); });
        }
    }
    return formats_[i];
}

void ctxOutlookBar::pRenderFormats() {
    if (rendered_[RndContrl]) return;
    for (int i = 0; i < RenderedCount; ++i) {
        const RenderRow& row = kRender[i];
        const OBFormatDefPtr f = row.format == FmtContrl ? FormatControl() : format(FormatIndex(row.format));
        rendered_[i] = f->Render(row.over < 0 ? nullptr : rendered_[row.over]);
    }
}

OBFormatDefPtr ctxOutlookBar::rendered(RenderedIndex i) {
    pRenderFormats();
    return rendered_[i];
}

// ---- persistence

void ctxOutlookBar::InitProperties() {
    mLoadingProps_ = true;
    quietly([&] { Groups()->Add(QStringLiteral("Button Group")); });
    quietly([&] { setMaskColor(0xFF00FF); });
    quietly([&] { setAnimationSteps(5); });
    quietly([&] { setOleDragMode(0); });
    quietly([&] { setOleDropMode(0); });
    quietly([&] { setScrollItemsCount(2); });
    quietly([&] { setUseSystemFont(true); });
    quietly([&] { setFlatScrollArrows(true); });
    quietly([&] { setWrapText(false); });
    quietly([&] { setAllowGroupDrag(false); });
    quietly([&] { setLabelEdit(1); });
    mLoadingProps_ = false;
    quietly([&] { pCalcMetrics(); });
}

void ctxOutlookBar::ReadProperties(const QByteArray& bagBytes) {
    PropertyBag bag;
    bag.setContents(bagBytes);
    ReadProperties(bag);
}

void ctxOutlookBar::ReadProperties(const PropertyBag& bag) {
    using modOB_ErrorHandling::StepOutcome;
    const QString proc = QStringLiteral("UserControl_ReadProperties");
    mLoadingProps_ = true;
    // Each value is one step: Retry reads it again, Ignore goes on, Abort skips the rest.
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
        const QVariant v = bag.readProperty(QStringLiteral("Font"), QVariant::fromValue(pDefaultFont()));
        if (v.metaType() != QMetaType::fromType<OleFontPtr>())
            platform::com::RaiseRuntimeError(platform::com::err::TypeMismatch,
                                             QStringLiteral("PropertyBag.Font"));
        setFont(v.value<OleFontPtr>());
    });
    for (int i = 0; i < FormatCount; ++i)
        steps.push_back([&, i] {
            const OBFormatDefPtr f = format(FormatIndex(i));
            f->setContents(BagReads::Bytes(bag, QLatin1String(kRows[i].key), f->Contents()));
        });
    steps.push_back([&] { setMaskColor(BagReads::Long(bag, QStringLiteral("MaskColor"), 0xFF00FF)); });
    steps.push_back([&] {
        const QVariant v = bag.readProperty(QStringLiteral("Groups"), QByteArray());
        if (v.metaType().id() == QMetaType::QByteArray && !v.toByteArray().isEmpty())
            Groups()->setContents(v.toByteArray());
    });
    steps.push_back([&] { setAnimationSteps(BagReads::Long(bag, QStringLiteral("AnimationSteps"), 5)); });
    steps.push_back([&] { setOleDragMode(BagReads::Long(bag, QStringLiteral("OleDragMode"), 0)); });
    steps.push_back([&] { setOleDropMode(BagReads::Long(bag, QStringLiteral("OleDropMode"), 0)); });
    steps.push_back([&] { setScrollItemsCount(BagReads::Long(bag, QStringLiteral("ScrollItemsCount"), 2)); });
    steps.push_back([&] { setUseSystemFont(BagReads::Bool(bag, QStringLiteral("UseSystemFont"), true)); });
    steps.push_back(
        [&] { setFlatScrollArrows(BagReads::Bool(bag, QStringLiteral("FlatScrollArrows"), true)); });
    steps.push_back([&] { setWrapText(BagReads::Bool(bag, QStringLiteral("WrapText"), false)); });
    steps.push_back([&] { setAllowGroupDrag(BagReads::Bool(bag, QStringLiteral("AllowGroupDrag"), false)); });
    steps.push_back([&] { setLabelEdit(BagReads::Long(bag, QStringLiteral("LabelEdit"), 1)); });
    for (const auto& step : steps)
        if (modOB_ErrorHandling::RunBoxedStep(proc, kModule, kBoxTitle, step) == StepOutcome::Aborted) break;
    // The closing steps run after an Abort too: a bar left loading would never lay out again.
    mLoadingProps_ = false;
    quietly([&] { pCalcMetrics(); });
}

void ctxOutlookBar::WriteProperties(PropertyBag& bag) {
    using modOB_ErrorHandling::StepOutcome;
    const QString proc = QStringLiteral("UserControl_WriteProperties");
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
        bag.writeProperty(QStringLiteral("Font"), QVariant::fromValue(mFont_),
                          QVariant::fromValue(pDefaultFont()));
    });
    // Formats are always written: compared with the bar's own formats they would never be.
    for (int i = 0; i < FormatCount; ++i)
        steps.push_back(
            [&, i] { bag.writeProperty(QLatin1String(kRows[i].key), format(FormatIndex(i))->Contents()); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("MaskColor"), maskColor_, 0xFF00FF); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("Groups"), Groups()->Contents()); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("AnimationSteps"), animationSteps_, 5); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("OleDragMode"), oleDragMode_, 0); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("OleDropMode"), oleDropMode_, 0); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("ScrollItemsCount"), scrollItemsCount_, 2); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("UseSystemFont"), useSystemFont_, true); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("FlatScrollArrows"), flatScrollArrows_, true); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("WrapText"), wrapText_, false); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("AllowGroupDrag"), allowGroupDrag_, false); });
    steps.push_back([&] { bag.writeProperty(QStringLiteral("LabelEdit"), labelEdit_, 1); });
    for (const auto& step : steps)
        if (modOB_ErrorHandling::RunBoxedStep(proc, kModule, kBoxTitle, step) == StepOutcome::Aborted) break;
}
