#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The ANSI code page (Windows-1252) at the edges of the program: socket, files, hashing.
// Every byte 0..255 maps to one character and back, including the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which map to U+0081 ... so that no byte is
// lost on a round trip.
namespace platform::codepage {

QString fromAnsi(QByteArrayView bytes);

// Characters outside the code page become '?', as the system conversion does.
QByteArray toAnsi(QStringView text);

// The character of one byte, and the byte of one character ('?' when it has none).
char16_t charOf(unsigned char byte);
char byteOf(char16_t ch);

// The first character of `text` that the code page has no byte for (a surrogate pair stands
// whole, as one letter); empty when it holds every one.
QString firstOutside(QStringView text);

// A file's bytes without the UTF-8 byte order mark an editor may put before its first line.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes);

} // namespace platform::codepage
