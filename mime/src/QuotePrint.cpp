/*
 * Copies the runs between "=" signs whole and decides at each "=" whether it starts an escape, a
 * soft line break or plain text.
 */
#include "QuotePrint.h"

#include <cstring>

namespace cvmime10 {

QByteArray QuotePrint::Decode(QByteArrayView sQP) const {
    const char* in = sQP.data();
    const qsizetype n = sQP.size();
    // No step writes more bytes than it reads, so the input's size is room enough until the final
    // resize.
    QByteArray out(n, Qt::Uninitialized);
    char* o = out.data();
    qsizetype i = 0;
    while (i < n) {
        const void* eq = std::memchr(in + i, '=', size_t(n - i));
        const qsizetype at = eq ? static_cast<const char*>(eq) - in : n;
        std::memcpy(o, in + i, size_t(at - i));
        o += at - i;
        i = at;
        if (i >= n) break;

        // Both digits must lie inside the input: "=41" with n = 3 just passes and gives 0x41.
        if (i + 2 < n) {
            const int hi = hexValue(in[i + 1]);
            const int lo = hi < 0 ? -1 : hexValue(in[i + 2]);
            if (lo >= 0) {
                *o++ = char((hi << 4) | lo);
                i += 3;
                continue;
            }
        }
        qsizetype j = i + 1;
        while (j < n && (in[j] == ' ' || in[j] == '\t'))
            ++j;
        if (j + 1 < n && in[j] == '\r' && in[j + 1] == '\n') {
            i = j + 2; // soft line break
            continue;
        }
        if (j < n && in[j] == '\n') {
            i = j + 1; // soft line break in text whose lines end in LF alone
            continue;
        }
        *o++ = '=';
        // Steps over the "=" alone, so the next byte is still examined: "==41" gives "=A".
        ++i;
    }
    out.resize(o - out.data());
    return out;
}

} // namespace cvmime10
