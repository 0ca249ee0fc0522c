#pragma once

#include <QPlainTextEdit>

// A multi-line message box of the server.tab pages. Typed double quotes and Ctrl+Enter are
// refused and Tab does nothing; Enter does nothing either unless the box takes line breaks.
// Pasted text loses its double quotes, TABs and NULs; its line breaks stay and are turned into a
// blank or dropped when the file is written. Typing and pasting stop at 255 characters; a longer
// value read from the file is shown and kept whole.
class ServerMessageBox : public QPlainTextEdit {
    Q_OBJECT
public:
    ServerMessageBox(const QString& name, bool takesEnter, QWidget* parent = nullptr);

    static constexpr int MaxTyped = 255;

    // The text as read or typed, its lines joined by "\n". Unlike toPlainText(), which makes a
    // no-break space (0xA0 of the code page) a blank, every other character stays as it is, so a
    // value read from the file is written back with the same bytes.
    QString Text() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may still be put in, replacing the selection.
    qsizetype Room() const;

    bool takesEnter_;
};
