/*
 * Reads one part's header block through readHeaderBlock, whose two callbacks share `current`, the
 * field named last, so that a continuation line reaches the right value. A value stays a view into
 * the caller's text until something is joined to it; then its bytes move to owned_ and the view is
 * pointed there.
 */
#include "PartHeaders.h"

#include "HeaderBlock.h"

namespace cvmime10 {

namespace {

// Kept in the order of the Field enumerators, because AddMultiple casts the index found here to
// Field.
constexpr QByteArrayView kNames[PartHeaders::FieldCount] = {"content-type", "content-disposition",
                                                            "content-transfer-encoding", "content-id"};

// The kept field a line names, or -1.
int fieldNamed(QByteArrayView name) {
    for (int f = 0; f < PartHeaders::FieldCount; ++f)
        if (name.size() == kNames[f].size() && name.compare(kNames[f], Qt::CaseInsensitive) == 0) return f;
    return -1;
}

} // namespace

void PartHeaders::AddMultiple(QByteArrayView sHeaders) {
    constexpr int kNoFieldYet = -2, kNotKept = -1;
    int current = kNoFieldYet;
    readHeaderBlock(
        sHeaders,
        [&](QByteArrayView name, QByteArrayView value) {
            current = fieldNamed(name);
            if (current == kNotKept) return;
            const auto f = Field(current);
            if (has(f)) {
                join(f, value);
            } else {
                values_[f] = value;
                present_ |= std::uint8_t(1u << f);
            }
        },
        [&](QByteArrayView rest) {
            // False rejects a continuation with no field line before it; one that follows a field
            // not kept is accepted and dropped.
            if (current == kNoFieldYet) return false;
            if (current != kNotKept) join(Field(current), rest);
            return true;
        });
}

void PartHeaders::Add(Field field, const QByteArray& value) {
    QByteArray& copy = ownedCopy(field);
    copy = value;
    values_[field] = copy;
    present_ |= std::uint8_t(1u << field);
}

QByteArray& PartHeaders::ownedCopy(Field field) {
    if (!owned_) owned_ = std::make_unique<std::array<QByteArray, FieldCount>>();
    ownedMask_ |= std::uint8_t(1u << field);
    return (*owned_)[field];
}

void PartHeaders::join(Field field, QByteArrayView more) {
    // Must be read before ownedCopy sets the bit; otherwise a first join would skip copying the
    // viewed text and lose it.
    const bool wasOwned = owned_ && (ownedMask_ & (1u << field));
    QByteArray& value = ownedCopy(field);
    if (!wasOwned) value = values_[field].toByteArray();
    // Plain appends grow geometrically, so many folded lines cost linear time.
    value += ' ';
    value += more;
    // Appending can move the buffer, so the view is taken again.
    values_[field] = value;
}

} // namespace cvmime10
