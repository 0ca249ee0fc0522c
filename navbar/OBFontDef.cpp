/*
 * Holds the differences between two fonts and applies them to another font. ExtractDelta fills the
 * fields from a pair of fonts, ApplyTo lays them over a copy of a source font, and Contents saves
 * and restores them. Each field has an unset state meaning "leave the source's value alone", which
 * is distinct from switching a style off. Each setter emits Changed, even when the value stays the
 * same, so loading or extracting can emit it six times.
 */
#include "OBFontDef.h"

#include "BagReads.h"
#include "modOB_ErrorHandling.h"
#include "modOB_Globals.h"
#include "platform/com/ComError.h"
#include "platform/ui/PropertyBag.h"

#include <QLocale>
#include <cmath>

using platform::ui::OleFontPtr;

namespace {

void trace(const QString& procedure) {
    modOB_ErrorHandling::Trace(procedure, QStringLiteral("OBFontDef"));
}

// Styles are stored as -1 for on and 0 for off; Unset is the third state.
qint32 flag(bool on) {
    return on ? -1 : 0;
}

} // namespace

OBFontDef::OBFontDef() = default;

void OBFontDef::setBold(qint32 v) {
    bold_ = v;
    emit Changed();
}

void OBFontDef::setItalic(qint32 v) {
    italic_ = v;
    emit Changed();
}

void OBFontDef::setName(const QString& v) {
    name_ = v;
    emit Changed();
}

void OBFontDef::setSize(double v) {
    size_ = v;
    emit Changed();
}

void OBFontDef::setStrikethrough(qint32 v) {
    strikethrough_ = v;
    emit Changed();
}

void OBFontDef::setUnderline(qint32 v) {
    underline_ = v;
    emit Changed();
}

// An empty name counts as unset, so a delta can never ask for a font without a name.
bool OBFontDef::isEmpty() const {
    return name_.isEmpty() && size_ == UnsetSize && bold_ == Unset && italic_ == Unset &&
           underline_ == Unset && strikethrough_ == Unset;
}

QByteArray OBFontDef::Contents() const {
    try {
        platform::ui::PropertyBag bag;
        bag.writeProperty(QStringLiteral("N"), name_, QString());
        bag.writeProperty(QStringLiteral("S"), size_, UnsetSize);
        bag.writeProperty(QStringLiteral("B"), bold_, Unset);
        bag.writeProperty(QStringLiteral("I"), italic_, Unset);
        bag.writeProperty(QStringLiteral("U"), underline_, Unset);
        bag.writeProperty(QStringLiteral("ST"), strikethrough_, Unset);
        return bag.contents();
    } catch (...) {
        trace(QStringLiteral("Contents [get]"));
        return QByteArray();
    }
}

void OBFontDef::setContents(const QByteArray& bytes) {
    try {
        platform::ui::PropertyBag bag;
        bag.setContents(bytes);
        // Reading starts only after the bag has taken the bytes, so refused bytes leave the fields
        // as they were. Properties that are missing come back as unset.
        setName(BagReads::Text(bag, QStringLiteral("N")));
        setSize(BagReads::Double(bag, QStringLiteral("S"), UnsetSize));
        setBold(BagReads::Long(bag, QStringLiteral("B"), Unset));
        setItalic(BagReads::Long(bag, QStringLiteral("I"), Unset));
        setUnderline(BagReads::Long(bag, QStringLiteral("U"), Unset));
        setStrikethrough(BagReads::Long(bag, QStringLiteral("ST"), Unset));
    } catch (...) {
        trace(QStringLiteral("Contents [let]"));
    }
}

QString OBFontDef::Description() const {
    QStringList parts;
    if (!name_.isEmpty()) parts << name_;
    if (size_ != UnsetSize) parts << QLocale().toString(size_) + QStringLiteral("pt");
    // Unset styles are left out, but a style switched off is named. Size 8.25, bold 0 and italic
    // -1 give "8.25pt, Not Bold, Italic" where the locale uses a decimal point.
    auto add = [&](qint32 v, const char* word) {
        if (v != Unset) parts << (v == 0 ? QStringLiteral("Not ") : QString()) + QLatin1String(word);
    };
    add(bold_, "Bold");
    add(italic_, "Italic");
    add(underline_, "Underlined");
    add(strikethrough_, "Strikethrough");
    return parts.join(QStringLiteral(", "));
}

OleFontPtr OBFontDef::ApplyTo(const OleFontPtr& oSrc) const {
    // With nothing to change, the caller gets the source object itself and not a copy, so changing
    // the result would change the source too. A null source comes back as null here without a
    // trace.
    if (isEmpty()) return oSrc;
    try {
        // No font to apply the delta to: a clear error rather than a crash.
        if (!oSrc)
            platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet,
                                             QStringLiteral("OBFontDef.ApplyTo"));
        // The changes go to a clone, so the source keeps its look. If a step fails, the result is
        // null and not a half-changed font.
        OleFontPtr f = modOB_Globals::CloneFont(*oSrc);
        if (!name_.isEmpty()) f->setName(name_);
        if (size_ != UnsetSize) f->setSize(size_);
        if (bold_ != Unset) f->setBold(bold_ != 0);
        if (italic_ != Unset) f->setItalic(italic_ != 0);
        if (underline_ != Unset) f->setUnderline(underline_ != 0);
        if (strikethrough_ != Unset) f->setStrikethrough(strikethrough_ != 0);
        return f;
    } catch (...) {
        trace(QStringLiteral("ApplyTo"));
        return nullptr;
    }
}

void OBFontDef::ExtractDelta(const OleFontPtr& oDest, const OleFontPtr& oSrc) {
    try {
        if (!oDest)
            platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet,
                                             QStringLiteral("OBFontDef.ExtractDelta"));
        const auto& d = *oDest;
        // SizeUnits counts ten-thousandths, so 82500 becomes 8.25.
        const double destSize = double(d.SizeUnits()) / 10000.0;
        // With no source to compare against, name and size are taken whole. Only styles that are
        // on are recorded; those that are off stay unset.
        if (!oSrc) {
            setName(d.Name());
            setSize(destSize);
            setBold(d.Bold() ? -1 : Unset);
            setItalic(d.Italic() ? -1 : Unset);
            setUnderline(d.Underline() ? -1 : Unset);
            setStrikethrough(d.Strikethrough() ? -1 : Unset);
            return;
        }
        const auto& s = *oSrc;
        setName(d.Name() != s.Name() ? d.Name() : QString());
        // Sizes are compared in whole units, which avoids comparing rounded fractions.
        setSize(d.SizeUnits() != s.SizeUnits() ? destSize : UnsetSize);
        // A style that differs records the destination's state: bold in the source but not in the
        // destination gives 0, which ApplyTo turns into bold off.
        setBold(d.Bold() != s.Bold() ? flag(d.Bold()) : Unset);
        setItalic(d.Italic() != s.Italic() ? flag(d.Italic()) : Unset);
        setUnderline(d.Underline() != s.Underline() ? flag(d.Underline()) : Unset);
        setStrikethrough(d.Strikethrough() != s.Strikethrough() ? flag(d.Strikethrough()) : Unset);
    } catch (...) {
        trace(QStringLiteral("ExtractDelta"));
    }
}
