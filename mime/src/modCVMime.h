#pragma once

#include <QByteArrayView>
#include <QString>

// Parameters out of header values, and the body of a multipart part between its delimiters.
namespace cvmime10::modCVMime {

// GetAttribute(sCTValue, "boundary=").
QString GetBoundary(const QString& sCTValue);

// The value of the parameter sAttribute (given with its "=") in a header value; empty when it is
// absent. The search is for the text anywhere in the value, in any case, so "name=" also finds
// the end of "filename=". A quoted value runs to the next double quote (so "" is the empty
// value); a missing closing quote raises error 5. An unquoted value ends at the first ";",
// CR, LF, "," or blank that stands before position 1024 of the value, else at its end.
QString GetAttribute(const QString& sCTValue, const QString& sAttribute);

// The text from the first part delimiter ("--" boundary CR LF) up to the first closing delimiter
// ("--" boundary "--"), as a view into sContent. Raises error 5 when the closing delimiter comes
// first.
QByteArrayView GetParts(QByteArrayView sContent, QByteArrayView sBoundary);

// Position of needle in haystack at or after from, or -1 (memmem: the searches here run over
// whole message bodies).
qsizetype find(QByteArrayView haystack, QByteArrayView needle, qsizetype from = 0);

} // namespace cvmime10::modCVMime
