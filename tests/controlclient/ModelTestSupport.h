#pragma once

// Small helpers of the object-model tests.

#include "platform/com/ComError.h"

#include <QString>
#include <QStringList>
#include <functional>

// A list reply as the server sends it: the status line, the lines, the closing ".".
inline QString List(const QStringList& lines) {
    QString reply = "+00000 OK\r\n";
    for (const QString& l : lines)
        reply += l + "\r\n";
    return reply + ".\r\n";
}

// The number of the error f raises; 0 when it raises none.
inline int RaisedNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::com::ComError& e) {
        return e.number();
    }
    return 0;
}
