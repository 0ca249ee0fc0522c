#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <memory>

namespace cvmime10 {

// The header fields of one body part that the parse reads: content type, disposition, transfer
// encoding and content id, kept as views into the message text. A message can hold many
// thousands of parts, so a part keeps no table of every field it names: the block is read by the
// same rules as a message's (errors included) and only these four are kept. A value is copied
// only when folded or repeated lines are joined onto it.
class PartHeaders {
public:
    enum Field : std::uint8_t { ContentType, ContentDisposition, ContentTransferEncoding, ContentID };
    static constexpr int FieldCount = 4;

    // Reads a header block; field names match without regard to ASCII letter case. Raises error 5
    // on a continuation line before any field line.
    void AddMultiple(QByteArrayView sHeaders);

    // Sets a field to value, shared (the root part's content type, taken from the message).
    void Add(Field field, const QByteArray& value);

    bool has(Field field) const { return present_ & (1u << field); }
    // The value as it stood (repeats and folded lines joined by single blanks); empty when absent.
    QByteArrayView value(Field field) const { return values_[field]; }

private:
    QByteArray& ownedCopy(Field field);
    void join(Field field, QByteArrayView more);

    std::array<QByteArrayView, FieldCount> values_{};
    std::unique_ptr<std::array<QByteArray, FieldCount>> owned_; // made by the first join
    std::uint8_t present_ = 0;
    std::uint8_t ownedMask_ = 0;
};

} // namespace cvmime10
