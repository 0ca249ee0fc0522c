#include "OBFormatDef.h"

#include "BagReads.h"
#include "modOB_ErrorHandling.h"
#include "platform/ui/PropertyBag.h"

#include <algorithm>

using platform::ui::OleFont;
using platform::ui::OleFontPtr;

namespace {

void trace(const QString& procedure) {
    modOB_ErrorHandling::Trace(procedure, QStringLiteral("OBFormatDef"));
}

qint32 clampOffset(qint32 v, qint32 lo, qint32 hi) {
    return v == OBFormatDef::UnsetOffset ? v : std::clamp(v, lo, hi);
}

// The font a rendered root starts from.
OleFontPtr rootFont() {
    auto f = std::make_shared<OleFont>();
    f->setName(QStringLiteral("Tahoma"));
    f->setSize(8);
    return f;
}

} // namespace

OBFormatDef::OBFormatDef()
    : fontDef_(std::make_unique<OBFontDef>()), back_(std::make_unique<OBGradientDef>()) {
    connect(fontDef_.get(), &OBFontDef::Changed, this, &OBFormatDef::changed);
    connect(back_.get(), &OBGradientDef::Changed, this, &OBFormatDef::changed);
    emit Changed();
}

OBFormatDef::~OBFormatDef() = default;

void OBFormatDef::changed() {
    if (!suspendChanged_) emit Changed();
}

template <class T> void OBFormatDef::setClamped(T& field, T value) {
    if (field == value) return;
    field = value;
    changed();
}

void OBFormatDef::setBorder(qint32 v) {
    setClamped(border_, std::clamp(v, -1, 3));
}

void OBFormatDef::setHorAlignment(qint32 v) {
    setClamped(horAlignment_, std::clamp(v, -1, 2));
}

void OBFormatDef::setVertAlignment(qint32 v) {
    setClamped(vertAlignment_, std::clamp(v, -1, 2));
}

void OBFormatDef::setOffsetX(qint32 v) {
    setClamped(offsetX_, clampOffset(v, -128, 128));
}

void OBFormatDef::setOffsetY(qint32 v) {
    setClamped(offsetY_, clampOffset(v, -128, 128));
}

void OBFormatDef::setPadding(qint32 v) {
    setClamped(padding_, clampOffset(v, 0, 128));
}

void OBFormatDef::setBorderColor(qint32 v) {
    borderColor_ = v;
    changed();
}

void OBFormatDef::setForeColor(qint32 v) {
    foreColor_ = v;
    changed();
}

void OBFormatDef::setBorderSunken(qint32 v) {
    borderSunken_ = v;
    changed();
}

void OBFormatDef::setName(const QString& v) {
    name_ = v;
    changed();
}

void OBFormatDef::setParentFmt(const std::shared_ptr<OBFormatDef>& v) {
    parentFmt_ = v;
    changed();
}

qint32 OBFormatDef::BorderSize() const {
    switch (border_) {
    case 1:
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

QString OBFormatDef::FullName() const {
    return (parentFmt_ ? parentFmt_->FullName() : QString()) + QLatin1Char('_') + name_;
}

OleFontPtr OBFormatDef::ParentFont() {
    try {
        if (parentFmt_) return parentFmt_->Font();
        OleFontPtr f;
        emit ControlFont(f);
        return f ? f : parentFont_;
    } catch (...) {
        trace(QStringLiteral("ParentFont [get]"));
        return nullptr;
    }
}

OleFontPtr OBFormatDef::Font() {
    return fontDef_->ApplyTo(ParentFont());
}

void OBFormatDef::setFont(const OleFontPtr& font) {
    fontDef_->ExtractDelta(font, ParentFont());
}

QByteArray OBFormatDef::Contents() const {
    try {
        platform::ui::PropertyBag bag;
        bag.writeProperty(QStringLiteral("B"), back_->Contents(), OBGradientDef().Contents());
        bag.writeProperty(QStringLiteral("O"), border_, -1);
        bag.writeProperty(QStringLiteral("R"), borderColor_, -1);
        bag.writeProperty(QStringLiteral("BS"), borderSunken_, -2);
        bag.writeProperty(QStringLiteral("FD"), fontDef_->Contents(), OBFontDef().Contents());
        bag.writeProperty(QStringLiteral("C"), foreColor_, -1);
        bag.writeProperty(QStringLiteral("H"), horAlignment_, -1);
        bag.writeProperty(QStringLiteral("V"), vertAlignment_, -1);
        bag.writeProperty(QStringLiteral("X"), offsetX_, UnsetOffset);
        bag.writeProperty(QStringLiteral("Y"), offsetY_, UnsetOffset);
        bag.writeProperty(QStringLiteral("P"), padding_, UnsetOffset);
        return bag.contents();
    } catch (...) {
        trace(QStringLiteral("Contents [get]"));
        return QByteArray();
    }
}

void OBFormatDef::setContents(const QByteArray& bytes) {
    platform::ui::PropertyBag bag;
    bag.setContents(bytes);
    suspendChanged_ = true;
    // Changes resume and are reported once even when a value of the wrong type stops the
    // load part-way.
    struct Resume {
        OBFormatDef* f;
        ~Resume() {
            f->suspendChanged_ = false;
            emit f->Changed();
        }
    } resume{this};
    back_->setContents(BagReads::Bytes(bag, QStringLiteral("B"), OBGradientDef().Contents()));
    fontDef_->setContents(BagReads::Bytes(bag, QStringLiteral("FD"), OBFontDef().Contents()));
    setBorder(BagReads::Long(bag, QStringLiteral("O"), -1));
    setBorderColor(BagReads::Long(bag, QStringLiteral("R"), -1));
    setBorderSunken(BagReads::Long(bag, QStringLiteral("BS"), -2));
    setForeColor(BagReads::Long(bag, QStringLiteral("C"), -1));
    setHorAlignment(BagReads::Long(bag, QStringLiteral("H"), -1));
    setVertAlignment(BagReads::Long(bag, QStringLiteral("V"), -1));
    setOffsetX(BagReads::Long(bag, QStringLiteral("X"), UnsetOffset));
    setOffsetY(BagReads::Long(bag, QStringLiteral("Y"), UnsetOffset));
    setPadding(BagReads::Long(bag, QStringLiteral("P"), UnsetOffset));
}

std::shared_ptr<OBFormatDef> OBFormatDef::Render(const std::shared_ptr<OBFormatDef>& oFmt) {
    auto result = std::make_shared<OBFormatDef>();
    try {
        std::shared_ptr<OBFormatDef> over = oFmt;
        if (!over && parentFmt_) over = parentFmt_->Render(nullptr);
        auto pick = [&](qint32 own, qint32 unset, qint32 inherited) {
            return own != unset ? own : inherited;
        };
        const OBFormatDef* o = over.get();
        result->setBorder(pick(border_, -1, o ? o->border_ : 2));
        result->setBorderColor(pick(borderColor_, -1, o ? o->borderColor_ : qint32(0x80000010)));
        result->setBorderSunken(pick(borderSunken_, -2, o ? o->borderSunken_ : 0));
        result->setForeColor(pick(foreColor_, -1, o ? o->foreColor_ : qint32(0x80000012)));
        result->setHorAlignment(pick(horAlignment_, -1, o ? o->horAlignment_ : 0));
        result->setVertAlignment(pick(vertAlignment_, -1, o ? o->vertAlignment_ : 0));
        result->setOffsetX(pick(offsetX_, UnsetOffset, o ? o->offsetX_ : 0));
        result->setOffsetY(pick(offsetY_, UnsetOffset, o ? o->offsetY_ : 0));
        result->setPadding(pick(padding_, UnsetOffset, o ? o->padding_ : 0));
        if (!o) {
            result->setParentFont(rootFont());
            result->setFont(rootFont());
            result->back_->setContents(back_->Contents());
        } else {
            // The font follows this format's own chain, not the rendered parent.
            const OleFontPtr font = Font();
            result->setParentFont(font);
            result->setFont(font);
            result->back_->setContents(back_->GradientType() == -1 ? o->back_->Contents()
                                                                   : back_->Contents());
        }
    } catch (...) {
        trace(QStringLiteral("Render"));
    }
    return result;
}
