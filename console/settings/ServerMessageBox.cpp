/*
 * Filters what a multi-line box takes in by two paths, key presses and pasted or dropped text, and
 * holds both to the limit worked out by Room(). Refused keys simply return before the base class
 * sees them, while pasted text is cleaned, cut and inserted at the cursor. Text() gives the
 * content back with plain line breaks.
 */
#include "ServerMessageBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

ServerMessageBox::ServerMessageBox(const QString& name, bool takesEnter, QWidget* parent)
    : QPlainTextEdit(parent), takesEnter_(takesEnter) {
    setObjectName(name);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
}

QString ServerMessageBox::Text() const {
    QString text = document()->toRawText();
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // The document's own marks between its lines and frames.
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 || u == 0xFDD1)
            c = u'\n';
    }
    return text;
}

qsizetype ServerMessageBox::Room() const {
    const QTextCursor cursor = textCursor();
    // A selection is about to be replaced, so it counts as free: 255 characters with 10 selected
    // leave 10.
    const qsizetype length = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    return qMax<qsizetype>(0, MaxTyped - length);
}

void ServerMessageBox::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return;
    if (enter && (!takesEnter_ || (e->modifiers() & Qt::ControlModifier))) return;
    const QString text = e->text();
    if (text.contains(QLatin1Char('"'))) return;
    const bool inserts = enter || (!text.isEmpty() && text.at(0).isPrint());
    if (inserts && Room() == 0) return;
    QPlainTextEdit::keyPressEvent(e);
}

void ServerMessageBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    QString text = source->text();
    // CRLF goes first, or the next line would turn it into two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char('\t'));
    text.remove(QChar(0));
    textCursor().insertText(text.left(Room()));
    ensureCursorVisible();
}
