#pragma once

#include <QByteArray>

namespace mimebench {

// A generated stored message: multipart/mixed holding a multipart/alternative (a quoted-printable
// plain text of textBytes and a short HTML part), one Base64 attachment, and a nested
// multipart/mixed with two more attachments and a further nested multipart/mixed with the last
// two: five attachments of attachmentBytes each, wrapped at 76 columns.
QByteArray makeMessage(qsizetype attachmentBytes, qsizetype textBytes);

// attachmentBytes of data as wrapped Base64 text (76 columns, CR LF).
QByteArray makeBase64(qsizetype dataBytes, unsigned seed);

// A multipart/mixed message of `parts` small parts, each a named Base64 attachment of
// partBytes decoded bytes with its content type, disposition and transfer encoding.
QByteArray makeManyParts(int parts, qsizetype partBytes);

// A multipart/mixed message of `parts` parts of 16 bytes each (one header line, one byte of
// content): the cheapest way to make a parser build parts.
QByteArray makeTinyParts(int parts);

// Header blocks shaped so that a parse that copies or unfolds them naively costs many times
// their size.
enum class Hostile {
    HeaderWithoutColon,       // the message's header block: one line of bytes without a colon
    ContentTypeBoundaryAtEnd, // a multipart content type that long, its boundary at its end
    PartHeaderWithoutColon,   // a body part's header block: one such line
    FoldedSubject,            // a subject folded into lines of ten bytes
};
const char* hostileName(Hostile shape);

// A message of about `bytes` bytes, nearly all of them in a header block of the given shape.
QByteArray makeHostile(Hostile shape, qsizetype bytes);

} // namespace mimebench
