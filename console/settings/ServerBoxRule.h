#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// What a one-line box of the server.tab pages lets the administrator put in, typed or pasted
// alike: never a TAB, CR, LF or NUL (they would split the file's line), in a number box only
// digits, in a reply text no double quote. A length limit holds typing and pasting only: a longer
// value read from the file is shown and kept whole. The text the program sets is not checked.
class ServerBoxRule : public QValidator {
    Q_OBJECT
public:
    enum class Kind { Text, NoQuote, Digits };

    ServerBoxRule(QLineEdit* box, Kind kind, int maxTyped);

    State validate(QString& input, int& pos) const override;

    // Puts a text into a box as the program does: taken whole, and not refused at the next edit
    // (the box checks a set text too, and an edit after a refused one is not checked).
    static void setText(QLineEdit* box, const QString& text);

    // The characters a box of the kind refuses.
    static bool Refuses(Kind kind, QChar c);

private:
    // The box's text before the edit being checked (the box holds the edited text by then).
    QString before_;
    Kind kind_;
    int maxTyped_;
};
