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
// CR, LF, "," or blank that stands before position 1024 of the value, else at its end. The value
// is read as the bytes of the ANSI code page, the way every header value of the library is.
QString GetAttribute(const QString& sCTValue, const QString& sAttribute);

// The same on the message's bytes, as the parse reads its header values: no wide copy of a long
// value is made.
QByteArray GetAttributeBytes(QByteArrayView sCTValue, QByteArrayView sAttribute);
QByteArray GetBoundaryBytes(QByteArrayView sCTValue);

// The value of an RFC 2231 parameter whose name ends in sName ("name" finds filename* as well,
// as the plain search does): either name*=charset'language'text, or the sections name*0, name*1
// ... joined in the order of their numbers up to the first one missing, a section written with a
// trailing "*" being percent-encoded and the first of those naming the charset. Percent escapes
// are decoded and the bytes read in the named charset (UTF-8, ISO-8859-1, Windows-1252 and any
// other the toolkit knows; an unknown or missing one reads them through the ANSI code page).
// A null string when the value holds no such parameter.
QString GetExtendedAttribute(QByteArrayView sValue, QByteArrayView sName);

// The text from the first part delimiter ("--" boundary CR LF) up to the first closing delimiter
// ("--" boundary "--"), as a view into sContent. Raises error 5 when the closing delimiter comes
// first.
QByteArrayView GetParts(QByteArrayView sContent, QByteArrayView sBoundary);

// Position of needle in haystack at or after from, or -1 (memmem: the searches here run over
// whole message bodies).
qsizetype find(QByteArrayView haystack, QByteArrayView needle, qsizetype from = 0);

} // namespace cvmime10::modCVMime
