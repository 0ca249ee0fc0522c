#pragma once

#include <QString>
#include <QStringView>

// Key form and reply text helpers that the library and the console apply alike.
//
// Collections and list views key their items by the name in key form: the name itself, or the
// name wrapped in "{" and "}" where a bare name could be mistaken for a number or an index.
// Whatever goes to the server or to the screen is taken out of key form first.
namespace cvcomm121::modCVComm {

// The name in key form. Names that are numeric as a whole, begin or end with a decimal digit,
// or themselves begin with "{" are wrapped; an empty name stays empty.
QString ToKeyForm(const QString& sName);
// The same for a piece of a reply, made in one go without a copy of the bare name first.
QString ToKeyForm(QStringView sName);
// The key form of a name with a text after it, as one text made in one go (a mailbox's key
// with its domain's after it).
QString ToKeyForm(QStringView sName, QStringView sTail);

// True when ToKeyForm wraps the name in braces.
bool NeedsKeyForm(QStringView name);

// True when sKey is exactly what ToKeyForm(sName) returns, a null text being told from an empty
// one as well; nothing is made on the way.
bool IsKeyFormOf(const QString& sKey, QStringView sName);

// The name back from its key form: a text that begins with "{" and ends with "}" loses the
// two; any other text comes back unchanged.
QString FromKeyForm(const QString& sKey);

// One reply field without the spaces around it and without one pair of surrounding double
// quotes (or "<" and ">" with bAngleBrackets).
QString StripQuotes(const QString& sText, bool bAngleBrackets = false);

// Cuts a list reply (status line, data lines, closing ".") down to its data lines, each with its
// CR LF. A reply without data lines becomes "". A text with a CR LF but no closing line is not a
// list reply and raises error 5.
void StripListFrame(QString& sText);

// The same cut as a view into the text, for readers that need no copy of the body.
QStringView ListFrameBody(QStringView sText);

// True when the whole text reads as a number: blanks around it, a sign, digits with "," grouping
// and "." decimals, an exponent (E or D), or "&H" hexadecimal and "&O" octal forms. The
// separators are fixed rather than the user's locale, so a key never changes with the locale.
bool IsNumericText(QStringView sText);

} // namespace cvcomm121::modCVComm
