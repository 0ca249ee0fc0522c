#pragma once

#include "modCVMime.h"

#include "platform/com/ComError.h"

#include <QByteArrayView>

namespace cvmime10 {

// Reads one header block the way every header list of the library takes it. A final CR LF is
// dropped; lines are separated by CR LF exactly (a lone CR or LF belongs to its line). A line
// that begins with a blank or a TAB continues the field before it: fold(rest) gets the line
// without that first character and returns false when there is no field to continue, which
// raises error 5. Any other line is a field: field(name, value) gets the text before its first
// ": " and the text after it, or the whole line and an empty value when it has no ": ".
template <class OnField, class OnFold>
void readHeaderBlock(QByteArrayView block, OnField&& field, OnFold&& fold) {
    if (block.endsWith("\r\n")) block.chop(2);
    if (block.isEmpty()) return;
    const qsizetype n = block.size();
    qsizetype pos = 0;
    while (pos <= n) {
        qsizetype end = modCVMime::find(block, "\r\n", pos);
        if (end < 0) end = n;
        const QByteArrayView line = block.sliced(pos, end - pos);
        pos = end + 2;

        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            if (!fold(line.sliced(1)))
                throw platform::com::ComError(
                    platform::com::err::InvalidCall,
                    QStringLiteral("A folded header line has no header line before it."),
                    QStringLiteral("Headers.AddMultiple"));
            continue;
        }
        const qsizetype colon = line.indexOf(": ");
        if (colon >= 0)
            field(line.first(colon), line.sliced(colon + 2));
        else
            field(line, QByteArrayView());
    }
}

} // namespace cvmime10
