/*
 * Holds the attributes of a font and converts them to and from QFont. The setters end in assign,
 * which stores a value and emits changed only when it differs. Bold has no field of its own: it is
 * read from and written to the weight, so setBold and setWeight change the same field but report
 * different attribute names. The charset is not carried over in either QFont conversion.
 */
#include "OleFont.h"

#include "Prompter.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

OleFont::OleFont() = default;

OleFont::OleFont(const QFont& font) {
    name_ = font.family();
    // pointSizeF() is -1 for a font sized in pixels; the fallback of 8.25 points is then stored as
    // 82500 units.
    size_ = qint64(std::nearbyint((font.pointSizeF() > 0 ? font.pointSizeF() : 8.25) * 10000.0));
    // QFont weights run 100..900 like the toolkit's.
    weight_ = int(font.weight());
    italic_ = font.italic();
    underline_ = font.underline();
    strikethrough_ = font.strikeOut();
}

FontChoice OleFont::choice() const {
    return {Name(), Size(), Bold(), Italic(), Underline(), Strikethrough()};
}

void OleFont::setChoice(const FontChoice& c) {
    // A weight such as 900 already counts as bold; calling setBold(true) regardless would pull it
    // down to 700.
    if (c.bold != Bold()) setBold(c.bold);
    setItalic(c.italic);
    setName(c.name);
    setSize(c.size);
    setStrikethrough(c.strikethrough);
    setUnderline(c.underline);
}

template <class T> void OleFont::assign(T& field, const T& value, const char* attribute) {
    if (field == value) return;
    // The field is set before the signal goes out, so a slot that reads the font back sees the new
    // value.
    field = value;
    emit changed(QString::fromLatin1(attribute));
}

void OleFont::setName(const QString& v) {
    assign(name_, v, "Name");
}

void OleFont::setSize(double points) {
    // Rounding comes before the comparison in assign, so sizes that fall on the same unit raise no
    // notice; 9.75 points become 97500.
    setSizeUnits(qint64(std::nearbyint(points * 10000.0)));
}

void OleFont::setSizeUnits(qint64 v) {
    assign(size_, v, "Size");
}

void OleFont::setBold(bool v) {
    assign(weight_, v ? 700 : 400, "Bold");
}

void OleFont::setItalic(bool v) {
    assign(italic_, v, "Italic");
}

void OleFont::setUnderline(bool v) {
    assign(underline_, v, "Underline");
}

void OleFont::setStrikethrough(bool v) {
    assign(strikethrough_, v, "Strikethrough");
}

void OleFont::setWeight(int v) {
    assign(weight_, v, "Weight");
}

void OleFont::setCharset(int v) {
    assign(charset_, v, "Charset");
}

std::shared_ptr<OleFont> OleFont::Clone() const {
    // The fields are copied directly, so the copy emits nothing while it is filled, and it starts
    // without the connections of this object.
    auto f = std::make_shared<OleFont>();
    f->name_ = name_;
    f->size_ = size_;
    f->weight_ = weight_;
    f->charset_ = charset_;
    f->italic_ = italic_;
    f->underline_ = underline_;
    f->strikethrough_ = strikethrough_;
    return f;
}

bool OleFont::sameAttributes(const OleFont& o) const {
    return name_ == o.name_ && size_ == o.size_ && weight_ == o.weight_ && charset_ == o.charset_ &&
           italic_ == o.italic_ && underline_ == o.underline_ && strikethrough_ == o.strikethrough_;
}

QFont OleFont::toQFont() const {
    QFont f(name_);
    f.setPointSizeF(Size() > 0 ? Size() : 8.25);
    // setWeight stores any int, while Qt takes weights from 1 to 1000, hence the clamp.
    f.setWeight(QFont::Weight(std::clamp(weight_, 1, 1000)));
    f.setItalic(italic_);
    f.setUnderline(underline_);
    f.setStrikeOut(strikethrough_);
    return f;
}

} // namespace platform::ui
