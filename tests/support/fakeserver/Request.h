#pragma once

#include <QByteArray>
#include <QList>

namespace twtest {

// One line the fake server received.
struct Request {
    QByteArray line;          // exactly as received, with its line end
    QByteArray text;          // without the line end
    QList<QByteArray> fields; // text split at TAB; empty fields vanish, as in the server's parser
    QByteArray command;       // the first field in capitals, without surrounding quotes

    static Request parse(const QByteArray& line) {
        Request r;
        r.line = line;
        r.text = line;
        if (r.text.endsWith('\n')) r.text.chop(1);
        if (r.text.endsWith('\r')) r.text.chop(1);
        r.fields = r.text.split('\t');
        r.fields.removeAll(QByteArray());
        // Some command lines quote every field, the command word included.
        QByteArray word = r.fields.value(0);
        if (word.size() >= 2 && word.startsWith('"') && word.endsWith('"'))
            word = word.mid(1, word.size() - 2);
        r.command = word.toUpper();
        return r;
    }
    QByteArray field(int i) const { return fields.value(i); }
};

} // namespace twtest
