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

} // namespace mimebench
