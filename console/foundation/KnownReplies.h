#pragma once

#include <QString>

// The server replies the console recognises. The text of each line is the same on every
// server; its number changed between server versions, so each edition of the server
// operations looks lines up under its own numbers. A reply of another edition's numbering is
// not recognised.
namespace KnownReplies {

enum class Edition { Base = 0, V124 = 1, V125 = 2 };

// What a recognised reply means.
enum class Outcome {
    Warning,        // the message as a warning, result Failed
    ConnectionLost, // the message as a warning, then the disconnect, result Lost
    MissingFile,    // like Warning, unless the caller expects the file to be missing
};

struct Match {
    QString message;
    Outcome outcome = Outcome::Warning;
};

// The line's meaning when `reply` equals one of the edition's lines exactly (number, text and
// CR LF, letter case included); false otherwise.
bool Find(Edition edition, const QString& reply, Match* out);

} // namespace KnownReplies
