#pragma once

#include "platform/com/ComError.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>

namespace mimetest {

// Lines joined by CR LF, the line structure the parser works on.
inline QByteArray crlf(std::initializer_list<const char*> lines) {
    QByteArray out;
    bool first = true;
    for (const char* l : lines) {
        if (!first) out += "\r\n";
        out += l;
        first = false;
    }
    return out;
}

inline QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(MIME_FIXTURES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name;
    return f.readAll();
}

inline QByteArray allBytes() {
    QByteArray b(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        b[i] = char(i);
    return b;
}

// The SHA-256 of data in lower-case hex, to check decoded binaries against their known digest.
inline QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// UTF-8 text as bytes.
inline QByteArray utf8(const char8_t* text) {
    return QByteArray(reinterpret_cast<const char*>(text));
}

// A message whose header block is one line of 50 MB without a colon, then a short body.
inline QByteArray header50MbNoColon() {
    QByteArray text(50 << 20, 'X');
    return text + "\r\n\r\nbody\r\n";
}

// Runs f and returns the number of the ComError it raised, or 0.
template <class F> int errorOf(F&& f) {
    try {
        f();
    } catch (const platform::com::ComError& e) {
        return e.number();
    }
    return 0;
}

} // namespace mimetest
