#pragma once

#include "controlclient/shared/modCVComm.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <initializer_list>

namespace cvcomm121 {
class ICommands;
}

// Reply tests and list reading shared by every collection and item of the object model.
namespace cvcomm121::objectmodel {

// The one reply that accepts a write.
inline constexpr char ReplyOK[] = "+00000 OK\r\n";

// Our own failure line for a name that would lead a server path out of its folder; nothing
// was sent.
inline constexpr char ReplyInvalidPathName[] = "-99996 Invalid name in path\r\n";

// Our own failure line for a change of an account's external alias that found the server
// holding another alias for the account than the one read last; nothing was changed.
inline constexpr char ReplyExternalAliasChanged[] = "-99993 External alias changed on the server\r\n";

// A write succeeds only on exactly "+00000 OK" and CR LF; any other text, another positive
// status included, is a failure.
bool WriteAccepted(const QString& reply);

// The text without leading and trailing blanks (spaces only, as the server's replies pad).
QString TrimSpaces(const QString& text);

// A read fails when the reply begins with "-"; anything else, even an empty reply, is a list.
bool ReplyFailed(const QString& reply);

// A mail-processing file read through the file commands: its lines without the list frame. An
// empty `path` is one that was refused (a name that would leave its folder): nothing is sent.
// On failure `text` is empty, `response` holds the reason and the result is false.
bool ReadMailProcFile(ICommands& cmd, const QString& path, QString& text, QString& response);

// Writes a mail-processing file; the upload counts as done unless the reply says otherwise.
// On failure (a refused path included) `response` holds the reason.
void WriteMailProcFile(ICommands& cmd, const QString& path, const QString& text, QString& response);

// Calls lineFn(QStringView line) for each data line of a list reply, in order, without its
// CR LF. Empty lines inside the list are passed on too. The views die with the call.
template <class LineFn> void ForEachListLine(const QString& reply, LineFn&& lineFn) {
    // Read in place: a copy of the body would cost as much as the whole reply again.
    const QStringView body = modCVComm::ListFrameBody(reply);
    qsizetype start = 0;
    // A line ends at the next LF behind a CR; the search is for the LF alone, which the
    // toolkit runs many characters at a time.
    for (qsizetype from = 0;;) {
        const qsizetype lf = body.indexOf(u'\n', from);
        if (lf < 0) break; // the part after the last CR LF is always empty
        from = lf + 1;
        if (lf == start || body[lf - 1] != u'\r') continue;
        lineFn(body.sliced(start, lf - 1 - start));
        start = from;
    }
}

// How many LF characters the text holds (what QString::count(u'\n') returns, faster).
qsizetype CountLineFeeds(QStringView text);

// The TAB-separated fields of a list line. Kept on the stack for the usual field counts, so a
// list of any length reads its lines without an allocation each.
using FieldList = QVarLengthArray<QStringView, 16>;
FieldList Fields(QStringView line);

// StripQuotes on a piece of a reply, without copying it first: the same result as
// modCVComm::StripQuotes(field.toString(), bAngleBrackets).
QStringView StripQuotesView(QStringView field, bool bAngleBrackets = false);

// A field of a list line read whole. The server lists a stored value between double quotes as
// it stands, double quotes of its own included, so a field that begins and ends with a double
// quote is everything between the two ("\"\"\"" is a lone double quote). Blanks around the field
// go; any other field reads as StripQuotesView has it.
QStringView ListedText(QStringView field);

// True when text holds exactly what listed.toString() would make, a null text being told from an
// empty one as well. An item read again from a list keeps a field that passes.
inline bool SameText(const QString& text, QStringView listed) {
    return text.isNull() == listed.isNull() && text == listed;
}

// text set to listed.toString(), unless it holds that already.
inline void KeepOrSet(QString& text, QStringView listed) {
    if (!SameText(text, listed)) text = listed.toString();
}

// One text of an item for TextsInOneBlock: a piece of a reply, where its text goes, whether it
// is taken in key form, and what follows it.
struct TextPart {
    QStringView text;
    QString* out;
    bool keyForm = false;
    QStringView then = {};
};

// The texts of one item made in one block of memory instead of a block each: *out becomes
// exactly text.toString(), or ToKeyForm(text) with keyForm, and then `then` after it, null and
// empty texts included (a text followed by something is never null). Each
// is a text of its own to its users (a change to one copies it first, as with any shared
// text); the block goes with the last of them. A list of many thousand entries is read with
// far fewer allocations, and freed with as few.
void TextsInOneBlock(std::initializer_list<TextPart> parts);

// Field i read whole (ListedText).
QString Field(const FieldList& fields, qsizetype i);

// Field i read whole (ListedText), then in key form.
QString NameField(const FieldList& fields, qsizetype i);

// The key form of a text that a caller hands to Add, Exists or Remove. A text that begins with
// "{" is taken to be in key form already: a key the collection handed out, or one that an
// earlier Exists wrote back into the same variable, so a second call never wraps it again.
// Any other text is a name and is put in key form. (Names read from the server's lists go
// through ToKeyForm itself, which also wraps a listed name that begins with "{".)
QString CallerKeyForm(const QString& text);

// True when a name can stand as one part of a server path: not empty, not "." or "..", and
// without "\", "/" or NUL. Names that come from a list or a caller are tested before a path is
// built from them, so no name can reach a file outside its folder.
bool IsSafePathPart(const QString& part);

} // namespace cvcomm121::objectmodel
